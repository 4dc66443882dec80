// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <utility>

namespace pagetally::fs {

// Every operation that can fail says why as a value; a caller that drops one has to say
// why (a cast to void with a comment), so no failure goes unnoticed by accident.
enum class [[nodiscard]] FsError{
    None,
    NotFound,       // no such file, directory or drive
    NotAFile,       // a directory, device, FIFO or other non-ordinary file
    NotADirectory,  // a path component is not a directory
    AccessDenied,
    InvalidName,  // wildcards where a single name is needed, NUL bytes, names too long
    NoMedium,     // a drive whose volume is not mounted
    IoError,
    PseudoFile,  // a file of proc, sysfs or another view of the kernel, never opened
    NoSpace,     // the disk or the user's quota is full
    ReadOnly,    // a file system mounted read-only
    LinkLoop,    // a loop of symbolic links, where a command line names the file
};

std::string_view Describe(FsError error);

// A value or the reason there is none.
template <class T>
struct [[nodiscard]] FsResult {
  T value{};
  FsError error = FsError::None;

  FsResult() = default;
  FsResult(T v) : value(std::move(v)) {}  // NOLINT: implicit by design, like std::optional
  FsResult(FsError e) : error(e) {}       // NOLINT

  bool ok() const { return error == FsError::None; }
  explicit operator bool() const { return ok(); }
};

}  // namespace pagetally::fs
