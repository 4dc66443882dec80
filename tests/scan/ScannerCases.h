// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scan/ReferenceScanner.h"

namespace pagetally::scan::testing {

// The reference cap of the scanners that run the table: small enough that its cases reach
// and pass it at little cost, and beyond every 16-bit position.
inline constexpr std::size_t kCaseCap = 32768;

// One file's bytes and the references that a scanner must report for them, in order.
struct ScannerCase {
  std::string name;
  std::string bytes;
  std::vector<std::string> references;
};

// Every scanner runs this table: the worked examples of the collection rules, the token,
// opening, delimiter and address rules with their edge cases, the line rules, and lines
// and references longer than any 16-bit position.
const std::vector<ScannerCase>& ScannerCases();

// Scans `bytes` handing out at most `chunk` bytes per read and returns the references.
std::vector<std::string> ScanBytes(ReferenceScanner& scanner, const std::string& bytes,
                                   std::size_t chunk);

}  // namespace pagetally::scan::testing
