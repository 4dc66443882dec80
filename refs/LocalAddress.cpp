// SPDX-License-Identifier: MIT
#include "refs/LocalAddress.h"

namespace pagetally::refs {
namespace {

// Turns an address as written into a path: trims it, turns away what names another place, cuts the
// query and fragment, then decodes the rest in one pass. No folder is applied, so "../a.png" comes
// back with its dots.
bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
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

// Whether `address` starts with a scheme: a letter, then letters, digits, "+", "-" or
// ".", then ":".
bool HasScheme(std::string_view address) {
  if (address.empty() || !IsAlpha(address[0])) return false;
  for (std::size_t i = 1; i < address.size(); ++i) {
    const char c = address[i];
    if (c == ':') return true;
    if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

}  // namespace

std::optional<std::string> LocalAddress(std::string_view address) {
  while (!address.empty() && IsAsciiSpace(address.front())) address.remove_prefix(1);
  while (!address.empty() && IsAsciiSpace(address.back())) address.remove_suffix(1);
  if (HasScheme(address) || address.starts_with("//") || address.starts_with("\\\\")) {
    return std::nullopt;
  }
  // Cut before decoding, so that an escaped "?" or "#" stays part of the name: "a%23b.png?v=1"
  // becomes "a%23b.png" here and "a#b.png" below.
  address = address.substr(0, address.find_first_of("?#"));
  if (address.empty()) return std::nullopt;
  std::string path;
  path.reserve(address.size());
  for (std::size_t i = 0; i < address.size(); ++i) {
    // A "%" without two hex digits after it is kept as it stands, so "50%.png" passes unchanged.
    if (address[i] == '%' && i + 2 < address.size() && HexValue(address[i + 1]) >= 0 &&
        HexValue(address[i + 2]) >= 0) {
      path += static_cast<char>(HexValue(address[i + 1]) * 16 + HexValue(address[i + 2]));
      i += 2;
    } else {
      path += address[i];
    }
  }
  return path;
}

}  // namespace pagetally::refs
