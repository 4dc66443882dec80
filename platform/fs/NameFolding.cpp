// SPDX-License-Identifier: MIT
#include "platform/fs/NameFolding.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace pagetally::fs {

namespace {

// `name` with `map` applied to each valid character; bytes of ill-formed sequences are
// copied as they stand. Mapped characters never begin with a continuation byte, so a
// copied byte keeps its place as a byte of its own and the result is unambiguous.
template <class Map>
std::string MapCharacters(std::string_view name, Map map) {
  std::string out;
  out.reserve(name.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
  const auto length = static_cast<std::int32_t>(name.size());
  std::int32_t i = 0;
  while (i < length) {
    if (bytes[i] < 0x80) {
      out.push_back(static_cast<char>(map(bytes[i])));
      ++i;
      continue;
    }
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) {
      out.append(name.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
      continue;
    }
    char encoded[U8_MAX_LENGTH];
    std::int32_t size = 0;
    U8_APPEND_UNSAFE(encoded, size, map(c));
    out.append(encoded, static_cast<std::size_t>(size));
  }
  return out;
}

// Whether Unicode 5.1 had `c`. An NTFS volume's upper-case table ($UpCase, as Windows
// Vista and 7 and mkntfs write it) holds exactly the case pairs of which Unicode 5.1 had
// both letters; pairs made later (Cherokee small letters, Georgian Mtavruli, Latin
// additions) are two different names on such a volume.
bool InVolumeTable(UChar32 c) {
  UVersionInfo age;
  u_charAge(c, age);
  return age[0] < 5 || (age[0] == 5 && age[1] <= 1);
}

std::string OrderKey(std::string_view name) {
  return MapCharacters(name, [](UChar32 c) {
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return u_foldCase(c, U_FOLD_CASE_DEFAULT);
  });
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  if (static_cast<std::size_t>(length) != text.size()) return false;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  std::int32_t i = 0;
  while (i < length) {
    // Names and entries are mostly ASCII, 32 and then eight bytes of which are tested at
    // once, after every other character too: an entry can be tens of kilobytes long, with
    // a byte of another script near its start.
    for (std::uint64_t block[4]; i + 32 <= length; i += 32) {
      std::memcpy(block, bytes + i, 32);
      if (((block[0] | block[1] | block[2] | block[3]) & kHighBits) != 0) break;
    }
    for (std::uint64_t block; i + 8 <= length; i += 8) {
      std::memcpy(&block, bytes + i, 8);
      if ((block & kHighBits) != 0) break;
    }
    // The first byte that is not ASCII, or the last few bytes.
    while (i < length && bytes[i] < 0x80) ++i;
    if (i == length) break;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::string CompareKey(std::string_view name) {
  return MapCharacters(name, [](UChar32 c) {
    if (c < 0x80) return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
    // A volume's table maps UTF-16 units, so letters beyond the BMP keep their case, and
    // holds only the mappings that lead back again: the dotless i, the long s, the final
    // sigma, the micro sign and the title-case digraphs keep theirs too.
    if (c > 0xFFFF) return c;
    const UChar32 upper = u_toupper(c);
    if (upper == c || u_tolower(upper) != c) return c;
    return InVolumeTable(c) && InVolumeTable(upper) ? upper : c;
  });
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
