// SPDX-License-Identifier: MIT
#include "scan/EntryIndex.h"

#include <algorithm>

#include "platform/fs/TextHash.h"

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
  // The hash of the edges counts their length, not the text's. Texts that share their
  // edges (the references of one undelimited run) differ in length, which must reach the
  // low bits that pick the bucket.
  std::uint64_t key = fs::HashText(std::string_view(edges.data(), kept)) ^
                      (std::uint64_t{size} * 0x9e3779b97f4a7c15ULL);
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return key;
}

void EntryIndex::Clear() {
  for (const std::uint16_t bucket : filled_) slots_[bucket] = 0;
  filled_.clear();
}

int EntryIndex::SlotOf(std::string_view head, std::string_view tail, std::size_t* free) const {
  const std::uint64_t key = KeyOf(head, tail);
  std::size_t bucket = key & (kBuckets - 1);
  for (; slots_[bucket] != 0; bucket = (bucket + 1) & (kBuckets - 1)) {
    if (keys_[bucket] == key && EqualsJoined(entries_[slots_[bucket]], head, tail)) {
      return slots_[bucket];
    }
  }
  if (free != nullptr) *free = bucket;
  return 0;
}

void EntryIndex::Add(int slot) {
  std::size_t bucket = KeyOf(std::string_view(), entries_[slot]) & (kBuckets - 1);
  while (slots_[bucket] != 0) bucket = (bucket + 1) & (kBuckets - 1);
  AddAt(bucket, slot);
}

void EntryIndex::AddAt(std::size_t free, int slot) {
  slots_[free] = static_cast<std::uint16_t>(slot);
  // Only the ends are read: cheaper than carrying the key from Contains.
  keys_[free] = KeyOf(std::string_view(), entries_[slot]);
  filled_.push_back(static_cast<std::uint16_t>(free));
}

}  // namespace pagetally::scan
