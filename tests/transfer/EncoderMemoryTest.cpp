// SPDX-License-Identifier: MIT
// The encoders within a memory budget and under a limit on the address space: out of
// memory is an answer about the file, never the end of the process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "scan/MemoryBudget.h"
#include "tests/support/InputFiles.h"
#include "tests/support/TempTree.h"
#include "transfer/EntryTransfer.h"
#include "transfer/SizeCounters.h"
#include "transfer/TransferSizes.h"

namespace pagetally::transfer {
namespace {

using testsupport::MemoryInputFile;

// A script's worth of lines that compress, as Brotli at quality 11 works hardest on.
std::string ScriptBytes(std::size_t size) {
  std::string bytes;
  for (std::uint64_t i = 0; bytes.size() < size; ++i) {
    bytes +=
        "var v" + std::to_string(i * 7919 % 100003) + " = f(" + std::to_string(i % 97) + ");\n";
  }
  bytes.resize(size);
  return bytes;
}

#if PAGETALLY_WITH_BROTLI
TEST(EncoderMemoryTest, BrotliPastItsHoldStopsOutOfMemoryAndGivesAllBack) {
  const std::string bytes = ScriptBytes(std::size_t{1} << 20);
  // Room for the encoder's creation and little more; then enough for the whole run.
  for (const std::uint64_t room : {std::uint64_t{64} << 10, std::uint64_t{4} << 20}) {
    scan::MemoryBudget budget(room);
    {
      scan::MemoryBudget::Hold hold = budget.TryTake(0);
      BrotliCounter counter(bytes.size(), 11, &hold);
      const bool added = counter.Add(bytes.data(), bytes.size());
      EXPECT_FALSE(added && counter.Finish()) << room;
      EXPECT_TRUE(counter.outOfMemory()) << room;
      EXPECT_FALSE(counter.Add("x", 1));  // the encoder is gone for good
    }
    EXPECT_EQ(budget.held(), 0u) << room;
  }
  scan::MemoryBudget enough(std::uint64_t{256} << 20);
  scan::MemoryBudget::Hold hold = enough.TryTake(0);
  BrotliCounter held(bytes.size(), 11, &hold);
  BrotliCounter free(bytes.size(), 11);
  ASSERT_TRUE(held.Add(bytes.data(), bytes.size()) && free.Add(bytes.data(), bytes.size()));
  EXPECT_EQ(held.Finish(), free.Finish());
  EXPECT_FALSE(held.outOfMemory());
  EXPECT_GT(hold.bytes(), std::uint64_t{4} << 20);  // what the encoder held, counted
}

// What a measurement takes before it starts covers what the encoder then allocates, so
// that encoders beside each other do not run out for want of a better guess, and is not
// far above it, so that encoders that would fit beside each other do not wait. The
// lengths lie on both sides of the window's steps and of the block whose matches are kept.
TEST(EncoderMemoryTest, TheEstimateCoversTheEncodersAllocationsClosely) {
  struct Case {
    std::size_t length;
    int quality;
  };
  const Case cases[] = {{1000, 11},    {24'000, 11},  {100'000, 11}, {230'000, 11},
                        {270'000, 11}, {1 << 20, 11}, {1 << 20, 5},  {5 << 20, 5}};
  for (const Case& c : cases) {
    const std::string bytes = ScriptBytes(c.length);
    // A hold that grows as the encoder allocates ends at its peak.
    scan::MemoryBudget roomy(std::uint64_t{1} << 30);
    scan::MemoryBudget::Hold hold = roomy.TryTake(0);
    BrotliCounter counter(bytes.size(), c.quality, &hold);
    ASSERT_TRUE(counter.Add(bytes.data(), bytes.size()) && counter.Finish())
        << c.length << " at " << c.quality;
    const std::uint64_t estimate = EncoderMemory(c.length, false, c.quality);
    EXPECT_LE(hold.bytes(), estimate) << c.length << " at " << c.quality;
    EXPECT_LE(estimate, hold.bytes() * 3 / 2 + (std::uint64_t{1} << 20))
        << c.length << " at " << c.quality;
  }
}

// A measurement out of memory counts the file as sent as it is and says so; a run's
// measurement of an entry tries once more alone, with all the budget, and gets the size.
TEST(EncoderMemoryTest, MeasurementsOutOfMemoryAreMarkedOrMadeAlone) {
  const std::string bytes = ScriptBytes(std::size_t{1} << 20);
  scan::MemoryBudget small(std::uint64_t{8} << 20);
  MemoryInputFile file(bytes);
  const auto marked = MeasureTransfer(file, bytes.size(), {.gzip = true, .br = true}, &small);
  ASSERT_TRUE(marked);
  EXPECT_TRUE(marked->outOfMemory);
  EXPECT_EQ(marked->raw, bytes.size());
  EXPECT_EQ(marked->gzip, bytes.size());
  EXPECT_EQ(marked->br, bytes.size());
  EXPECT_EQ(small.held(), 0u);

  MemoryInputFile again(bytes);
  const auto free = MeasureTransfer(again, bytes.size(), {.gzip = true, .br = true});
  ASSERT_TRUE(free && !free->outOfMemory);
  EXPECT_LT(*free->br, bytes.size() / 4);

  testsupport::TempTree tree;
  tree.WriteFile("app.js", bytes);
  const auto fileSystem = testsupport::MakeFileSystem(tree);
  scan::EntryRecord record;
  record.state = scan::EntryState::Found;
  record.drivePath = "C:\\app.js";
  record.length = bytes.size();
  const EntryTransfer alone =
      MeasureEntryTransfer(*fileSystem, record, {.gzip = true, .br = true}, {nullptr, &small});
  EXPECT_TRUE(alone.readable);
  EXPECT_FALSE(alone.sizes.outOfMemory);
  EXPECT_EQ(alone.sizes.br, free->br);
  EXPECT_EQ(alone.sizes.gzip, free->gzip);
}

// Under a limit on the address space the allocation itself fails inside the encoder, which
// has no way to say so: the process goes on, the file marked. In a child, so that the limit
// binds only there.
TEST(EncoderMemoryTest, BrotliUnderAnAddressSpaceLimitDoesNotEndTheProcess) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory needs more address space than the limit";
#endif
  const std::string bytes = ScriptBytes(std::size_t{4} << 20);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    // 24 MiB above what the process maps now: far below the 60 MiB that quality 11 takes.
    const rlim_t limit = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + (24u << 20);
    const rlimit address{limit, limit};
    if (setrlimit(RLIMIT_AS, &address) != 0) _exit(4);
    MemoryInputFile file(bytes);
    const auto sizes = MeasureTransfer(file, bytes.size(), {.br = true});
    _exit(!sizes ? 3 : sizes->outOfMemory && sizes->br == bytes.size() ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);  // 1 is the encoder's own exit
}
#endif

}  // namespace
}  // namespace pagetally::transfer
