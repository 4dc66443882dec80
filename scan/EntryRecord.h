// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pagetally::scan {

enum class EntryState {
  Found,     // measured and counted
  Absent,    // nothing on disk answers to it
  Unusable,  // something on disk answers to it, but it is no file to read (UnusableReason)
  External,  // an address off this disk: listed, never looked up, never counted
};

// Why an entry that names something on disk is still reported absent.
enum class UnusableReason {
  None,
  Directory,    // the name is a directory
  Device,       // a FIFO, device, socket or other file that is never read
  Hidden,       // a file the search passes over: a leading "." or a hidden or system mark
  Unreadable,   // refused, locked, or gone between the search and the read
  TooLong,      // longer than any path can be
  Wildcard,     // a pattern that files match, but no one file to read
  NoDirectory,  // the directory part cannot be made current
};

// Keys that stay the same whatever the interface language.
std::string_view StateKey(EntryState state);
std::string_view ReasonKey(UnusableReason reason);

// What one scan found out about one work-list slot. The scan fills it in as it walks and
// reports; after ScanSize it does not change until the next scan.
struct EntryRecord {
  std::string_view entry;  // as the work list holds it (a view of srcList) and the report shows it
  EntryState state = EntryState::Absent;
  // Why an entry is Unusable. What the search found no file for is told apart from what is
  // not there at all only where the scan was asked to (DocumentScan::SetExplainNotFound).
  UnusableReason reason = UnusableReason::None;
  // For Found: where its file is, spelt as on disk, and the length that the report counted.
  std::string drivePath;
  std::string hostPath;
  std::uint64_t length = 0;
  // The rule that found it (refs/ReferenceRules.h); empty for the classic rules and for
  // the document, which no rule found.
  std::string_view rule;
  int referrer = 0;  // the slot whose file held its reference; 0 for the document
  // 1-based line and column of that reference in the referrer; 0 for the document, or when
  // the scan did not count positions (a column only where the rule knows one).
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  // The code page that the entry's bytes are read in where they name no file as they
  // stand (that of the referring document); empty for the document itself.
  std::string codePage;
  bool foundThroughCodePage = false;  // its file was found only so
  bool read = false;                  // the walk read its file

  // The reference as its referrer wrote it: the entry less the referrer's directory part,
  // or the written form where the rule that found it kept one (a query, a fragment).
  std::string_view Written() const {
    return written.empty() ? entry.substr(referenceStart) : std::string_view(written);
  }

  // Where the reference starts in `entry`, after the referrer's directory part.
  std::size_t referenceStart = 0;
  std::string written;  // empty: the reference is the rest of `entry`
};

// Makes `record` a default record again, its texts empty but keeping their buffers.
void ResetKeepingBuffers(EntryRecord& record);

// A link that a document's file holds (<a href>, <area href>): what the audit checks;
// nothing weighs it and the walk does not follow it.
struct LinkRecord {
  std::string target;   // relative to the scan's directory, as an entry would be
  std::string written;  // as the file wrote it
  std::string_view rule;
  int referrer = 0;  // the slot whose file holds it
  std::uint64_t line = 0;
  std::uint64_t column = 0;
  std::size_t referenceStart = 0;  // where the link's own part starts in `target`
  std::string codePage;            // that of the file that holds it, as for an entry
};

}  // namespace pagetally::scan
