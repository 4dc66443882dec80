// SPDX-License-Identifier: MIT
#include "scan/LiteralReferenceScanner.h"

#include <array>
#include <cstddef>
#include <string>

#include "platform/fs/LineReader.h"
#include "scan/ReferenceTokens.h"

namespace pagetally::scan {
namespace {

// Positions below are 1-based, as the rules count them: position p is temp[p - 1], and a
// position beyond the line holds no character.

// Whether `text` stands in `temp` at position `p`; false when fewer characters remain.
bool StandsAt(std::string_view temp, std::size_t p, std::string_view text) {
  return p - 1 + text.size() <= temp.size() && temp.compare(p - 1, text.size(), text) == 0;
}

// The reference that starts after a token, at position `p`.
void TakeReference(std::string_view temp, std::size_t p, std::size_t maxReference,
                   ReferenceSink& sink, std::uint64_t line) {
  const std::size_t n = temp.size();
  std::size_t i3 = p;
  if (!(p <= n && IsOpening(temp[p - 1]))) i3 = p - 1;
  // The end scan stops at the length cap as well: what lies beyond would be cut anyway,
  // and stopping keeps a long run of tokens without delimiters from costing its square.
  std::size_t i4 = i3 + 1;
  while (i4 <= n && i4 - i3 - 1 < maxReference && !IsDelimiter(temp[i4 - 1])) ++i4;
  if (StandsAt(temp, i3 + 1, kAddressPrefix)) return;
  Reference reference;
  reference.text = temp.substr(i3, i4 - i3 - 1);
  if (sink.WantsLineNumbers()) reference.line = line;
  sink.OnReference(reference);
}

}  // namespace

void LiteralReferenceScanner::ScanLine(std::string_view temp, ReferenceSink& sink,
                                       std::size_t maxReference, std::uint64_t line) {
  const std::size_t n = temp.size();
  for (std::size_t i2 = 1; i2 <= n; ++i2) {
    bool LtSGo = false;
    for (const std::string_view token : kTokens) {
      if (StandsAt(temp, i2, token)) {
        i2 += token.size();
        LtSGo = true;
      }
    }
    if (LtSGo) TakeReference(temp, i2, maxReference, sink, line);
  }
}

bool LiteralReferenceScanner::Scan(fs::InputFile& file, const ScannedFile&, ReferenceSink& sink) {
  fs::LineReader lines(file);
  std::string temp;
  // A line that a failed read cut short is not given: its last reference could be cut
  // short with it and name a file that the document never mentions.
  std::uint64_t line = 0;
  while (lines.Next(temp)) ScanLine(temp, sink, maxReference_, ++line);
  return !lines.Failed();
}

}  // namespace pagetally::scan
