// SPDX-License-Identifier: MIT
// Scans of large real files, searched in stretches by several threads: stretch edges, a
// file that shrinks while it is read, which files are read at offsets, and the document
// scan passing offset reads through.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/LinuxFileSystem.h"
#include "platform/fs/PosixInputFile.h"
#include "scan/ChunkedReferenceScan.h"
#include "scan/DocumentScan.h"
#include "scan/LiteralReferenceScanner.h"
#include "scan/ReadingThreads.h"
#include "scan/StreamingReferenceScanner.h"
#include "scan/VectorResultList.h"
#include "tests/scan/ScannerCases.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/TempTree.h"

namespace pagetally::scan {
namespace {

using testsupport::TempTree;

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

class Recorder final : public ReferenceSink {
 public:
  void OnReference(const Reference& reference) override {
    references.emplace_back(reference.text);
    if (onReference) onReference(references.size());
  }
  std::vector<std::string> references;
  std::function<void(std::size_t)> onReference;
};

std::vector<std::string> Literal(const std::string& bytes) {
  LiteralReferenceScanner literal;
  return testing::ScanBytes(literal, bytes, bytes.size() + 1);
}

ChunkedScanPlan TwoPages(unsigned threads) {
  ChunkedScanPlan plan;
  plan.stretch = 2 * kPage;
  plan.warmUp = 64;
  plan.read = kPage;
  plan.threads = threads;
  return plan;
}

TEST(LargeFileScan, TokensAndReferencesAcrossStretchEdgesAsTheLiteralScannerFindsThem) {
  // Stretches of two pages; each fragment is placed so that one of its bytes, in turn, is
  // the first byte of a stretch.
  TempTree tree;
  const std::vector<std::string> fragments = {"src=\"a.gif\"", "BACKGROUND=include ('m.inc')",
                                              "src=" + std::string(3 * kPage, 'z') + ">",
                                              "\r\nSRC=x\rsrc=http://y src=b>"};
  for (const std::string& fragment : fragments) {
    for (std::size_t shift = 0; shift < fragment.size() + 2 && shift < 40; ++shift) {
      std::string bytes(5 * kPage, 'q');
      bytes.replace(2 * kPage - shift, fragment.size(), fragment);
      bytes += fragment;  // and once at the very end
      tree.WriteFile("f.bin", bytes);
      fs::FsResult<std::unique_ptr<fs::InputFile>> file =
          fs::PosixInputFile::Open(tree.HostPath("f.bin"));
      ASSERT_TRUE(file.ok());
      ASSERT_TRUE(file.value->CanReadAt());
      Recorder recorder;
      detail::RunBuffers buffers;
      ASSERT_TRUE(ScanInChunks(*file.value, bytes.size(), recorder, TwoPages(3), buffers));
      ASSERT_EQ(recorder.references, Literal(bytes)) << fragment.substr(0, 30) << " " << shift;
    }
  }
}

TEST(LargeFileScan, AFileThatShrinksWhileReadEndsWhereItNowEnds) {
  // The first reference shortens the file; the cut falls inside a reference of a later
  // stretch, or at a stretch's edge. The references before the cut stand, the one open
  // there ends there, and none after it appears. One thread searches, so that no stretch
  // past the cut is read before the cut.
  for (const std::size_t cut : {3 * kPage + 100, 6 * kPage, 9 * kPage + 7}) {
    TempTree tree;
    std::string bytes = "<img src=\"first.gif\">";
    bytes += std::string(cut - 2000 - bytes.size(), ' ');
    bytes += "src=open-" + std::string(3000, 'o') + ">";
    while (bytes.size() < 24 * kPage) bytes += "<img src=\"later.gif\">";
    tree.WriteFile("f.bin", bytes);
    const std::string path = tree.HostPath("f.bin");
    fs::FsResult<std::unique_ptr<fs::InputFile>> file = fs::PosixInputFile::Open(path);
    ASSERT_TRUE(file.ok());
    Recorder recorder;
    recorder.onReference = [&](std::size_t count) {
      if (count == 1) {
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(cut)), 0);
      }
    };
    detail::RunBuffers buffers;
    EXPECT_TRUE(ScanInChunks(*file.value, bytes.size(), recorder, TwoPages(1), buffers)) << cut;
    const std::string open = bytes.substr(cut - 2000 + 4, 2000 - 4);
    EXPECT_EQ(recorder.references, (std::vector<std::string>{"first.gif", open})) << cut;
  }
}

