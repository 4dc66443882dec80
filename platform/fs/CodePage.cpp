// SPDX-License-Identifier: MIT
#include "platform/fs/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

namespace pagetally::fs {

namespace {

// Reads stray non-UTF-8 bytes through a single-byte code page, with ICU supplying the mappings.
// DecodeLegacyBytes gets a table of 128 entries from TableFor, which has ReadHighHalf build it
// with a converter from Open at the first use in a thread and keeps it from then on.
// SingleByteCodePage decides which names are usable, for callers and for TableFor alike, so a
// multi-byte charset gets no table.
struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter Open(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(name.c_str(), &status));
  if (U_FAILURE(status)) converter.reset();
  return converter;
}

// The UTF-8 text of each byte 0x80..0xFF in one code page; empty where it defines none.
using HighHalf = std::array<std::string, 128>;

HighHalf ReadHighHalf(UConverter* converter) {
  HighHalf table;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char in = static_cast<char>(byte);
    UChar out[4];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(converter);
    // Undefined bytes are errors rather than U+FFFD, so that they keep their byte.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const std::int32_t length = ucnv_toUChars(converter, out, 4, &in, 1, &status);
    // Only a byte that gives exactly one UTF-16 unit gets an entry; the others keep the empty
    // string that marks them as undefined.
    if (U_FAILURE(status) || length != 1) continue;
    char encoded[U8_MAX_LENGTH];
    std::int32_t size = 0;
    U8_APPEND_UNSAFE(encoded, size, out[0]);
    // For example, byte E4 in windows-1251 is U+0434, stored at index 100 as the bytes D0 B4.
    table[static_cast<std::size_t>(byte - 0x80)].assign(encoded, static_cast<std::size_t>(size));
  }
  return table;
}

// The tables of the code pages used so far; a scan asks for one or two.
const HighHalf* TableFor(std::string_view codePage) {
  // One map per thread needs no lock, and since no entry is erased, a returned pointer stays valid
  // until its thread ends.
  thread_local std::map<std::string, std::unique_ptr<HighHalf>, std::less<>> tables;
  if (auto found = tables.find(codePage); found != tables.end()) return found->second.get();
  std::unique_ptr<HighHalf> table;
  if (!SingleByteCodePage(codePage).empty()) {
    if (Converter converter = Open(std::string(codePage))) {
      table = std::make_unique<HighHalf>(ReadHighHalf(converter.get()));
    }
  }
  // A null table is stored as well, so a name that gives none is not tried with ICU again.
  return tables.emplace(std::string(codePage), std::move(table)).first->second.get();
}

// Folds only A to Z in `label`, whatever the locale; `lowerCase` must be in lower case already.
bool IsAsciiLabel(std::string_view label, std::string_view lowerCase) {
  if (label.size() != lowerCase.size()) return false;
  for (std::size_t i = 0; i < label.size(); ++i) {
    char c = label[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerCase[i]) return false;
  }
  return true;
}

}  // namespace

std::string SingleByteCodePage(std::string_view label) {
  for (std::string_view latin1 :
       {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1", "us-ascii", "ascii"}) {
    if (IsAsciiLabel(label, latin1)) return "windows-1252";
  }
  if (label.empty() || label.size() > 64) return std::string();
  const std::string name(label);
  Converter converter = Open(name);
  if (!converter || ucnv_getMaxCharSize(converter.get()) != 1) return std::string();
  return name;
}

std::string DecodeLegacyBytes(std::string_view text, std::string_view codePage) {
  const HighHalf* table = TableFor(codePage);
  if (table == nullptr) return std::string(text);
  std::string out;
  out.reserve(text.size() * 2);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t i = 0;
  while (i < length) {
    const std::int32_t start = i;
    UChar32 c;
    // U8_NEXT moves `i` past one character, or past one ill-formed sequence with `c` negative, so
    // the bytes from `start` to `i` are what it judged.
    U8_NEXT(bytes, i, length, c);
    if (c >= 0) {
      out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
      continue;
    }
    // Each byte of an ill-formed sequence is a character of its own in the code page.
    for (std::int32_t k = start; k < i; ++k) {
      // The index cannot go below zero: an ASCII byte is valid alone and is not taken into an
      // ill-formed sequence. For E9 41, only E9 is looked up, and 41 is read as the next
      // character.
      const std::string& decoded = (*table)[static_cast<std::size_t>(bytes[k] - 0x80)];
      if (decoded.empty()) {
        out.push_back(static_cast<char>(bytes[k]));
      } else {
        out.append(decoded);
      }
    }
  }
  return out;
}

}  // namespace pagetally::fs
