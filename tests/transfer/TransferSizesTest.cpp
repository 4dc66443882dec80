// SPDX-License-Identifier: MIT
// The sizes are checked against the commands that make precompressed files for web servers:
// `gzip -9 -n` (a whole gzip member: its 10-byte header without name or time stamp, the
// deflate data, its 8-byte trailer) and `brotli -q 11 FILE` (a bare Brotli stream, which
// has no header of its own, its window sized by the file). Both must be installed.
//
// Brotli's sizes are equal byte for byte. GNU gzip has a deflate of its own, which ends its
// blocks by another rule than zlib's (the library that servers compress with), so the two
// agree exactly while the data fits one block and stay within 1% beyond.
#include "transfer/TransferSizes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/InputFiles.h"
#include "tests/support/TempTree.h"
#include "transfer/EntryTransfer.h"
#include "transfer/TransferMemo.h"

namespace pagetally::transfer {
namespace {

using testsupport::MemoryInputFile;
using testsupport::NoiseBytes;
using testsupport::StretchedFile;

std::string MarkupBytes(std::size_t size) {
  std::string bytes;
  for (int row = 0; bytes.size() < size; ++row) {
    bytes += "<tr><td class=\"n\">" + std::to_string(row * 7919 % 10007) +
             "</td><td><img src=\"img/row" + std::to_string(row % 13) + ".gif\"></td></tr>\n";
  }
  bytes.resize(size);
  return bytes;
}

std::uint64_t CommandOutputLength(const std::string& command, const std::string& input,
                                  const std::string& output) {
  const std::string line = command + " '" + input + "' >'" + output + "'";
  if (std::system(line.c_str()) != 0) {
    ADD_FAILURE() << "could not run: " << line;
    return 0;
  }
  struct stat info;
  if (stat(output.c_str(), &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

TEST(TransferSizesTest, SizesEqualThoseOfTheGzipAndBrotliCommands) {
  struct Case {
    const char* name;
    std::string bytes;
    bool oneDeflateBlock = true;
  };
  // Lengths around the Brotli window steps (1 KiB less 16, 64 KiB less 16) and the read
  // chunk of 64 KiB, so that the window choice and the chunk joints both count.
  const Case cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"small page", "<html><body><img src=\"a.gif\"></body></html>\n"},
      {"window 10 edge", MarkupBytes(1008)},
      {"window 11", MarkupBytes(1009)},
      {"chunk edge", MarkupBytes(65536)},
      {"several chunks", MarkupBytes(200000), false},
      {"noise", NoiseBytes(70000), false},
      {"runs", std::string(300000, 'a'), false},
  };
  testsupport::TempTree tree;
  for (const Case& c : cases) {
    tree.WriteFile("in", c.bytes);
    const std::string in = tree.HostPath("in");
    MemoryInputFile file(c.bytes);
    const auto sizes = MeasureTransfer(file, c.bytes.size(), {.gzip = true, .br = true});
    ASSERT_TRUE(sizes) << c.name;
    EXPECT_EQ(sizes->raw, c.bytes.size()) << c.name;
    const std::uint64_t gzip = CommandOutputLength("gzip -9 -n -c <", in, tree.HostPath("o.gz"));
    ASSERT_TRUE(sizes->gzip) << c.name;
    if (c.oneDeflateBlock) {
      EXPECT_EQ(*sizes->gzip, gzip) << c.name;
    } else {
      EXPECT_NEAR(static_cast<double>(*sizes->gzip), static_cast<double>(gzip),
                  static_cast<double>(gzip) / 100)
          << c.name;
    }
    // Given the file by name, brotli sizes its window by the file's length, as
    // MeasureTransfer does by `length`; from standard input it would take the largest.
    EXPECT_EQ(sizes->br, CommandOutputLength("brotli -q 11 -c", in, tree.HostPath("o.br")))
        << c.name;
    EXPECT_EQ(sizes->alreadyCompressed, "") << c.name;
  }
}

TEST(TransferSizesTest, OnlyTheAskedEncodingsAreMeasured) {
  const std::string bytes = MarkupBytes(5000);
  MemoryInputFile gzipFile(bytes);
  const auto gzipOnly = MeasureTransfer(gzipFile, bytes.size(), {.gzip = true});
  ASSERT_TRUE(gzipOnly);
  EXPECT_TRUE(gzipOnly->gzip);
  EXPECT_FALSE(gzipOnly->br);
  MemoryInputFile brFile(bytes);
  const auto brOnly = MeasureTransfer(brFile, bytes.size(), {.br = true});
  ASSERT_TRUE(brOnly);
  EXPECT_FALSE(brOnly->gzip);
  EXPECT_TRUE(brOnly->br);
  EXPECT_LT(*brOnly->br, bytes.size() / 4);
}

TEST(TransferSizesTest, ReadsInSmallPiecesGiveTheSameSizes) {
  const std::string bytes = "\x89PNG" + MarkupBytes(90000);  // no PNG: the signature is cut
  MemoryInputFile whole(bytes);
  MemoryInputFile pieces(bytes, 3);
  const auto a = MeasureTransfer(whole, bytes.size(), {.gzip = true, .br = true});
  const auto b = MeasureTransfer(pieces, bytes.size(), {.gzip = true, .br = true});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->gzip, b->gzip);
  EXPECT_EQ(a->br, b->br);
  EXPECT_EQ(a->raw, b->raw);
}

TEST(TransferSizesTest, AlreadyCompressedFilesCountAsTheyAre) {
  // The signature arrives one byte a read, as a slow pipe would deliver it.
  const std::string png = "\x89PNG\r\n\x1A\n" + MarkupBytes(4000);
  MemoryInputFile file(png, 1);
  const auto sizes = MeasureTransfer(file, png.size(), {.gzip = true, .br = true});
  ASSERT_TRUE(sizes);
  EXPECT_EQ(sizes->alreadyCompressed, "PNG");
  EXPECT_EQ(sizes->raw, png.size());
  EXPECT_EQ(sizes->gzip, png.size());
  EXPECT_EQ(sizes->br, png.size());
}

TEST(TransferSizesTest, AFailedReadGivesNoSizes) {
  const std::string bytes = MarkupBytes(200000);
  for (const std::size_t failAfter : {std::size_t{0}, std::size_t{10}, std::size_t{150000}}) {
    MemoryInputFile file(bytes, 4096, failAfter);
    EXPECT_FALSE(MeasureTransfer(file, bytes.size(), {.gzip = true, .br = true})) << failAfter;
  }
}

// Long files cost bounded time: one whose first block does not compress counts as sent as
// it is; past the quality-11 limit Brotli is measured at the lower quality, byte for byte
// what the brotli command writes at it; holes are counted, not read.
TEST(TransferSizesTest, LongFilesAreMeasuredWithinBounds) {
  struct Case {
    const char* name;
    std::string bytes;
    bool incompressible;
    int brQuality;  // 0: Brotli not asked for
  };
  const Case cases[] = {
      {"noise past the probe", NoiseBytes(kIncompressibleProbe + 1), true, 11},
      {"noise within the probe", NoiseBytes(kIncompressibleProbe), false, 0},
      {"markup past the probe", MarkupBytes(kIncompressibleProbe + 1), false, 0},
      {"markup past the quality limit", MarkupBytes(kBrotliQuality11Limit + 1), false,
       kLongFileBrotliQuality},
  };
  testsupport::TempTree tree;
  for (const Case& c : cases) {
    MemoryInputFile file(c.bytes);
    const auto sizes =
        MeasureTransfer(file, c.bytes.size(), {.gzip = true, .br = c.brQuality != 0});
    ASSERT_TRUE(sizes) << c.name;
    EXPECT_EQ(sizes->incompressible, c.incompressible) << c.name;
    EXPECT_EQ(sizes->raw, c.bytes.size()) << c.name;
    if (c.incompressible) {
      EXPECT_EQ(sizes->gzip, c.bytes.size()) << c.name;
      EXPECT_EQ(sizes->br, c.bytes.size()) << c.name;
      EXPECT_EQ(file.consumed(), kIncompressibleProbe) << c.name;
      continue;
    }
    EXPECT_NE(*sizes->gzip, c.bytes.size()) << c.name;  // measured, not sent as it is
    if (c.brQuality == 0) continue;
    EXPECT_EQ(sizes->brQuality, c.brQuality) << c.name;
    tree.WriteFile("in", c.bytes);
    EXPECT_EQ(sizes->br, CommandOutputLength("brotli -q " + std::to_string(c.brQuality) + " -c",
                                             tree.HostPath("in"), tree.HostPath("o.br")))
        << c.name;
  }
}

TEST(TransferSizesTest, HolesAreCountedWithoutBeingRead) {
  // A terabyte of hole between two bytes of text: done in moments, its length all there.
  const std::uint64_t terabyte = std::uint64_t{1} << 40;
  StretchedFile huge("<p>", '\0', terabyte, "</p>");
  const auto sizes = MeasureTransfer(huge, huge.size(), {.gzip = true, .br = true});
  ASSERT_TRUE(sizes);
  EXPECT_EQ(sizes->raw, huge.size());
  EXPECT_GT(sizes->holeBytes, terabyte - kIncompressibleProbe);
  EXPECT_EQ(sizes->brQuality, kLongFileBrotliQuality);
  // On disk, against the commands that read the zeros: gzip's count within 2%, Brotli's
  // within a few hundred bytes of its few hundred.
  testsupport::TempTree tree;
  const std::string text = MarkupBytes(300000);
  tree.WriteFile("sparse", text);
  const std::string path = tree.HostPath("sparse");
  ASSERT_EQ(truncate(path.c_str(), 64 << 20), 0);
  const std::unique_ptr<fs::LinuxFileSystem> fileSystem = testsupport::MakeFileSystem(tree);
  scan::EntryRecord record;
  record.state = scan::EntryState::Found;
  record.drivePath = "C:\\sparse";
  record.length = 64 << 20;
  const EntryTransfer sent = MeasureEntryTransfer(*fileSystem, record, {.gzip = true, .br = true});
  ASSERT_TRUE(sent.readable);
  EXPECT_GT(sent.sizes.holeBytes, 0u);
  const double gzip =
      static_cast<double>(CommandOutputLength("gzip -9 -n -c <", path, tree.HostPath("o.gz")));
  EXPECT_NEAR(static_cast<double>(*sent.sizes.gzip), gzip, gzip / 50);
  const double br =
      static_cast<double>(CommandOutputLength("brotli -q 5 -c", path, tree.HostPath("o.br")));
  EXPECT_NEAR(static_cast<double>(*sent.sizes.br), br, 400);
}

// A file is compressed once per run: under each of the paths that lead to it (here a hard
// link and spellings that the search matches), and when many threads reach it at the same
// moment, which all wait for the one measurement.
TEST(TransferSizesTest, AFileIsMeasuredOncePerRun) {
  testsupport::TempTree tree;
  tree.WriteFile("site/lib/app.js", MarkupBytes(100000));
  ASSERT_EQ(link(tree.HostPath("site/lib/app.js").c_str(), tree.HostPath("site/copy.js").c_str()),
            0);
  const std::unique_ptr<fs::LinuxFileSystem> fileSystem = testsupport::MakeFileSystem(tree);
  TransferMemo memo;
  std::optional<std::uint64_t> first;
  for (const char* path : {"C:\\site\\lib\\app.js", "C:\\SITE\\LIB\\APP.JS",
                           "C:\\site\\lib\\..\\lib\\app.js", "C:\\site\\copy.js"}) {
    scan::EntryRecord record;
    record.state = scan::EntryState::Found;
    record.drivePath = path;
    record.length = 100000;
    const EntryTransfer sent =
        MeasureEntryTransfer(*fileSystem, record, {.gzip = true, .br = true}, {&memo, nullptr});
    ASSERT_TRUE(sent.readable) << path;
    if (!first) first = sent.sizes.br;
    EXPECT_EQ(sent.sizes.br, first) << path;
  }
  EXPECT_EQ(memo.measured(), 1u);

  TransferMemo shared;
  std::atomic<int> measures{0};
  std::vector<std::thread> threads;
  std::vector<std::optional<TransferSizes>> seen(12);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      seen[i] = shared.SizesOf(fs::FileIdentity{1, 2, 3, 4, 5}, {.gzip = true}, [&] {
        ++measures;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return std::optional<TransferSizes>(TransferSizes{3, 7, std::nullopt, {}});
      });
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(measures.load(), 1);
  for (const auto& sizes : seen) EXPECT_EQ(sizes->gzip, 7u);
}

}  // namespace
}  // namespace pagetally::transfer
