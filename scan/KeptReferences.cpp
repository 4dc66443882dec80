// SPDX-License-Identifier: MIT
#include "scan/KeptReferences.h"

#include <functional>

namespace pagetally::scan {

// Replays a kept reading into a sink, and hashes ReadingOf keys. The sink gets views into bytes,
// which hold only while bytes stays unchanged.
void KeptReferences::GiveTo(ReferenceSink& sink) const {
  const std::string_view all = bytes;
  const bool wantsPositions = sink.WantsLineNumbers();
  std::size_t begin = 0;
  for (const Reference& each : references) {
    scan::Reference reference;
    // With textEnd 5 and writtenEnd 8, the first text is bytes 0 to 4, written is 5 to 7, and the
    // next text starts at 8.
    reference.text = all.substr(begin, each.textEnd - begin);
    reference.written = all.substr(each.textEnd, each.writtenEnd - each.textEnd);
    reference.rule = each.rule;
    reference.external = each.external;
    reference.link = each.link;
    if (wantsPositions) {
      reference.line = each.line;
      reference.column = each.column;
    }
    sink.OnReference(reference);
    begin = each.writtenEnd;
  }
}

std::size_t ReadingHash::operator()(const ReadingOf& key) const {
  const fs::FileIdentity& id = key.identity;
  std::size_t hash = std::hash<std::uint64_t>{}(id.inode);
  for (const std::uint64_t part : {id.device, id.size, static_cast<std::uint64_t>(id.changeSeconds),
                                   static_cast<std::uint64_t>(id.changeNanoseconds), key.reading}) {
    // Mixing in the hash so far makes the order of the parts count, which a plain XOR would not.
    hash ^= std::hash<std::uint64_t>{}(part) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
  }
  return hash;
}

}  // namespace pagetally::scan
