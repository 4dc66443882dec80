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
//
// A text is keyed by its length and its first and last kEdge bytes only: a run of tokens
// without a delimiter hands over millions of references kilobytes long, and hashing each
// whole cost more than all the rest of the scan. Texts are compared whole only where the
// keys are equal.
class EntryIndex {
 public:
  // Slots 1..kSlots of `entries` may be indexed; the texts must not change meanwhile.
  static constexpr std::size_t kSlots = 1000;
  explicit EntryIndex(const std::string* entries) : entries_(entries) {}

  void Clear();
  // Whether `text` is indexed; when not, `*free` (if given) is where AddAt puts it.
  bool Contains(std::string_view text, std::size_t* free = nullptr) const {
    return SlotOf(text, free) != 0;
  }
  // The same for the text `head` followed by `tail`, without joining them.
  bool Contains(std::string_view head, std::string_view tail, std::size_t* free) const {
    return SlotOf(head, tail, free) != 0;
  }
  // The slot of the indexed entry that equals `text`, 0 when there is none; then `*free`
  // (if given) is where AddAt puts it.
  int SlotOf(std::string_view text, std::size_t* free = nullptr) const {
    return SlotOf(std::string_view(), text, free);
  }
  int SlotOf(std::string_view head, std::string_view tail, std::size_t* free = nullptr) const;
  // Adds the entry in `slot`, which Contains does not find yet.
  void Add(int slot);
  // The same at `free`, which Contains gave for that entry's text with nothing added since.
  void AddAt(std::size_t free, int slot);

  // Bytes at each end of a text that its key reads.
  static constexpr std::size_t kEdge = 32;
  // The key of the text `head` followed by `tail`.
  static std::uint64_t KeyOf(std::string_view head, std::string_view tail);

 private:
  // A power of two, at least twice kSlots: probes stay short.
  static constexpr std::size_t kBuckets = 2048;
  static_assert(kBuckets >= 2 * kSlots && (kBuckets & (kBuckets - 1)) == 0);

  const std::string* entries_;
  std::array<std::uint16_t, kBuckets> slots_{};  // 0 where empty
  std::array<std::uint64_t, kBuckets> keys_{};   // the key of each filled bucket's entry
  std::vector<std::uint16_t> filled_;            // the buckets that Clear empties
};

}  // namespace pagetally::scan
