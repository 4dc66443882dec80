// SPDX-License-Identifier: MIT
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
#include "scan/ReadFiles.h"
#include "scan/StreamingReferenceScanner.h"
#include "scan/VectorResultList.h"
#include "tests/scan/ScannerCases.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/InputFiles.h"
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
  // Every spelling is opened, so that the identity of the open file decides what is read
  // again; what the lookup session saw at its first look stands in for opening in a site
  // run (SharedReadFilesTest), and would hide a change made after that look.
  std::optional<fs::SeenFile> SeenInSession(std::string_view) const override {
    return std::nullopt;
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

// A file of data and holes, held as their lengths: reads give zeros for a hole, and
// SkipHole moves past the one that the read position is in.
class HoleyInputFile final : public fs::InputFile {
 public:
  struct Part {
    std::string data;
    std::uint64_t hole = 0;  // zeros after the data
  };
  HoleyInputFile(std::vector<Part> parts, std::size_t chunk)
      : parts_(std::move(parts)), chunk_(chunk) {}

  std::int64_t Read(char* buffer, std::size_t size) override {
    size = std::min(size, chunk_);
    std::size_t done = 0;
    while (done < size && part_ < parts_.size()) {
      const Part& part = parts_[part_];
      const std::uint64_t length = part.data.size() + part.hole;
      if (at_ == length) {
        ++part_;
        at_ = 0;
        continue;
      }
      const std::size_t n =
          static_cast<std::size_t>(std::min<std::uint64_t>(size - done, length - at_));
      for (std::size_t i = 0; i < n; ++i, ++at_) {
        buffer[done + i] = at_ < part.data.size() ? part.data[static_cast<std::size_t>(at_)] : '\0';
      }
      done += n;
    }
    read += done;
    return static_cast<std::int64_t>(done);
  }
  std::uint64_t SkipHole() override {
    if (part_ == parts_.size()) return 0;
    const Part& part = parts_[part_];
    const std::uint64_t length = part.data.size() + part.hole;
    if (at_ < part.data.size()) return 0;
    const std::uint64_t skipped = length - at_;
    at_ = length;
    return skipped;
  }
  std::string Whole() const {
    std::string bytes;
    for (const Part& part : parts_) bytes += part.data + std::string(part.hole, '\0');
    return bytes;
  }
  std::uint64_t read = 0;

 private:
  std::vector<Part> parts_;
  std::size_t chunk_;
  std::size_t part_ = 0;
  std::uint64_t at_ = 0;
};

class Recorder final : public ReferenceSink {
 public:
  void OnReference(const Reference& reference) override { references.emplace_back(reference.text); }
  std::vector<std::string> references;
};

TEST(ReadOnce, HolesSkippedGiveEveryReferenceAsAFullRead) {
  // Tokens, openings, delimiters and line ends right before and after holes of every size
  // around the scanner's look-ahead and the reference cap, with references open across them.
  const std::size_t cap = 700;
  const std::vector<std::string> pieces = {
      "src=", "SRC=", "background=", "include (", "http", "\r",    "\n", " ",         "\"", "'",
      ">",    ")",    "=",           "sr",        "c=",   "a.gif", "d=", "backgroun", "e ("};
  std::mt19937 random(16);
  for (int round = 0; round < 3000; ++round) {
    std::vector<HoleyInputFile::Part> parts(1 + random() % 5);
    for (HoleyInputFile::Part& part : parts) {
      for (std::size_t n = random() % 8; n > 0; --n) part.data += pieces[random() % pieces.size()];
      const std::uint64_t holes[] = {0,  1,   15,      63,  64,      65,  80,
                                     81, 200, cap - 1, cap, cap + 1, 5000};
      part.hole = holes[random() % 13];
    }
    HoleyInputFile file(parts, 1 + random() % 300);
    const std::string whole = file.Whole();
    LiteralReferenceScanner literal(cap);
    const std::vector<std::string> expected = testing::ScanBytes(literal, whole, whole.size() + 1);
    StreamingReferenceScanner streaming(1 + random() % 300, cap);
    Recorder recorder;
    ASSERT_TRUE(streaming.Scan(file, recorder));
    ASSERT_EQ(recorder.references, expected) << "round " << round;
  }
}

TEST(ReadOnce, ATebibyteSparseFileIsReadOnlyWhereItHoldsData) {
  // References at the start, in the middle and at the end, and one open where a hole begins,
  // which runs on through the hole's zeros to the reference cap as a full read gives it.
  testsupport::TempTree tree;
  tree.WriteFile("sparse.bin");
  const std::string path = tree.HostPath("sparse.bin");
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const auto put = [fd](std::uint64_t at, const std::string& bytes) {
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)),
              static_cast<ssize_t>(bytes.size()));
  };
  const std::uint64_t size = std::uint64_t{1} << 40;
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) GTEST_SKIP() << "no 1 TiB files here";
  put(0, "<img src=\"first.gif\"> src=open");
  put(size / 2, "<img src=\"middle.gif\">");
  put(size - 22, "<img src=\"last.gif\">\r\n");
  close(fd);
  fs::FsResult<std::unique_ptr<fs::InputFile>> opened = fs::PosixInputFile::Open(path);
  ASSERT_TRUE(opened.ok());
  std::uint64_t bytesRead = 0;
  CountingInputFile file(std::move(opened.value), true, bytesRead, std::uint64_t{256} << 20);
  const std::size_t cap = 1000;
  StreamingReferenceScanner streaming(StreamingReferenceScanner::kDefaultChunkSize, cap);
  Recorder recorder;
  EXPECT_TRUE(streaming.Scan(file, recorder));
  EXPECT_EQ(recorder.references,
            (std::vector<std::string>{"first.gif", "open" + std::string(cap - 4, '\0'),
                                      "middle.gif", "last.gif"}));
  EXPECT_LT(bytesRead, std::uint64_t{16} << 20);
}

