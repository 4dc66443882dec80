// SPDX-License-Identifier: MIT
#include "site/SiteTransfers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/InputFiles.h"
#include "tests/support/TempTree.h"
#include "transfer/EntryTransfer.h"

namespace pagetally::site {
namespace {

std::string MarkupBytes(std::size_t size) {
  std::string bytes;
  for (int row = 0; bytes.size() < size; ++row) {
    bytes += "<tr><td>" + std::to_string(row * 7919 % 10007) + "</td><td><img src=\"r" +
             std::to_string(row % 13) + ".gif\"></td></tr>\n";
  }
  bytes.resize(size);
  return bytes;
}

// Files on each of the ways a file is measured, long enough to be measured in two tasks
// where both encodings are asked for, and one short one that never is.
class SiteTransfersTest : public ::testing::Test {
 protected:
  SiteTransfersTest() {
    Add("site/app.js", MarkupBytes(kSplitEncodingsLength + 4000));
    Add("site/page.html", MarkupBytes(3000));
    Add("site/noise.bin",
        testsupport::NoiseBytes(std::size_t{3} << 19));  // its first MiB does not compress
    Add("site/wide.png", "\x89PNG\r\n\x1A\n" + MarkupBytes(kSplitEncodingsLength));
    // Past the length measured at Brotli's quality 11, mostly a hole: cheap to measure.
    Add("site/sparse.txt", MarkupBytes(5000));
    EXPECT_EQ(truncate(tree.HostPath("site/sparse.txt").c_str(), 5 << 20), 0);
    files.back().length = 5 << 20;
    files.push_back({"C:\\site\\gone.js", 7000});  // removed since the scan measured it
  }

  void Add(const std::string& path, const std::string& bytes) {
    tree.WriteFile(path, bytes);
    std::string drivePath = "C:\\" + path;
    drivePath[drivePath.find('/')] = '\\';
    files.push_back({drivePath, bytes.size()});
  }

  FileSystemFactory Factory() const {
    return [this] { return testsupport::MakeFileSystem(tree); };
  }

  testsupport::TempTree tree;
  std::vector<FileToMeasure> files;
  scan::MemoryBudget budget{std::uint64_t{256} << 20};
};

// Whatever tasks a file is measured in, and on however many workers, its sizes are those
// of measuring it whole on its own; a file that cannot be read counts as sent as it is.
TEST_F(SiteTransfersTest, SizesAreThoseOfOneMeasurementOfEachFile) {
  struct Case {
    transfer::Encodings encodings;
    unsigned workers;
  };
  const auto fileSystem = testsupport::MakeFileSystem(tree);
  for (const Case& c :
       {Case{{.gzip = true, .br = true}, 3}, Case{{.gzip = true}, 1}, Case{{.br = true}, 2}}) {
    const std::vector<MeasuredFile> measured =
        MeasureSiteFiles(files, c.encodings, c.workers, Factory(), budget);
    ASSERT_EQ(measured.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
      scan::EntryRecord record;
      record.state = scan::EntryState::Found;
      record.drivePath = files[i].drivePath;
      record.length = files[i].length;
      const transfer::EntryTransfer alone =
          transfer::MeasureEntryTransfer(*fileSystem, record, c.encodings);
      const std::string where = files[i].drivePath + " gzip " + std::to_string(c.encodings.gzip) +
                                " br " + std::to_string(c.encodings.br);
      EXPECT_EQ(measured[i].readable, alone.readable) << where;
      EXPECT_EQ(measured[i].sizes.raw, alone.sizes.raw) << where;
      EXPECT_EQ(measured[i].sizes.gzip, alone.sizes.gzip) << where;
      EXPECT_EQ(measured[i].sizes.br, alone.sizes.br) << where;
      EXPECT_EQ(measured[i].sizes.brQuality, alone.sizes.brQuality) << where;
      EXPECT_EQ(measured[i].sizes.incompressible, alone.sizes.incompressible) << where;
      EXPECT_EQ(measured[i].sizes.alreadyCompressed, alone.sizes.alreadyCompressed) << where;
      EXPECT_EQ(measured[i].sizes.holeBytes, alone.sizes.holeBytes) << where;
    }
    // The cases above must reach each way of being measured.
    EXPECT_TRUE(measured[2].sizes.incompressible);
    EXPECT_EQ(measured[3].sizes.alreadyCompressed, "PNG");
    EXPECT_GT(measured[4].sizes.holeBytes, 0u);
    if (c.encodings.br) {
      EXPECT_EQ(measured[4].sizes.brQuality, transfer::kLongFileBrotliQuality);
    }
    EXPECT_FALSE(measured[5].readable);
  }
}

// Fails every open of one file after the first, over all the file systems of a run.
class OpensOnce final : public testsupport::ForwardingFileSystem {
 public:
  OpensOnce(std::unique_ptr<fs::FileSystem> inner, std::atomic<int>& opens)
      : ForwardingFileSystem(*inner), owned_(std::move(inner)), opens_(opens) {}

  fs::FsResult<std::unique_ptr<fs::InputFile>> OpenForReading(
      std::string_view name) const override {
    if (name.ends_with("app.js") && opens_++ > 0) return fs::FsError::AccessDenied;
    return ForwardingFileSystem::OpenForReading(name);
  }

 private:
  std::unique_ptr<fs::FileSystem> owned_;
  std::atomic<int>& opens_;
};

// A file measured in two tasks, one of which cannot open it, is not read: half its sizes
// would pair one encoding's answer with the other's guess.
TEST_F(SiteTransfersTest, AFileThatOneTaskCannotReadIsSentAsItIs) {
  std::atomic<int> opens{0};
  const FileSystemFactory factory = [&] {
    return std::make_unique<OpensOnce>(testsupport::MakeFileSystem(tree), opens);
  };
  const std::vector<MeasuredFile> measured =
      MeasureSiteFiles({files[0]}, {.gzip = true, .br = true}, 2, factory, budget);
  EXPECT_EQ(opens.load(), 2);
  ASSERT_EQ(measured.size(), 1u);
  EXPECT_FALSE(measured[0].readable);
  EXPECT_EQ(measured[0].sizes.raw, files[0].length);
  EXPECT_EQ(measured[0].sizes.gzip, files[0].length);
  EXPECT_EQ(measured[0].sizes.br, files[0].length);
}

}  // namespace
}  // namespace pagetally::site
