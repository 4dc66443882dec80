// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <utility>

namespace pagetally::scan {

// Bytes that the threads of one run may hold at the same time for their large working
// memory (compressors' windows, per-scan tables, kept references), so that the run's
// memory has one bound whatever the number of workers.
//
// Two ways to take: Take waits until the bytes are free, for work that cannot go on
// without them; it is called holding nothing else, so that holders never wait on each
// other. TryTake and Hold::TryGrow take only what is free now, for memory that may be done
// without (a cache; a table whose scan can run again alone). Kept bytes (Keep) stay for the
// whole run and are at most half of the budget, so that a waiting Take always finds room
// once the others are done; a need larger than what remains is cut to it, so that it runs
// alone rather than never.
class MemoryBudget {
 public:
  explicit MemoryBudget(std::uint64_t bytes) : limit_(bytes) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // Bytes held until it goes, or until Release.
  class Hold {
   public:
    Hold() = default;
    Hold(Hold&& other) noexcept
        : budget_(std::exchange(other.budget_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}
    Hold& operator=(Hold&& other) noexcept {
      if (this != &other) {
        Release();
        budget_ = std::exchange(other.budget_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
      }
      return *this;
    }
    ~Hold() { Release(); }

    // Takes `more` bytes besides, if they are free now and would leave `spare` free.
    bool TryGrow(std::uint64_t more, std::uint64_t spare = 0);
    // Gives `fewer` of the bytes back (at most all of them).
    void Shrink(std::uint64_t fewer);
    void Release();
    // Takes over what `other` holds in the same budget.
    void Absorb(Hold&& other);
    std::uint64_t bytes() const { return bytes_; }
    MemoryBudget* budget() const { return budget_; }

   private:
    friend class MemoryBudget;
    Hold(MemoryBudget* budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {}
    MemoryBudget* budget_ = nullptr;
    std::uint64_t bytes_ = 0;
  };

  // Waits until `bytes` can be held (at most what kept bytes leave), then holds them.
  Hold Take(std::uint64_t bytes);
  // Holds `bytes` if they are free now; else nothing is held. Either way the hold belongs
  // to this budget and may grow.
  Hold TryTake(std::uint64_t bytes);
  // Takes `bytes` for the rest of the run, if they are free now and the kept bytes stay
  // within half of the budget.
  bool TryKeep(std::uint64_t bytes);

  std::uint64_t limit() const { return limit_; }
  // What memory that can be done without (a cache) leaves free, for the tables that
  // cannot: a quarter of the budget.
  std::uint64_t CacheSpare() const { return limit_ / 4; }
  // The most that was ever held at once, kept bytes included.
  std::uint64_t peak() const;
  std::uint64_t held() const;

 private:
  bool TryAdd(std::uint64_t bytes, std::uint64_t spare = 0);
  void Give(std::uint64_t bytes);

  const std::uint64_t limit_;
  mutable std::mutex lock_;
  std::condition_variable freed_;
  std::uint64_t held_ = 0;
  std::uint64_t kept_ = 0;  // of held_, for the whole run
  std::uint64_t peak_ = 0;
};

// Thrown by work that could not have, without waiting, memory that it cannot do without.
// Its caller gives back what it holds and runs the work again, alone if need be, with the
// memory taken beforehand by Take.
class OverBudget : public std::exception {
 public:
  // A turned-away table that cannot grow: the work needs the table's largest size.
  OverBudget() = default;
  // A file's reading that needs `bytes` held while it runs.
  explicit OverBudget(std::uint64_t bytes) : bytes_(bytes) {}
  // The references that a scan keeps whole past the longest path: the work needs their
  // most (kLongReferenceBytes).
  static OverBudget LongReferences() {
    OverBudget over;
    over.longReferences_ = true;
    return over;
  }
  const char* what() const noexcept override { return "over the run's memory budget"; }
  std::uint64_t bytes() const { return bytes_; }
  bool longReferences() const { return longReferences_; }

 private:
  std::uint64_t bytes_ = 0;
  bool longReferences_ = false;
};

}  // namespace pagetally::scan
