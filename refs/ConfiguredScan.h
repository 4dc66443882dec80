// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs/FileSystem.h"
#include "refs/ExtendedReferenceScanner.h"
#include "scan/DocumentScan.h"
#include "scan/ResultList.h"
#include "scan/SharedReadFiles.h"
#include "scan/StreamingReferenceScanner.h"

namespace pagetally::refs {

// How a document is to be scanned.
struct ScanSetup {
  bool extendedRules = false;  // today's reference forms beside the classic tokens
  // The code page that names which are not UTF-8 are read in; empty: each document's
  // declared charset, else the one of the report's language.
  std::string nameCodePage;
  // Everything that the machine formats tell beside the report lines: the line and column
  // of every entry's reference, and why an entry on disk was not used.
  bool detail = false;
  // The links (<a href>, <area href>) that the audit checks, in Scan().Links(); without
  // them the pages' links are not even resolved.
  bool links = true;
  // With the extended rules: the folder of the document and the site root, where
  // root-relative addresses ("/css/site.css") start, as ExtendedReferenceScanner::
  // SetDocumentFolder takes them; both empty when the document's folder is the root.
  SitePath documentFolder;
  SitePath rootFolder;
};

// What the configured scans of one run (the pages of a site) share: what each file that one
// of them read gave, by the setup's rules and by the classic rules alone.
struct SharedReadings {
  scan::SharedReadFiles byRules;
  scan::SharedReadFiles byClassicRules;
};

// The document scan as a setup asks for it, in the one place where the rules, the code
// page and the classic total beside the extended rules are put together: the window, the
// document report and every site worker scan through it.
class ConfiguredScan {
 public:
  ConfiguredScan(fs::FileSystem& fileSystem, const ScanSetup& setup);
  ConfiguredScan(const ConfiguredScan&) = delete;
  ConfiguredScan& operator=(const ConfiguredScan&) = delete;

  // DocumentScan::ScanSize by the setup's rules; with the extended rules, the same
  // document is then scanned by the classic rules alone for ClassicTotal.
  void ScanSize(std::string_view seekDir, std::string_view lang, std::string_view document,
                scan::ResultList& results);

  const scan::DocumentScan& Scan() const { return scan_; }
  scan::DocumentScan& Scan() { return scan_; }
  const ScanSetup& Setup() const { return setup_; }
  // From now on each file is read once, by each set of rules, for every scan that shares
  // `shared`, which must outlive this one.
  void ShareReadFiles(SharedReadings& shared) {
    scan_.ShareReadFiles(&shared.byRules);
    classicScan_.ShareReadFiles(&shared.byClassicRules);
  }
  // From now on the scans' large tables, the large files' searches and the extended
  // readings of large files are held in `memory` with the other scans of a run
  // (scan::DocumentScan::ShareMemory, ExtendedReferenceScanner::ShareMemory); each scan's
  // tables go back once it is done. `readingPrepaid`: the bytes of one reading that the
  // caller holds already; `longReferencesPrepaid`: the caller holds the most that each
  // of its scans keeps of long references (kLongReferenceBytes, for the classic scan beside
  // the extended one too).
  void ShareMemory(scan::MemoryBudget* memory, bool turnedAwayPrepaid = false,
                   std::uint64_t readingPrepaid = 0, bool longReferencesPrepaid = false);
  // Gives back the last scan's entries longer than any path, once its records are read
  // (scan::DocumentScan::ReleaseLongEntries).
  bool ReleaseLongEntries() {
    const bool own = scan_.ReleaseLongEntries();
    return classicScan_.ReleaseLongEntries() || own;
  }
  // The folder of the next documents (ScanSetup::documentFolder), the root staying.
  void SetDocumentFolder(SitePath folder);
  // The exact total of the last scan by the classic rules alone.
  std::uint64_t ClassicTotal() const { return classicTotal_; }

 private:
  fs::FileSystem& fs_;
  ScanSetup setup_;
  scan::StreamingReferenceScanner classic_;
  ExtendedReferenceScanner extended_;
  scan::DocumentScan scan_;
  scan::DocumentScan classicScan_;  // the classic total beside the extended rules
  std::uint64_t classicTotal_ = 0;
  bool releaseTables_ = false;
};

}  // namespace pagetally::refs
