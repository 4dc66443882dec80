// SPDX-License-Identifier: MIT
#include "platform/fs/FsError.h"

namespace pagetally::fs {

// Maps each FsError to a fixed English phrase; the views refer to string literals, so a caller may
// keep them without copying.
std::string_view Describe(FsError error) {
  switch (error) {
    case FsError::None:
      return "no error";
    case FsError::NotFound:
      return "not found";
    case FsError::NotAFile:
      return "not an ordinary file";
    case FsError::NotADirectory:
      return "not a directory";
    case FsError::AccessDenied:
      return "access denied";
    case FsError::InvalidName:
      return "invalid name";
    case FsError::NoMedium:
      return "no medium in drive";
    case FsError::IoError:
      return "input/output error";
    case FsError::PseudoFile:
      return "a file of a pseudo file system such as proc or sysfs";
    case FsError::NoSpace:
      return "no space left on the device";
    case FsError::ReadOnly:
      return "read-only file system";
    case FsError::LinkLoop:
      return "a loop of symbolic links";
  }
  // Reached only by a value that is none of the enumerators, such as one made by a cast. With no
  // default label, compilers can warn when a new enumerator lacks its case.
  return "unknown error";
}

}  // namespace pagetally::fs
