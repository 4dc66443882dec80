// SPDX-License-Identifier: MIT
#include "cli/WorkerRoom.h"

#include <gtest/gtest.h>

namespace pagetally::cli {
namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

TEST(WorkerRoom, TakesTheWorkersAndWorkingMemoryThatTheRoomHolds) {
  const WorkerCosts costs{24 * kMiB, 10 * kMiB, 16 * kMiB};
  struct Case {
    unsigned wanted;
    std::optional<std::uint64_t> room;
    unsigned workers;
    std::uint64_t budget;
  };
  for (const Case& c : {
           Case{15, std::nullopt, 15, 160 * kMiB},  // no limit: as asked
           Case{0, std::nullopt, 1, 160 * kMiB},    // at least one
           Case{15, 0, 1, 16 * kMiB},               // no room at all: one, least memory
           Case{15, 39 * kMiB, 1, 16 * kMiB},       // short of the first worker's need
           Case{15, 40 * kMiB, 1, 16 * kMiB},
           Case{15, 49 * kMiB, 1, 25 * kMiB},  // short of a second: the first's memory
           Case{15, 50 * kMiB, 2, 16 * kMiB}, Case{15, 69 * kMiB, 3, 25 * kMiB},
           Case{15, 1024 * kMiB, 15, 160 * kMiB},  // room for all: the full budget
           Case{4, 100 * kMiB, 4, 46 * kMiB},      // fewer asked than fit
       }) {
    const WorkerRoom fit = FitWorkers(c.wanted, 160 * kMiB, c.room, costs);
    const std::string at = c.room ? std::to_string(*c.room / kMiB) + " MiB" : "no limit";
    EXPECT_EQ(fit.workers, c.workers) << at;
    EXPECT_EQ(fit.budget, c.budget) << at;
  }
}

}  // namespace
}  // namespace pagetally::cli
