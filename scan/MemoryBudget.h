// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace pagetally::scan {

// Bytes that the threads of one run may hold at the same time for their large working
// memory (compressors' windows, per-scan tables), so that the run's memory has one bound
// whatever the number of workers. A thread takes what it needs before it allocates and
// waits while others hold too much; a need larger than the whole budget is cut to it,
// so that it runs alone rather than never.
class MemoryBudget {
 public:
  explicit MemoryBudget(std::uint64_t bytes) : limit_(bytes) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // Bytes held until it goes.
  class Hold {
   public:
    Hold() = default;
    Hold(Hold&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) {
      other.budget_ = nullptr;
    }
    Hold& operator=(Hold&&) = delete;
    ~Hold() {
      if (budget_) budget_->Give(bytes_);
    }

   private:
    friend class MemoryBudget;
    Hold(MemoryBudget* budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {}
    MemoryBudget* budget_ = nullptr;
    std::uint64_t bytes_ = 0;
  };

  // Waits until `bytes` can be held (at most the whole budget), then holds them.
  Hold Take(std::uint64_t bytes);

  std::uint64_t limit() const { return limit_; }
  // The most that was ever held at once.
  std::uint64_t peak() const;

 private:
  void Give(std::uint64_t bytes);

  const std::uint64_t limit_;
  mutable std::mutex lock_;
  std::condition_variable freed_;
  std::uint64_t held_ = 0;
  std::uint64_t peak_ = 0;
};

}  // namespace pagetally::scan