// Bytes in memory with a fixed identity.
class IdentifiedFile final : public fs::InputFile {
 public:
  IdentifiedFile(std::string bytes, std::uint64_t inode)
      : inner_(std::move(bytes)), inode_(inode) {}
  std::int64_t Read(char* buffer, std::size_t size) override { return inner_.Read(buffer, size); }
  std::optional<fs::FileIdentity> Identity() const override {
    return fs::FileIdentity{1, inode_, 0, 0, 0};
  }
  std::size_t consumed() const { return inner_.consumed(); }

 private:
  testsupport::MemoryInputFile inner_;
  std::uint64_t inode_;
};

class LineRecorder final : public ReferenceSink {
 public:
  explicit LineRecorder(bool wantLines) : wantLines_(wantLines) {}
  bool WantsLineNumbers() const override { return wantLines_; }
  void OnReference(const Reference& reference) override {
    seen.emplace_back(reference.text, reference.line);
  }
  std::vector<std::pair<std::string, std::uint64_t>> seen;

 private:
  bool wantLines_;
};

TEST(ReadOnce, AFileReadAgainGivesItsReferencesLineNumbersAndCharsetAgain) {
  const std::string bytes =
      "<meta charset=\"koi8-r\">\r\n<img src=\"a.gif\">\r<img src=\"b.gif\">\r\nsrc=c";
  for (const bool wantLines : {false, true}) {
    ReadFiles readFiles;
    StreamingReferenceScanner scanner;
    IdentifiedFile first(bytes, 7);
    LineRecorder firstSink(wantLines);
    EXPECT_EQ(readFiles.Read(first, {}, scanner, firstSink), "koi8-r");
    IdentifiedFile again(bytes, 7);
    LineRecorder againSink(wantLines);
    EXPECT_EQ(readFiles.Read(again, {}, scanner, againSink), "koi8-r");
    EXPECT_EQ(again.consumed(), 0u) << wantLines;
    EXPECT_EQ(againSink.seen, firstSink.seen) << wantLines;
    ASSERT_EQ(firstSink.seen.size(), 3u);
    EXPECT_EQ(firstSink.seen[2].second, wantLines ? 4u : 0u);
  }
  // References kept without line numbers are read afresh for a sink that wants them.
  ReadFiles readFiles;
  StreamingReferenceScanner scanner;
  IdentifiedFile first(bytes, 7);
  LineRecorder plain(false);
  readFiles.Read(first, {}, scanner, plain);
  IdentifiedFile again(bytes, 7);
  LineRecorder withLines(true);
  readFiles.Read(again, {}, scanner, withLines);
  EXPECT_EQ(again.consumed(), bytes.size());
  EXPECT_EQ(withLines.seen[1].second, 3u);
}

}  // namespace
}  // namespace pagetally::scan
