// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/DocumentScan.h"
#include "scan/LiteralReferenceScanner.h"
#include "scan/VectorResultList.h"
#include "tests/scan/MemoryDrive.h"
#include "tests/support/SeekDirWatch.h"

namespace pagetally::scan::testing {

using Lines = std::vector<std::string>;

// The size is exact in both directions: shorter text gains spaces, longer text is cut. Spaces add
// no reference, so only the reported size changes.
inline std::string Padded(std::string text, std::size_t size) {
  text.resize(size, ' ');
  return text;
}

class DocumentScanTest : public ::testing::Test {
 protected:
  static constexpr const char* kSite = "C:\\site";

  DocumentScanTest() {
    fs.AddDirectory(kSite);
    EXPECT_EQ(fs.ChangeDirectory(kSite), fs::FsError::None);
  }

  void Add(const std::string& relative, std::string bytes) {
    fs.AddFile(std::string(kSite) + "\\" + relative, std::move(bytes));
  }

  // Checks the directory rules around each scan, then hands back the report, so a test calling
  // this twice also checks that the second report replaces the first.
  Lines Run(const std::string& document, const std::string& lang = "English",
            const std::string& seekDir = kSite) {
    const std::string full = fs.FullDirectoryPath(seekDir).value;
    // The watch has to know the directory before the scan starts, since the strays are read
    // straight after it.
    watch.Watch(full);
    scan.ScanSize(seekDir, lang, document, results);
    // Every entry is tested from seekDir, and seekDir is current again at the end.
    EXPECT_EQ(watch.Strays(), Lines{});
    EXPECT_EQ(fs.CurrentDirectory(), full);
    return results.Lines();
  }

  // The entries of the work list after a scan.
  Lines Entries() const {
    // Slot 0 is skipped: entries occupy slots 1 to iSrc, and later slots may hold texts of an
    // earlier scan.
    return Lines(scan.Fields().srcList.begin() + 1,
                 scan.Fields().srcList.begin() + 1 + scan.Fields().iSrc);
  }

  // Declaration order is construction order: watch refers to fs, and scan refers to watch and
  // scanner, so neither may move above what it uses.
  MemoryDrive fs;
  testsupport::SeekDirWatch watch{fs};
  LiteralReferenceScanner scanner;
  DocumentScan scan{watch, scanner};
  VectorResultList results;
};

}  // namespace pagetally::scan::testing
