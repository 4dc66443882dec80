// SPDX-License-Identifier: MIT
#include "scan/EntryRecord.h"

#include <utility>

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

void ResetKeepingBuffers(EntryRecord& record) {
  // Field by field: building a default record and moving the texts across cost more than
  // the rest of taking an entry in. A field added to EntryRecord is reset here too.
  record.entry = {};
  record.state = EntryState::Absent;
  record.reason = UnusableReason::None;
  record.drivePath.clear();
  record.hostPath.clear();
  record.length = 0;
  record.rule = {};
  record.referrer = 0;
  record.line = 0;
  record.column = 0;
  record.codePage.clear();
  record.foundThroughCodePage = false;
  record.read = false;
  record.referenceStart = 0;
  record.written.clear();
}

}  // namespace pagetally::scan
