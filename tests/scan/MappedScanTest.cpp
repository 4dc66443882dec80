// SPDX-License-Identifier: MIT
// Scans of real files read through a mapping: window edges, a file that shrinks while it is
// mapped, and bus errors that are not the mapping's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/LinuxFileSystem.h"
#include "platform/fs/MappedInputFile.h"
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

int OpenHost(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << path;
  return fd;
}

std::vector<std::string> Literal(const std::string& bytes) {
  LiteralReferenceScanner literal;
  return testing::ScanBytes(literal, bytes, bytes.size() + 1);
}

TEST(MappedScan, TokensAndReferencesAcrossWindowEdgesAsTheLiteralScannerFindsThem) {
  // Windows of two pages; each fragment is placed so that one of its bytes, in turn, is the
  // first byte of a window (the window begins a page before the bytes still needed).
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
      fs::MappedInputFile file(OpenHost(tree.HostPath("f.bin")), 2 * kPage);
      ASSERT_TRUE(file.CanLend());
      StreamingReferenceScanner streaming;
      Recorder recorder;
      ASSERT_TRUE(streaming.Scan(file, recorder));
      ASSERT_EQ(recorder.references, Literal(bytes)) << fragment.substr(0, 30) << " " << shift;
    }
  }
}

TEST(MappedScan, AFileThatShrinksWhileMappedEndsWhereItNowEnds) {
  // The first reference shortens the file. The cut falls inside a reference, either in the
  // window being searched (its later pages then raise bus errors) or in a later window. The
  // references before the cut stand, the one open there ends there, and none after it
  // appears.
  struct Case {
    const char* name;
    std::size_t window;
    std::size_t cut;
  };
  const Case cases[] = {
      {"cut in the window being searched", 16 * kPage, 3 * kPage + 100},
      {"cut at a page boundary of that window", 16 * kPage, 6 * kPage},
      {"cut in a later window", 2 * kPage, 9 * kPage + 7},
  };
  for (const Case& c : cases) {
    TempTree tree;
    std::string bytes = "<img src=\"first.gif\">";
    bytes += std::string(c.cut - 2000 - bytes.size(), ' ');
    bytes += "src=open-" + std::string(3000, 'o') + ">";
    while (bytes.size() < 24 * kPage) bytes += "<img src=\"later.gif\">";
    tree.WriteFile("f.bin", bytes);
    const std::string path = tree.HostPath("f.bin");
    fs::MappedInputFile file(OpenHost(path), c.window);
    StreamingReferenceScanner streaming;
    Recorder recorder;
    recorder.onReference = [&](std::size_t count) {
      if (count == 1) {
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(c.cut)), 0);
      }
    };
    EXPECT_TRUE(streaming.Scan(file, recorder)) << c.name;
    const std::string open = bytes.substr(c.cut - 2000 + 4, 2000 - 4);
    EXPECT_EQ(recorder.references, (std::vector<std::string>{"first.gif", open})) << c.name;
  }
}

TEST(MappedScan, LargeFilesAreLentAndSmallOrSparseOnesRead) {
  TempTree tree;
  const std::size_t large = static_cast<std::size_t>(fs::MappedInputFile::kLendFrom);
  tree.WriteFile("large.bin", std::string(large, 'x'));
  tree.WriteFile("small.bin", std::string(large - 1, 'x'));
  tree.WriteFile("sparse.bin");
  ASSERT_EQ(truncate(tree.HostPath("sparse.bin").c_str(), static_cast<off_t>(4 * large)), 0);
  for (const auto& [name, lends] : {std::pair{"large.bin", true}, std::pair{"small.bin", false},
                                    std::pair{"sparse.bin", false}}) {
    fs::FsResult<std::unique_ptr<fs::InputFile>> file =
        fs::PosixInputFile::Open(tree.HostPath(name));
    ASSERT_TRUE(file.ok()) << name;
    EXPECT_EQ(file.value->CanLend(), lends) << name;
  }
}

// Passes everything on to another file and counts the bytes that went each way.
class WayWatch final : public fs::InputFile {
 public:
  WayWatch(std::unique_ptr<fs::InputFile> inner, std::uint64_t& read, std::uint64_t& lent)
      : inner_(std::move(inner)), read_(read), lent_(lent) {}
  std::int64_t Read(char* buffer, std::size_t size) override {
    const std::int64_t got = inner_->Read(buffer, size);
    if (got > 0) read_ += static_cast<std::uint64_t>(got);
    return got;
  }
  bool CanLend() const override { return inner_->CanLend(); }
  bool Lend(std::uint64_t from, fs::FileWindow& window) override {
    const bool ok = inner_->Lend(from, window);
    if (ok) lent_ += window.end - std::min(window.end, window.begin);
    return ok;
  }
  std::optional<fs::FileIdentity> Identity() const override { return inner_->Identity(); }

 private:
  std::unique_ptr<fs::InputFile> inner_;
  std::uint64_t& read_;
  std::uint64_t& lent_;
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
        std::make_unique<WayWatch>(std::move(opened.value), read, lent));
  }
  mutable std::uint64_t read = 0;
  mutable std::uint64_t lent = 0;
};

TEST(MappedScan, TheDocumentScanSearchesALargeFileInPlace) {
  // Whatever the scan puts between the file and the scanner must pass the lending on.
  TempTree tree;
  tree.MakeDirectory("site");
  const std::size_t large = static_cast<std::size_t>(fs::MappedInputFile::kLendFrom);
  std::string picture(2 * large, 'p');
  picture.replace(large + 5, 15, "<img src=x.gif>");
  tree.WriteFile("site/index.html", "<img src=\"big.bin\">");
  tree.WriteFile("site/big.bin", picture);
  tree.WriteFile("site/x.gif", "x");
  std::unique_ptr<fs::LinuxFileSystem> linux = testsupport::MakeFileSystem(tree, "site");
  WayWatchFileSystem watched(*linux);
  StreamingReferenceScanner scanner;
  DocumentScan scan(watched, scanner);
  VectorResultList results;
  scan.ScanSize("C:\\site", "English", "index.html", results);
  EXPECT_EQ(results.Lines()[2], "x.gif :  1 bytes");
  EXPECT_EQ(watched.read, 19u + 1u);  // the document and x.gif
  EXPECT_GE(watched.lent, picture.size());
}

TEST(MappedScanDeathTest, ABusErrorOutsideEveryMappedWindowStillEndsTheProcess) {
  // With the guard's handler in place, a bus error that no window explains is not swallowed.
  TempTree tree;
  tree.WriteFile("f.bin", std::string(4 * kPage, 'x'));
  const std::string path = tree.HostPath("f.bin");
  const int fd = OpenHost(path);
  fs::MappedInputFile watched(OpenHost(path), 2 * kPage);
  fs::FileWindow window;
  ASSERT_TRUE(watched.Lend(0, window));
  EXPECT_DEATH(
      {
        void* other = mmap(nullptr, 4 * kPage, PROT_READ, MAP_PRIVATE, fd, 0);
        if (ftruncate(open(path.c_str(), O_WRONLY), 0) != 0) _exit(3);
        std::printf("%d\n", static_cast<const volatile char*>(other)[3 * kPage]);
      },
      "");
  close(fd);
}

}  // namespace
}  // namespace pagetally::scan
