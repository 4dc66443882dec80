/*
 * Builds the facts of each slot from the scan's callbacks: seeding clears them, the walk gives a
 * provisional state and reason, and the report's measurement settles what was found. A reason
 * other than None makes an entry unusable rather than absent. Where the walk found nothing, the
 * file system is asked again to learn why.
 */
#include "scan/ScanRecord.h"

namespace pagetally::scan {
namespace {

bool HasWildcard(std::string_view name) {
  return name.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

std::string_view StateKey(EntryState state) {
  switch (state) {
    case EntryState::Found:
      return "found";
    case EntryState::Absent:
      return "absent";
    case EntryState::Unusable:
      return "unusable";
  }
  // Reached only by a value outside the enumeration; the switch has no default, so compilers can
  // warn of a state added without a key.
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

void ScanRecord::OnSeeded(std::string_view) {
  // Clears `read` and `reason` too: the callbacks below set them but do not reset them first, so
  // values of an earlier scan would leak into this one.
  facts_.fill(EntryFacts{});
}

// The tests run from cheap to costly, and the first that applies decides. Blank, overlong and
// wildcard names are settled without asking the file system.
UnusableReason ScanRecord::WhyNotFound(std::string_view entry) const {
  if (entry.find_first_not_of(' ') == std::string_view::npos) return UnusableReason::None;
  if (entry.size() > fs::kMaxPathLength) return UnusableReason::TooLong;
  // A pattern that matched nothing is simply absent.
  if (HasWildcard(entry)) return UnusableReason::None;
  if (fs_.FullDirectoryPath(entry).ok()) return UnusableReason::Directory;
  const fs::FsResult<std::uint64_t> length = fs_.FileLength(entry);
  // The search missed this name, yet its length can be measured, so a file is there that the
  // search passes over.
  if (length.ok()) return UnusableReason::Hidden;
  if (length.error == fs::FsError::NotAFile) return UnusableReason::Device;
  return UnusableReason::None;
}

void ScanRecord::OnEntryWalked(const WalkedEntry& walked) {
  EntryFacts& facts = At(walked.slot);
  switch (walked.outcome) {
    case WalkedEntry::Outcome::NotFound:
      facts.reason = WhyNotFound(walked.entry);
      break;
    case WalkedEntry::Outcome::DirectoryFailed:
      facts.reason = UnusableReason::NoDirectory;
      break;
    case WalkedEntry::Outcome::FileFailed:
      if (walked.error == fs::FsError::NotAFile) {
        facts.reason = UnusableReason::Device;
      } else if (walked.error == fs::FsError::InvalidName && HasWildcard(walked.fileName)) {
        facts.reason = UnusableReason::Wildcard;
      } else if (walked.entry.size() > fs::kMaxPathLength) {
        facts.reason = UnusableReason::TooLong;
      } else {
        facts.reason = UnusableReason::Unreadable;
      }
      break;
    case WalkedEntry::Outcome::Read:
      facts.read = true;
      // Resolved now, while the entry's directory is current, since `fileName` is relative to it.
      // A failure leaves the path empty and the entry still counts as read.
      if (fs::FsResult<std::string> path = fs_.ResolveFilePath(walked.fileName); path) {
        facts.resolvedPath = std::move(path.value);
      }
      break;
  }
  // An entry just read has no reason and so is marked Absent here; OnEntryReported turns it into
  // Found once a length is known.
  facts.state = facts.reason == UnusableReason::None ? EntryState::Absent : EntryState::Unusable;
}

void ScanRecord::OnEntryAdded(int slot, int referrer, std::uint64_t line) {
  At(slot).referrer = referrer;
  At(slot).line = line;
}

void ScanRecord::OnEntryReported(int slot, std::optional<std::uint64_t> length) {
  EntryFacts& facts = At(slot);
  // A measured length overrides whatever the walk concluded. Without one, an entry that was never
  // read keeps the walk's verdict.
  if (length) {
    facts.state = EntryState::Found;
    facts.reason = UnusableReason::None;
    facts.size = *length;
  } else if (facts.read) {
    // Read by the walk, then gone or changed before the report measured it.
    facts.state = EntryState::Unusable;
    facts.reason = UnusableReason::Unreadable;
    facts.resolvedPath.clear();
  }
}

}  // namespace pagetally::scan
