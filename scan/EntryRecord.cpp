// SPDX-License-Identifier: MIT
#include "scan/EntryRecord.h"

namespace pagetally::scan {
std::string_view StateKey(EntryState state) {
  switch (state) {
    case EntryState::Found:
      return "found";
    case EntryState::Absent:
      return "absent";
    case EntryState::Unusable:
      return "unusable";
    case EntryState::External:
      return "external";
  }
  return "absent";
}

std::string_view ReasonKey(UnusableReason reason) {
  switch (reason) {
    case UnusableReason::None:
      return "";
    case UnusableReason::Directory:
      return "directory";
    case UnusableReason::Device:
      return "device";
    case UnusableReason::Hidden:
      return "hidden";
    case UnusableReason::Unreadable:
      return "unreadable";
    case UnusableReason::TooLong:
      return "too-long";
    case UnusableReason::Wildcard:
      return "wildcard";
    case UnusableReason::NoDirectory:
      return "no-directory";
  }
  return "";
}

}  // namespace pagetally::scan
