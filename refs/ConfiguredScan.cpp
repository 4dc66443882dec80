// SPDX-License-Identifier: MIT
#include "refs/ConfiguredScan.h"

#include "platform/fs/LookupSession.h"
#include "scan/UnreadResultList.h"

namespace pagetally::refs {

ConfiguredScan::ConfiguredScan(fs::FileSystem& fileSystem, const ScanSetup& setup)
    : fs_(fileSystem),
      setup_(setup),
      scan_(fileSystem,
            setup.extendedRules ? static_cast<scan::ReferenceScanner&>(extended_) : classic_),
      classicScan_(fileSystem, classic_) {
  if (!setup_.nameCodePage.empty()) {
    scan_.SetNameCodePage(setup_.nameCodePage);
    classicScan_.SetNameCodePage(setup_.nameCodePage);
  }
  scan_.SetCountPositions(setup_.detail);
  scan_.SetExplainNotFound(setup_.detail);
  extended_.SetDocumentFolder(setup_.documentFolder, setup_.rootFolder);
  extended_.KeepLinks(setup_.links);
  // The classic scan runs after the extended one in the same session and from the same
  // folder (ScanSize), so each file that both name by one text is looked up once.
  // The classic scan, last, is the one that lets go of the page's answers.
  if (setup_.extendedRules) {
    classicScan_.TakeWalksFrom(&scan_);
    scan_.SetForgetsDocument(false);
  }
}

void ConfiguredScan::ShareMemory(scan::MemoryBudget* memory, bool turnedAwayPrepaid,
                                 std::uint64_t readingPrepaid, bool longReferencesPrepaid) {
  scan_.ShareMemory(memory, turnedAwayPrepaid, longReferencesPrepaid);
  extended_.ShareMemory(memory, readingPrepaid);
  classicScan_.ShareMemory(memory, turnedAwayPrepaid, longReferencesPrepaid);
  classic_.ShareMemory(memory, readingPrepaid);
  releaseTables_ = memory != nullptr;
}

void ConfiguredScan::SetDocumentFolder(SitePath folder) {
  setup_.documentFolder = folder;
  extended_.SetDocumentFolder(std::move(folder), setup_.rootFolder);
}

void ConfiguredScan::ScanSize(std::string_view seekDir, std::string_view lang,
                              std::string_view document, scan::ResultList& results) {
  // Both scans look into the same folders.
  const fs::LookupSession session(fs_);
  // The page's bytes, kept for the classic rules, go however the scans end: a scan that
  // ends for want of memory holds none while its worker waits.
  const struct Forget {
    ExtendedReferenceScanner& scanner;
    ~Forget() { scanner.ForgetDocument(); }
  } forget{extended_};
  scan_.ScanSize(seekDir, lang, document, results);
  classicTotal_ = scan_.Fields().exactTotal;
  if (releaseTables_) scan_.ReleaseMemory();
  if (!setup_.extendedRules) return;
  // In the report's language, so that names which are not UTF-8 are read in the same code
  // page as by the extended rules; its lines are not wanted.
  scan::UnreadResultList unused;
  // The page is read once: the classic rules take the bytes that the extended rules read.
  if (const auto page = extended_.LastDocument()) {
    classicScan_.ReadDocumentFrom(page->bytes, page->identity);
  }
  classicScan_.ScanSize(seekDir, lang, document, unused);
  classicTotal_ = classicScan_.Fields().exactTotal;
  if (releaseTables_) classicScan_.ReleaseMemory();
}

}  // namespace pagetally::refs
