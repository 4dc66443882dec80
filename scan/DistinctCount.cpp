// SPDX-License-Identifier: MIT
#include "scan/DistinctCount.h"

#include <utility>

namespace pagetally::scan {
namespace {

constexpr std::size_t kFirstSlots = 1024;

// Spreads the bits of a fingerprint that may be a weak hash over the slot index.
std::uint64_t Mix(std::uint64_t value) {
  value ^= value >> 33;
  value *= 0xff51afd7ed558ccdULL;
  value ^= value >> 33;
  return value;
}

}  // namespace

void DistinctCount::Add(std::uint64_t fingerprint) {
  if (exceeded_) return;
  if (limit_ == 0) {
    exceeded_ = true;
    return;
  }
  if (fingerprint == 0) {
    if (haveZero_) return;
    if (count_ == limit_) {
      exceeded_ = true;
      return;
    }
    haveZero_ = true;
    ++count_;
    return;
  }
  // Half full at most, so that a probe stays short and always ends at an empty slot; at
  // the limit the table has its final size.
  if (count_ < limit_ && 2 * (count_ + 1) > slots_.size()) Grow();
  if (slots_.empty()) {  // the limit was reached by the fingerprint 0 alone
    exceeded_ = true;
    return;
  }
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = Mix(fingerprint) & mask;
  while (slots_[slot] != 0) {
    if (slots_[slot] == fingerprint) return;
    slot = (slot + 1) & mask;
  }
  if (count_ == limit_) {
    exceeded_ = true;
    return;
  }
  slots_[slot] = fingerprint;
  ++count_;
}

void DistinctCount::ShareMemory(MemoryBudget* budget, bool prepaid) {
  held_ = budget != nullptr ? budget->TryTake(0) : MemoryBudget::Hold();
  prepaid_ = prepaid;
  if (budget != nullptr && !prepaid) held_.TryGrow(slots_.size() * sizeof(std::uint64_t));
}

std::uint64_t DistinctCount::MostBytes(std::size_t limit) {
  std::uint64_t slots = kFirstSlots;
  while (slots < 2 * static_cast<std::uint64_t>(limit)) slots *= 2;
  return (slots + slots / 2) * sizeof(std::uint64_t);
}

void DistinctCount::Grow() {
  const std::size_t size = slots_.empty() ? kFirstSlots : 2 * slots_.size();
  const bool charged = held_.budget() != nullptr && !prepaid_;
  if (charged && !held_.TryGrow(size * sizeof(std::uint64_t))) throw OverBudget();
  std::vector<std::uint64_t> old = std::exchange(slots_, std::vector<std::uint64_t>(size, 0));
  const std::size_t mask = slots_.size() - 1;
  for (const std::uint64_t fingerprint : old) {
    if (fingerprint == 0) continue;
    std::size_t slot = Mix(fingerprint) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = fingerprint;
  }
  const std::size_t oldBytes = old.size() * sizeof(std::uint64_t);
  old = {};
  if (charged) held_.Shrink(oldBytes);
}

void DistinctCount::Clear() {
  slots_ = {};
  held_.Release();
  haveZero_ = false;
  count_ = 0;
  exceeded_ = false;
}

}  // namespace pagetally::scan
