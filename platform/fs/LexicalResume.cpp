// SPDX-License-Identifier: MIT
#include "platform/fs/LexicalResume.h"

#include <algorithm>
#include <cstring>

#include "platform/fs/DrivePath.h"

namespace pagetally::fs {

namespace {

// The length of the longest common prefix, found by memcmp over halves rather than byte by
// byte: the texts share most of their bytes, and are long.
std::size_t SharedPrefix(std::string_view a, std::string_view b) {
  std::size_t hi = std::min(a.size(), b.size());
  if (std::memcmp(a.data(), b.data(), hi) == 0) return hi;
  std::size_t lo = 0;  // [0, lo) is shared, the first difference lies in [lo, hi)
  constexpr std::size_t kByteByByte = 64;
  while (hi - lo > kByteByByte) {
    const std::size_t mid = lo + (hi - lo) / 2;
    // Bytes before lo are already known equal, so each round compares only [lo, mid) and no byte
    // is compared again once it has matched.
    if (std::memcmp(a.data() + lo, b.data() + lo, mid - lo) == 0) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  while (lo < hi && a[lo] == b[lo]) ++lo;
  return lo;
}

}  // namespace

std::size_t LexicalResume::Resolve(std::string_view relative, std::vector<std::string_view>& kept) {
  kept.clear();
  Slot* slot = nullptr;
  std::size_t shared = 0;
  for (Slot& candidate : slots_) {
    if (candidate.used == 0) continue;
    const std::size_t length = SharedPrefix(candidate.text, relative);
    // Strictly greater, so a text that shares nothing leaves slot null, and of equal matches the
    // first is kept.
    if (length > shared) {
      shared = length;
      slot = &candidate;
    }
  }
  std::int32_t top = -1;
  std::uint32_t below = 0;
  std::size_t start = 0;
  // The last component start within the shared bytes: everything before it was walked.
  const Mark* resumed = nullptr;
  if (slot != nullptr) {
    // The last mark at or before the shared length. After "ab\cd", the text "ab\ce" shares 4
    // bytes; the marks are at 0 and 3, so the walk resumes at 3 and reads "ce" whole.
    const auto after = std::upper_bound(slot->marks.begin(), slot->marks.end(), shared,
                                        [](std::size_t at, const Mark& m) { return at < m.at; });
    if (after != slot->marks.begin()) resumed = &*(after - 1);
  }
  if (resumed != nullptr) {
    // Copied because the resize below drops this mark too; the walk pushes it again when it
    // reaches the same component.
    const Mark mark = *resumed;
    slot->marks.resize(static_cast<std::size_t>(resumed - slot->marks.data()));
    slot->nodes.resize(mark.nodes);
    slot->text.resize(mark.at);
    top = mark.top;
    below = mark.below;
    start = mark.at;
  } else {
    // A slot not yet filled has used == 0 and so is taken before the least recently used one.
    slot = &*std::min_element(slots_.begin(), slots_.end(),
                              [](const Slot& a, const Slot& b) { return a.used < b.used; });
    slot->text.clear();
    slot->nodes.clear();
    slot->marks.clear();
  }
  slot->used = ++clock_;
  slot->text.append(relative.substr(start));

  ForEachComponent(relative.substr(start), [&](std::string_view component) {
    const auto at = static_cast<std::uint32_t>(component.data() - relative.data());
    // Taken before the component is applied, so that resuming here walks it afresh.
    slot->marks.push_back({at, top, below, static_cast<std::uint32_t>(slot->nodes.size())});
    if (component == "..") {
      if (top >= 0) {
        // The node left behind stays in the vector, since earlier marks refer to nodes by index.
        // "a\..\b" holds nodes for a and b, both with parent -1, and only b is reached from top.
        top = slot->nodes[static_cast<std::size_t>(top)].parent;
      } else {
        ++below;
      }
    } else if (component != ".") {
      slot->nodes.push_back({at, static_cast<std::uint32_t>(component.size()), top});
      top = static_cast<std::int32_t>(slot->nodes.size() - 1);
    }
  });
  // Parents lead from the last component to the first, hence the reversal after the loop.
  for (std::int32_t node = top; node >= 0;
       node = slot->nodes[static_cast<std::size_t>(node)].parent) {
    const Node& part = slot->nodes[static_cast<std::size_t>(node)];
    kept.push_back(relative.substr(part.from, part.size));
  }
  std::reverse(kept.begin(), kept.end());
  return below;
}

std::size_t LexicalResume::bytes() const {
  std::size_t total = 0;
  for (const Slot& slot : slots_) {
    // Capacities rather than sizes, because a reused slot keeps its allocations when it is cut
    // back.
    total += slot.text.capacity() + slot.nodes.capacity() * sizeof(Node) +
             slot.marks.capacity() * sizeof(Mark);
  }
  return total;
}

}  // namespace pagetally::fs
