// SPDX-License-Identifier: MIT
#include "refs/ExtendedReferenceScanner.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "refs/HtmlReferences.h"
#include "refs/LocalAddress.h"
#include "refs/ReferenceRules.h"
#include "refs/ScriptImports.h"

namespace pagetally::refs {
namespace {

enum class FileKind { Other, Page, Stylesheet, Script };

FileKind KindOf(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return FileKind::Other;
  std::string extension;
  for (const char c : fileName.substr(dot + 1)) {
    extension += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  for (const char* page : {"html", "htm", "xhtml", "shtml", "php", "asp", "aspx", "jsp"}) {
    if (extension == page) return FileKind::Page;
  }
  if (extension == "css") return FileKind::Stylesheet;
  if (extension == "js" || extension == "mjs") return FileKind::Script;
  return FileKind::Other;
}

// The bytes already read, then the rest of the file: the classic rules read the same
// stream whether or not the extended ones needed it in memory first.
class PrefixedFile final : public fs::InputFile {
 public:
  PrefixedFile(std::string_view prefix, fs::InputFile& rest) : prefix_(prefix), rest_(rest) {}
  std::int64_t Read(char* buffer, std::size_t size) override {
    if (at_ < prefix_.size()) {
      const std::size_t count = std::min(size, prefix_.size() - at_);
      std::memcpy(buffer, prefix_.data() + at_, count);
      at_ += count;
      return static_cast<std::int64_t>(count);
    }
    return rest_.Read(buffer, size);
  }

 private:
  std::string_view prefix_;
  fs::InputFile& rest_;
  std::size_t at_ = 0;
};

// Passes the classic references on, marked as the classic rule's.
class ClassicSink final : public scan::ReferenceSink {
 public:
  explicit ClassicSink(scan::ReferenceSink& sink) : sink_(sink) {}
  void OnReference(const scan::Reference& reference) override {
    scan::Reference marked = reference;
    marked.rule = rule::kClassic;
    sink_.OnReference(marked);
  }
  bool WantsLineNumbers() const override { return sink_.WantsLineNumbers(); }

 private:
  scan::ReferenceSink& sink_;
};

// The 1-based line of each offset into `bytes`: one more than the carriage returns before
// it, since a line ends at CR LF or at a lone CR and a lone LF ends none.
std::vector<std::uint64_t> LinesAt(std::string_view bytes,
                                   const std::vector<std::size_t>& offsets) {
  std::vector<std::size_t> order(offsets.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return offsets[a] < offsets[b]; });
  std::vector<std::uint64_t> lines(offsets.size());
  std::uint64_t line = 1;
  std::size_t at = 0;
  for (const std::size_t i : order) {
    const std::size_t until = std::min(offsets[i], bytes.size());
    for (; at < until; ++at) line += bytes[at] == '\r' ? 1 : 0;
    lines[i] = line;
  }
  return lines;
}

}  // namespace

int ExtendedReferenceScanner::ReadingKey(const scan::ScannedFile& scanned) const {
  return static_cast<int>(KindOf(scanned.name));
}

bool ExtendedReferenceScanner::Scan(fs::InputFile& file, const scan::ScannedFile& scanned,
                                    scan::ReferenceSink& sink) {
  ClassicSink classic(sink);
  const FileKind kind = KindOf(scanned.name);
  if (kind == FileKind::Other) return classic_.Scan(file, classic);

  std::string bytes;
  std::vector<char> chunk(std::size_t{1} << 16);
  bool readFailed = false;
  while (bytes.size() <= kExtendedReadLimit) {
    const std::int64_t count = file.Read(chunk.data(), chunk.size());
    if (count < 0) readFailed = true;
    if (count <= 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
  const bool whole = !readFailed && bytes.size() <= kExtendedReadLimit;
  PrefixedFile again(bytes, file);
  const bool classicRead = classic_.Scan(again, classic) && !readFailed;
  if (!whole) return classicRead;

  std::vector<RuleReference> found;
  if (kind == FileKind::Page) found = HtmlReferences(bytes);
  if (kind == FileKind::Stylesheet) found = StylesheetReferences(bytes);
  if (kind == FileKind::Script) {
    for (ScriptImport& import : ScriptImports(bytes)) {
      found.push_back({std::move(import.specifier), rule::kScriptImport, import.offset});
    }
  }
  std::vector<std::uint64_t> lines;
  if (sink.WantsLineNumbers()) {
    std::vector<std::size_t> offsets;
    for (const RuleReference& reference : found) offsets.push_back(reference.offset);
    lines = LinesAt(bytes, offsets);
  }
  for (std::size_t i = 0; i < found.size(); ++i) {
    const std::optional<std::string> local = LocalAddress(found[i].address);
    if (!local || local->size() > scan::kMaxReferenceLength) continue;
    scan::Reference reference;
    reference.text = *local;
    reference.rule = found[i].rule;
    if (!lines.empty()) reference.line = lines[i];
    sink.OnReference(reference);
  }
  return classicRead;
}

}  // namespace pagetally::refs
