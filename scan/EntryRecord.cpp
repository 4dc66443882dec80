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
  std::string drivePath = std::move(record.drivePath);
  std::string hostPath = std::move(record.hostPath);
  std::string codePage = std::move(record.codePage);
  std::string written = std::move(record.written);
  record = EntryRecord{};
  drivePath.clear();
  hostPath.clear();
  codePage.clear();
  written.clear();
  record.drivePath = std::move(drivePath);
  record.hostPath = std::move(hostPath);
  record.codePage = std::move(codePage);
  record.written = std::move(written);
}

}  // namespace pagetally::scan
