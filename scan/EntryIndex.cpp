// SPDX-License-Identifier: MIT
#include "scan/EntryIndex.h"

#include <algorithm>
#include <functional>

namespace pagetally::scan {
namespace {

// Copies `count` bytes of the text `head` followed by `tail`, from `at` on, to `out`.
void CopyJoined(std::string_view head, std::string_view tail, std::size_t at, std::size_t count,
                char* out) {
  if (at < head.size()) {
    const std::size_t n = std::min(count, head.size() - at);
    std::copy_n(head.data() + at, n, out);
    out += n;
    count -= n;
    at = 0;
  } else {
    at -= head.size();
  }
  std::copy_n(tail.data() + at, count, out);
}

bool EqualsJoined(const std::string& entry, std::string_view head, std::string_view tail) {
  return entry.size() == head.size() + tail.size() &&
         std::string_view(entry).substr(0, head.size()) == head &&
         std::string_view(entry).substr(head.size()) == tail;
}

}  // namespace

std::uint64_t EntryIndex::KeyOf(std::string_view head, std::string_view tail) {
  const std::size_t size = head.size() + tail.size();
  std::array<char, 2 * kEdge> edges;
  std::size_t kept = 0;
  if (size <= edges.size()) {
    CopyJoined(head, tail, 0, size, edges.data());
    kept = size;
  } else {
    CopyJoined(head, tail, 0, kEdge, edges.data());
    CopyJoined(head, tail, size - kEdge, kEdge, edges.data() + kEdge);
    kept = edges.size();
  }
  const std::uint64_t hash = std::hash<std::string_view>{}(std::string_view(edges.data(), kept));
  return hash ^ (std::uint64_t{size} * 0x9e3779b97f4a7c15ULL);
}

void EntryIndex::Clear() {
  for (const std::uint16_t bucket : filled_) slots_[bucket] = 0;
  filled_.clear();
}

int EntryIndex::SlotOf(std::string_view head, std::string_view tail) const {
  const std::uint64_t key = KeyOf(head, tail);
  for (std::size_t bucket = key & (kBuckets - 1); slots_[bucket] != 0;
       bucket = (bucket + 1) & (kBuckets - 1)) {
    if (keys_[bucket] == key && EqualsJoined(entries_[slots_[bucket]], head, tail)) {
      return slots_[bucket];
    }
  }
  return 0;
}

void EntryIndex::Add(int slot) {
  const std::uint64_t key = KeyOf(std::string_view(), entries_[slot]);
  std::size_t bucket = key & (kBuckets - 1);
  while (slots_[bucket] != 0) bucket = (bucket + 1) & (kBuckets - 1);
  slots_[bucket] = static_cast<std::uint16_t>(slot);
  keys_[bucket] = key;
  filled_.push_back(static_cast<std::uint16_t>(bucket));
}

}  // namespace pagetally::scan
