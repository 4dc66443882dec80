// SPDX-License-Identifier: MIT
#pragma once

// Host paths as text ("/media/usb/site"): lexical normalisation and finding the drive
// whose root holds a host path.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FsError.h"

namespace pagetally::fs {

// `directory` + "/" + `name`, without doubling the slash after "/".
std::string JoinHost(std::string_view directory, std::string_view name);

// The components of an absolute host path with "." and ".." taken away lexically.
std::vector<std::string> SplitHostPath(std::string_view hostPath);

// "/a/b" for "/a//b/./c/..", "/" for the root.
std::string NormalizeHostPath(std::string_view hostPath);

struct RootMatch {
  std::size_t root = 0;           // index into the roots given
  std::vector<std::string> rest;  // components below that root
};

// The root that holds `hostPath`, the longest one when roots nest (so /media/usb/x lies
// on the drive of /media/usb, not on that of /). InvalidName for a relative path or one
// whose names hold a "\", which a drive path could not carry; NotFound when no root
// holds it.
FsResult<RootMatch> MatchLongestRoot(const std::vector<std::string>& normalizedRoots,
                                     std::string_view hostPath);

}  // namespace pagetally::fs
