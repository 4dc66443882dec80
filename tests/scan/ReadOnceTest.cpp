// Work whose answer is already known is not done again: a file that many entries name is read
// once per scan, and the holes of a sparse file are skipped, with every report and reference
// as a full read of each entry gives them.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/fs/PosixInputFile.h"
#include "scan/DocumentScan.h"
#include "scan/LiteralReferenceScanner.h"
#include "scan/StreamingReferenceScanner.h"
#include "scan/VectorResultList.h"
#include "tests/scan/ScannerCases.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempTree.h"

namespace pagetally::scan {
namespace {

using Lines = std::vector<std::string>;

// Counts the bytes read from a file, and fails the reads past `most` of them, so that a scan
// that would read far too much ends at once instead of running for hours.
class CountingInputFile final : public fs::InputFile {
 public:
  CountingInputFile(std::unique_ptr<fs::InputFile> inner, bool showIdentity,
                    std::uint64_t& bytesRead, std::uint64_t most)
      : inner_(std::move(inner)), showIdentity_(showIdentity), bytesRead_(bytesRead), most_(most) {}
  std::int64_t Read(char* buffer, std::size_t size) override {
    if (bytesRead_ >= most_) return -1;
    const std::int64_t got = inner_->Read(buffer, size);
    if (got > 0) bytesRead_ += static_cast<std::uint64_t>(got);
    return got;
  }
  std::uint64_t SkipHole() override { return inner_->SkipHole(); }
  std::optional<fs::FileIdentity> Identity() const override {
    return showIdentity_ ? inner_->Identity() : std::nullopt;
  }

 private:
  std::unique_ptr<fs::InputFile> inner_;
  bool showIdentity_;
  std::uint64_t& bytesRead_;
  std::uint64_t most_;
};

class CountingFileSystem final : public testsupport::ForwardingFileSystem {
 public:
  // Without `showIdentity` no file can tell its identity, so each entry is read in full.
  CountingFileSystem(fs::FileSystem& inner, bool showIdentity)
      : ForwardingFileSystem(inner), showIdentity_(showIdentity) {}
  fs::FsResult<std::unique_ptr<fs::InputFile>> OpenForReading(
      std::string_view name) const override {
    fs::FsResult<std::unique_ptr<fs::InputFile>> opened =
        ForwardingFileSystem::OpenForReading(name);
    if (!opened) return opened;
    ++opens;
    if (onOpen) onOpen(opens);
    return std::unique_ptr<fs::InputFile>(std::make_unique<CountingInputFile>(
        std::move(opened.value), showIdentity_, bytesRead, most));
  }
  mutable std::uint64_t bytesRead = 0;
  mutable int opens = 0;
  std::uint64_t most = std::uint64_t{256} << 20;
  std::function<void(int)> onOpen;

 private:
  bool showIdentity_;
};

struct ScanOutcome {
  Lines lines;
  std::uint64_t bytesRead = 0;
};

// Builds the tree with `make`, then scans index.html with or without file identities.
ScanOutcome ScanTree(const std::function<void(testsupport::TempTree&)>& make, bool identities,
                     const std::function<void(testsupport::TempTree&, int)>& onOpen = {}) {
  testsupport::TempTree tree;
  tree.MakeDirectory("site");
  make(tree);
  std::unique_ptr<fs::LinuxFileSystem> linux = testsupport::MakeFileSystem(tree, "site");
  CountingFileSystem counting(*linux, identities);
  if (onOpen) counting.onOpen = [&](int opens) { onOpen(tree, opens); };
  StreamingReferenceScanner scanner;
  DocumentScan scan(counting, scanner);
  VectorResultList results;
  scan.ScanSize("C:\\site", "English", "index.html", results);
  return {results.Lines(), counting.bytesRead};
}

void MakeSpellings(testsupport::TempTree& tree) {
  tree.WriteFile("site/index.html",
                 "<img src=\"pics/a.html\"><img src=\"PICS/A.HTML\"><img src=\"pics/./a.html\">"
                 "<img src=\"./pics/a.html\"><img src=\"pics/../pics/a.html\">");
  tree.WriteFile("site/pics/a.html", "<img src=\"b.gif\">" + std::string(1000, ' '));
  tree.WriteFile("site/pics/b.gif", std::string(500, 'b'));
}

TEST(ReadOnce, SpellingsOfOneFileReadItOnceAndReportAsBefore) {
  const ScanOutcome once = ScanTree(MakeSpellings, true);
  const ScanOutcome every = ScanTree(MakeSpellings, false);
  EXPECT_EQ(once.lines, every.lines);
  ASSERT_EQ(once.lines.size(), 15u);  // the document, 5 spellings of each file, 4 summaries
  EXPECT_EQ(once.lines[6], "pics/b.gif :  500 bytes");
  const std::uint64_t index = 127;
  EXPECT_EQ(once.bytesRead, index + 1017 + 500);
  EXPECT_EQ(every.bytesRead, index + 5 * (1017 + 500));
}

TEST(ReadOnce, AFileChangedBetweenTwoEntriesIsReadAgain) {
  // Once the first spelling of a.html has been read, a.html gets other references (in place:
  // same device and inode); the entries that name it later must see them, as they do when
  // every entry is read in full.
  const auto rewrite = [](testsupport::TempTree& tree, int opens) {
    if (opens == 3) tree.WriteFile("site/pics/a.html", "<img src=\"c.gif\"> longer than before");
  };
  const auto make = [](testsupport::TempTree& tree) {
    MakeSpellings(tree);
    tree.WriteFile("site/pics/c.gif", "c");
  };
  const ScanOutcome once = ScanTree(make, true, rewrite);
  const ScanOutcome every = ScanTree(make, false, rewrite);
  EXPECT_EQ(once.lines, every.lines);
  EXPECT_NE(std::find(once.lines.begin(), once.lines.end(), "PICS/c.gif :  1 bytes"),
            once.lines.end());
}

}  // namespace
}  // namespace pagetally::scan
