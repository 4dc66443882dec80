// SPDX-License-Identifier: MIT
#include "scan/DeclaredCharset.h"

#include <algorithm>

#include "platform/fs/CodePage.h"

namespace pagetally::scan {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Where `word` (lower case, not empty) starts in `text` at or after `from`, ignoring ASCII
// case. Only the places of its first letter, in either case, are compared: those are found
// by the library's byte search, each once.
std::size_t FindIgnoringCase(std::string_view text, std::string_view word, std::size_t from) {
  constexpr std::size_t npos = std::string_view::npos;
  const char lower = word.front();
  const char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 'a' + 'A') : lower;
  std::size_t nextLower = text.find(lower, from);
  std::size_t nextUpper = upper == lower ? npos : text.find(upper, from);
  for (;;) {
    const std::size_t at = std::min(nextLower, nextUpper);
    // The smaller of the two places is the earliest one left, so a word that does not fit there
    // fits nowhere later. As `at` lies inside `text`, the subtraction cannot wrap.
    if (at == npos || word.size() > text.size() - at) return npos;
    if (std::equal(word.begin() + 1, word.end(), text.begin() + static_cast<long>(at) + 1,
                   [](char b, char a) { return Lower(a) == b; })) {
      return at;
    }
    // Only the place just tried moves on; the other letter's next place still stands and need not
    // be searched for again.
    if (at == nextLower) nextLower = text.find(lower, at + 1);
    if (at == nextUpper) nextUpper = text.find(upper, at + 1);
  }
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

}  // namespace

std::string DeclaredCharset(std::string_view head) {
  for (std::size_t tag = FindIgnoringCase(head, "<meta", 0); tag != std::string_view::npos;
       tag = FindIgnoringCase(head, "<meta", tag + 5)) {
    // A tag that `head` cuts off before its '>' is searched up to the end of `head`.
    const std::size_t end = std::min(head.find('>', tag), head.size());
    const std::string_view inside = head.substr(tag, end - tag);
    for (std::size_t at = FindIgnoringCase(inside, "charset", 0); at != std::string_view::npos;
         at = FindIgnoringCase(inside, "charset", at + 7)) {
      std::size_t i = at + 7;
      while (i < inside.size() && IsBlank(inside[i])) ++i;
      if (i == inside.size() || inside[i] != '=') continue;
      ++i;
      while (i < inside.size() && IsBlank(inside[i])) ++i;
      // An opening quote is skipped here, as in charset="windows-1251". In content="text/html;
      // charset=windows-1251" there is none, and the quote that closes `content` ends the label
      // below.
      if (i < inside.size() && (inside[i] == '"' || inside[i] == '\'')) ++i;
      const std::size_t start = i;
      while (i < inside.size() && !IsBlank(inside[i]) && inside[i] != '"' && inside[i] != '\'' &&
             inside[i] != ';' && inside[i] != '/') {
        ++i;
      }
      // An empty label, as in charset="", does not end the search: the next "charset" in the tag
      // is tried, then the next tag.
      if (i > start) return std::string(inside.substr(start, i - start));
    }
  }
  return std::string();
}

std::string CodePageForNames(std::string_view declared, std::string_view lang) {
  if (std::string codePage = fs::SingleByteCodePage(declared); !codePage.empty()) return codePage;
  return lang == "Russian" ? "windows-1251" : "windows-1252";
}

// `head_` is always an unbroken run from the file's first byte, so bytes that would leave a gap
// are dropped. With 600 bytes kept, a read of 1000 at offset 600 adds 424 and fills the head.
void HeadRecordingFile::Keep(const char* bytes, std::uint64_t offset, std::size_t size) {
  // A hole skipped at the start reads as zeros, which hold no declaration.
  if (offset > head_.size() || head_.size() >= kCharsetHeadBytes) return;
  const std::size_t skip = head_.size() - static_cast<std::size_t>(offset);
  if (skip >= size) return;
  head_.append(bytes + skip, std::min(size - skip, kCharsetHeadBytes - head_.size()));
}

std::int64_t HeadRecordingFile::Read(char* buffer, std::size_t size) {
  const std::int64_t count = inner_.Read(buffer, size);
  if (count > 0) {
    Keep(buffer, readOffset_, static_cast<std::size_t>(count));
    readOffset_ += static_cast<std::uint64_t>(count);
  }
  return count;
}

std::int64_t HeadRecordingFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  // Several threads may come through here, so only the atomic flag is set and `head_` is left
  // alone; head() reads the bytes itself later.
  readAt_.store(true, std::memory_order_relaxed);
  return inner_.ReadAt(offset, buffer, size);
}

// May replace `head_` without a lock, so it must not run alongside Read or another head(). The
// view holds until `head_` next changes.
std::string_view HeadRecordingFile::head() {
  if (readAt_.load(std::memory_order_relaxed) && head_.size() < kCharsetHeadBytes) {
    std::string bytes(kCharsetHeadBytes, '\0');
    std::size_t have = 0;
    // One read may give fewer bytes than asked for; the end of the file or a failure ends the loop
    // with what has come.
    while (have < bytes.size()) {
      const std::int64_t got = inner_.ReadAt(have, bytes.data() + have, bytes.size() - have);
      if (got <= 0) break;
      have += static_cast<std::size_t>(got);
    }
    head_.assign(bytes.data(), have);
  }
  return head_;
}

std::uint64_t HeadRecordingFile::SkipHole() {
  const std::uint64_t skipped = inner_.SkipHole();
  // Without this, Keep would take the bytes after the hole for those that follow the head
  // directly.
  readOffset_ += skipped;
  return skipped;
}

}  // namespace pagetally::scan
