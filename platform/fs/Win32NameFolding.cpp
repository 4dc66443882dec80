// SPDX-License-Identifier: MIT
// Letter case as Windows itself ignores it: the system's own case tables, read once. No
// Unicode library of our own.
#include "platform/fs/Win32Api.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/fs/NameFolding.h"
#include "platform/fs/Win32Text.h"

namespace pagetally::fs {

namespace {

using CaseTable = std::array<wchar_t, 0x10000>;

// The invariant locale's simple mapping of every UTF-16 unit, read once from the system.
CaseTable ReadCaseTable(DWORD mapping) {
  CaseTable table;
  for (std::size_t unit = 0; unit < table.size(); ++unit) {
    const auto in = static_cast<wchar_t>(unit);
    wchar_t out = in;
    const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
    if (surrogate ||
        LCMapStringEx(LOCALE_NAME_INVARIANT, mapping, &in, 1, &out, 1, nullptr, nullptr, 0) != 1) {
      out = in;
    }
    table[unit] = out;
  }
  return table;
}

const CaseTable& UpperTable() {
  static const CaseTable table = ReadCaseTable(LCMAP_UPPERCASE);
  return table;
}

const CaseTable& LowerTable() {
  static const CaseTable table = ReadCaseTable(LCMAP_LOWERCASE);
  return table;
}

// `name` with each valid character of the BMP mapped through `table`; letters beyond the
// BMP and the bytes of ill-formed sequences stay as they are.
std::string MapCharacters(std::string_view name, const CaseTable& table) {
  std::string out;
  out.reserve(name.size());
  std::size_t i = 0;
  while (i < name.size()) {
    const std::size_t start = i;
    const char32_t c = NextUtf8(name, i);
    if (c == kIllFormed) {
      out.push_back(name[start]);
    } else if (c > 0xFFFF) {
      out.append(name.substr(start, i - start));
    } else {
      AppendUtf8(out, static_cast<char32_t>(table[c]));
    }
  }
  return out;
}

std::string OrderKey(std::string_view name) {
  return MapCharacters(name, LowerTable());
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (NextUtf8(text, i) == kIllFormed) return false;
  }
  return true;
}

std::string CompareKey(std::string_view name) {
  return MapCharacters(name, UpperTable());
}

void SortIgnoringCase(std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(names.size());
  for (std::string& name : names) keyed.emplace_back(OrderKey(name), std::move(name));
  std::sort(keyed.begin(), keyed.end());
  names.clear();
  for (auto& [key, name] : keyed) names.push_back(std::move(name));
}

}  // namespace pagetally::fs