TEST(LargeFileScan, FilesWithHolesAreReadInOrderOnly) {
  // Reads in order skip a hole; reads at offsets would copy its zeros.
  TempTree tree;
  tree.WriteFile("dense.bin", std::string(64 * 1024, 'x'));
  tree.WriteFile("sparse.bin");
  ASSERT_EQ(truncate(tree.HostPath("sparse.bin").c_str(), off_t{64} << 20), 0);
  for (const auto& [name, atOffsets] :
       {std::pair{"dense.bin", true}, std::pair{"sparse.bin", false}}) {
    fs::FsResult<std::unique_ptr<fs::InputFile>> file =
        fs::PosixInputFile::Open(tree.HostPath(name));
    ASSERT_TRUE(file.ok()) << name;
    EXPECT_EQ(file.value->CanReadAt(), atOffsets) << name;
  }
}

// Passes everything on to another file and counts the bytes that went each way.
class WayWatch final : public fs::InputFile {
 public:
  WayWatch(std::unique_ptr<fs::InputFile> inner, std::atomic<std::uint64_t>& read,
           std::atomic<std::uint64_t>& readAt)
      : inner_(std::move(inner)), read_(read), readAt_(readAt) {}
  std::int64_t Read(char* buffer, std::size_t size) override {
    const std::int64_t got = inner_->Read(buffer, size);
    if (got > 0) read_ += static_cast<std::uint64_t>(got);
    return got;
  }
  bool CanReadAt() const override { return inner_->CanReadAt(); }
  std::int64_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    const std::int64_t got = inner_->ReadAt(offset, buffer, size);
    if (got > 0) readAt_ += static_cast<std::uint64_t>(got);
    return got;
  }
  std::optional<fs::FileIdentity> Identity() const override { return inner_->Identity(); }
  std::optional<fs::FileIdentity> IdentityAtOpen() const override {
    return inner_->IdentityAtOpen();
  }

 private:
  std::unique_ptr<fs::InputFile> inner_;
  std::atomic<std::uint64_t>& read_;
  std::atomic<std::uint64_t>& readAt_;
};

class WayWatchFileSystem final : public testsupport::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  fs::FsResult<std::unique_ptr<fs::InputFile>> OpenForReading(
      std::string_view name) const override {
    fs::FsResult<std::unique_ptr<fs::InputFile>> opened =
        ForwardingFileSystem::OpenForReading(name);
    if (!opened) return opened;
    return std::unique_ptr<fs::InputFile>(
        std::make_unique<WayWatch>(std::move(opened.value), read, readAt));
  }
  mutable std::atomic<std::uint64_t> read = 0;
  mutable std::atomic<std::uint64_t> readAt = 0;
};

TEST(LargeFileScan, TheDocumentScanSearchesALargeFileInStretches) {
  // Whatever the scan puts between the file and the scanner must pass reads at offsets on,
  // and the head that declares the charset must still be seen.
  TempTree tree;
  tree.MakeDirectory("site");
  const std::size_t large = 1 << 20;
  std::string picture(2 * large, 'p');
  picture.replace(large + 5, 15, "<img src=x.gif>");
  tree.WriteFile("site/index.html", "<img src=\"big.bin\">");
  tree.WriteFile("site/big.bin", picture);
  tree.WriteFile("site/x.gif", "x");
  std::unique_ptr<fs::LinuxFileSystem> linux = testsupport::MakeFileSystem(tree, "site");
  WayWatchFileSystem watched(*linux);
  StreamingReferenceScanner scanner(StreamingReferenceScanner::kDefaultChunkSize,
                                    kMaxReferenceLength, large);
  SetSpareReadingThreads(3);
  DocumentScan scan(watched, scanner);
  VectorResultList results;
  scan.ScanSize("C:\\site", "English", "index.html", results);
  SetSpareReadingThreads(0);
  EXPECT_EQ(results.Lines()[2], "x.gif :  1 bytes");
  EXPECT_EQ(watched.read, 19u + 1u);  // the document and x.gif
  EXPECT_GE(watched.readAt, picture.size());
}

}  // namespace
}  // namespace pagetally::scan
