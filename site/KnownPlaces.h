// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagetally::site {

// The places in the site's file table that one worker was given, by host path, so that it
// asks the shared table about once per file. Every found entry of every page looks here,
// so the keys sit in one flat array of slots beside their hashes, and their texts in one
// buffer: a look costs a line of the slots and one of the texts, where a map of nodes
// costs a bucket, a node and the key's own block.
class KnownPlaces {
 public:
  // At most `most` places are kept; past that, Note keeps nothing more.
  explicit KnownPlaces(std::size_t most) : most_(most) {}

  std::optional<std::uint32_t> Find(std::string_view hostPath) const;
  void Note(std::string_view hostPath, std::uint32_t place);
  std::size_t size() const { return count_; }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t start = 0;  // of the key in texts_
    std::uint32_t length = 0;
    std::uint32_t place = 0;
    bool used = false;
  };
  static std::uint64_t HashOf(std::string_view text);
  // The slot that holds `hostPath`, or the free one where it would go.
  std::size_t SlotOf(std::string_view hostPath, std::uint64_t hash) const;
  void Grow();

  const std::size_t most_;
  std::vector<Slot> slots_;  // a power of two of them, at most five eighths used
  std::string texts_;
  std::size_t count_ = 0;
};

}  // namespace pagetally::site
