// SPDX-License-Identifier: MIT
#pragma once

// "." and ".." taken away from long relative texts, resumed where a text begins as one of
// the last few did. A document that climbs ("sub\..\sub\..\...") adds entries that each
// repeat the one before and add a little, up to tens of kilobytes each, and every entry is
// resolved several times: walking all of each text again made a thousand such entries
// cost seconds. The components up to the last separator that a text shares with a
// remembered one are not walked again, so an entry costs a comparison of its bytes and
// the walk of what is new in it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pagetally::fs {

class LexicalResume {
 public:
  // Resolves `relative` as AppendLexically does: its components that survive, in order,
  // go to `kept` as views into `relative`; the result is how many ".." went below the
  // text's own components, each taking one component of the base away (none at a root).
  // `relative` is a path text, far shorter than the 4 GiB that the offsets kept reach.
  std::size_t Resolve(std::string_view relative, std::vector<std::string_view>& kept);

  // About what the remembered texts hold, in bytes.
  std::size_t bytes() const;

 private:
  // One surviving component: its place in the text and the component before it (-1: none).
  struct Node {
    std::uint32_t from;
    std::uint32_t size;
    std::int32_t parent;
  };
  // The walk's state where a component starts: the top node, the ".." that went below the
  // text so far, and the number of nodes made before it.
  struct Mark {
    std::uint32_t at;
    std::int32_t top;
    std::uint32_t below;
    std::uint32_t nodes;
  };
  struct Slot {
    std::string text;
    std::vector<Node> nodes;
    std::vector<Mark> marks;
    std::uint64_t used = 0;
  };

  std::array<Slot, 4> slots_;
  std::uint64_t clock_ = 0;
};

}  // namespace pagetally::fs
