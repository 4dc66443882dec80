// SPDX-License-Identifier: MIT
#include "refs/PageAddress.h"

#include <algorithm>

namespace pagetally::refs {
namespace {

// Resolves addresses to lists of path segments that end with the file's name. ResolveAddress
// cleans an address, sorts it into external, local or the page itself, and applies a local one to
// the root or folder of its base. BaseOf takes a base address through the same steps and returns a
// base that later calls can use. The last two functions make folder lists from file paths, where
// "%" is an ordinary character.
bool IsAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A scheme: a letter, then letters, digits, "+", "-" or ".", then ":". A drive letter
// ("C:\x") is one too, as browsers read it.
bool HasScheme(std::string_view address) {
  if (address.empty() || !IsAlpha(address[0])) return false;
  for (std::size_t i = 1; i < address.size(); ++i) {
    const char c = address[i];
    if (c == ':') return true;
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

// One pass only: "%2541" gives "%41", not "A".
std::string PercentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool IsSingleDot(std::string_view segment) {
  return segment == "." || segment == "%2e" || segment == "%2E";
}
bool IsDoubleDot(std::string_view segment) {
  if (segment == "..") return true;
  // The lengths are those of one dot escaped (4) or both (6); of their characters only "E" has a
  // case to fold.
  if (segment.size() != 4 && segment.size() != 6) return false;
  std::string lower(segment);
  for (char& c : lower) c = c == 'E' ? 'e' : c;
  return lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// The segments of `path` ("/"-separated, still %-encoded) applied to `folder`.
SitePath Resolved(std::string_view path, SitePath folder) {
  std::size_t at = 0;
  for (;;) {
    const std::size_t slash = path.find('/', at);
    const bool last = slash == std::string_view::npos;
    const std::string_view segment = path.substr(at, last ? std::string_view::npos : slash - at);
    if (IsDoubleDot(segment)) {
      if (!folder.empty()) folder.pop_back();
      if (last) folder.emplace_back();  // "a/.." names the folder, as "a/" would
    } else if (IsSingleDot(segment)) {
      if (last) folder.emplace_back();
    } else {
      // Decoded only after the split, so "a%2Fb" stays one segment, "a/b". An empty segment is
      // kept: "x/" ends with one.
      folder.push_back(PercentDecoded(segment));
    }
    if (last) break;
    at = slash + 1;
  }
  return folder;
}

}  // namespace

PageAddress ResolveAddress(std::string_view address, const AddressBase& base) {
  // Compared unsigned: where char is signed, bytes from 0x80 up would be negative and be trimmed
  // as blanks.
  while (!address.empty() && static_cast<unsigned char>(address.front()) <= 0x20) {
    address.remove_prefix(1);
  }
  while (!address.empty() && static_cast<unsigned char>(address.back()) <= 0x20) {
    address.remove_suffix(1);
  }
  PageAddress result;
  std::string text;
  text.reserve(address.size());
  for (const char c : address) {
    // Dropped inside the address too, before the tests below, so a scheme broken by a line end is
    // still seen.
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (c == '\\') result.backslash = true;
    // Turned before the "//" test, so "\\host\a" counts as external.
    text += c == '\\' ? '/' : c;
  }
  if (HasScheme(text) || text.starts_with("//")) {
    result.kind = PageAddress::Kind::External;
    return result;
  }
  const std::string_view path = std::string_view(text).substr(0, text.find_first_of("?#"));
  // Answered before base.external is asked, so "#top" stays the page itself under an external
  // base.
  if (path.empty()) return result;  // the page itself
  if (base.external) {
    result.kind = PageAddress::Kind::External;
    return result;
  }
  result.kind = PageAddress::Kind::Local;
  result.path =
      path.starts_with('/') ? Resolved(path.substr(1), base.root) : Resolved(path, base.folder);
  return result;
}

AddressBase BaseOf(std::string_view href, const AddressBase& page) {
  const PageAddress address = ResolveAddress(href, page);
  if (address.kind == PageAddress::Kind::External) return {true, {}, {}};
  if (address.kind == PageAddress::Kind::None) return page;
  SitePath folder = address.path;
  // Resolved leaves at least one segment, so there is one to drop: "../lib/x.html" in {a, b} gives
  // {a, lib, x.html}, then {a, lib}.
  folder.pop_back();  // the base's own name; "dir/" leaves an empty one
  return {false, std::move(folder), page.root};
}

SitePath FolderOfPath(std::string_view path) {
  SitePath folder;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find_first_of("/\\", at);
    if (end == std::string_view::npos) break;  // the last piece is the file's own name
    const std::string_view segment = path.substr(at, end - at);
    if (segment == "..") {
      if (!folder.empty()) folder.pop_back();
    } else if (!segment.empty() && segment != ".") {
      folder.emplace_back(segment);
    }
    at = end + 1;
  }
  return folder;
}

SitePath FoldersOfDrivePath(std::string_view drivePath) {
  // The first two characters, the drive, go; min keeps substr from throwing on a shorter path. The
  // separator added below makes the last piece count as a folder: "C:\site\docs" gives {site,
  // docs}.
  const std::string below(drivePath.substr(std::min<std::size_t>(2, drivePath.size())));
  return FolderOfPath(below + "\\");
}

}  // namespace pagetally::refs
