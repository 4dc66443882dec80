// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pagetally::scan {

// The duplicate test of a work list: whether a text equals one of the entries indexed so
// far. An open-addressed table of slot numbers into the list, emptied bucket by bucket, so
// that a site's pages, scanned one after another by one scan, cost neither an allocation
// per entry nor a pass over the whole table per page.
class EntryIndex {
 public:
  // Slots 1..kSlots of `entries` may be indexed; the texts must not change meanwhile.
  static constexpr std::size_t kSlots = 1000;
  explicit EntryIndex(const std::string* entries) : entries_(entries) {}

  void Clear();
  bool Contains(std::string_view text) const { return SlotOf(text) != 0; }
  // The slot of the indexed entry that equals `text`, 0 when there is none.
  int SlotOf(std::string_view text) const;
  // Adds the entry in `slot`, which Contains does not find yet.
  void Add(int slot);

 private:
  // A power of two, at least twice kSlots: probes stay short.
  static constexpr std::size_t kBuckets = 2048;
  static_assert(kBuckets >= 2 * kSlots && (kBuckets & (kBuckets - 1)) == 0);

  static std::size_t BucketOf(std::string_view text) {
    return std::hash<std::string_view>{}(text) & (kBuckets - 1);
  }

  const std::string* entries_;
  std::array<std::uint16_t, kBuckets> slots_{};  // 0 where empty
  std::vector<std::uint16_t> filled_;            // the buckets that Clear empties
};

}  // namespace pagetally::scan
