// SPDX-License-Identifier: MIT
#include "platform/fs/DosAttributes.h"

#include <sys/xattr.h>

#include <cerrno>

namespace pagetally::fs {

std::optional<std::uint32_t> ParseDosAttributes(std::string_view value) {
  if (value.size() < 3 || value[0] != '0' || (value[1] != 'x' && value[1] != 'X')) {
    return std::nullopt;
  }
  std::uint32_t word = 0;
  std::size_t digits = 0;
  for (std::size_t i = 2; i < value.size(); ++i) {
    const char c = value[i];
    std::uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    // Only the low bits matter; keep the last eight digits of an overlong number.
    word = (word << 4) | digit;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return word;
}

bool IsHiddenOrSystem(const std::string& hostPath) {
  // The hex text is at most a few dozen bytes; the binary form's tail is not needed.
  char buffer[64];
  const ssize_t size = getxattr(hostPath.c_str(), "user.DOSATTRIB", buffer, sizeof buffer);
  std::string_view value;
  std::string large;
  if (size >= 0) {
    value = std::string_view(buffer, static_cast<std::size_t>(size));
  } else if (errno == ERANGE) {
    const ssize_t needed = getxattr(hostPath.c_str(), "user.DOSATTRIB", nullptr, 0);
    if (needed <= 0) return false;
    large.resize(static_cast<std::size_t>(needed));
    const ssize_t got = getxattr(hostPath.c_str(), "user.DOSATTRIB", large.data(), large.size());
    if (got < 0) return false;
    large.resize(static_cast<std::size_t>(got));
    value = large;
  } else {
    return false;
  }
  const std::optional<std::uint32_t> word = ParseDosAttributes(value);
  return word && (*word & (kDosHidden | kDosSystem)) != 0;
}

}  // namespace pagetally::fs
