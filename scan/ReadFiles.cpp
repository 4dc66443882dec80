// SPDX-License-Identifier: MIT
#include "scan/ReadFiles.h"

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "scan/DeclaredCharset.h"

namespace pagetally::scan {

// Passes each reference on and keeps a copy while the budget lasts.
class ReadFiles::Recorder final : public ReferenceSink {
 public:
  Recorder(ReferenceSink& next, std::size_t room)
      : next_(next), room_(room), positions_(next.WantsLineNumbers()) {
    kept_.positions = positions_;
  }
  void OnReference(const Reference& reference) override {
    next_.OnReference(reference);
    Keep(reference);
  }
  bool WantsLineNumbers() const override { return positions_; }
  bool full() const { return full_; }
  std::size_t used() const { return used_; }
  Kept Take() { return std::move(kept_); }

 private:
  void Keep(const Reference& reference) {
    if (full_) return;
    const std::size_t cost =
        reference.text.size() + reference.written.size() + sizeof(KeptReference);
    if (cost > room_ - used_) {
      full_ = true;
      kept_ = {};
      return;
    }
    used_ += cost;
    KeptReference kept;
    kept_.bytes.append(reference.text);
    kept.textEnd = kept_.bytes.size();
    kept_.bytes.append(reference.written);
    kept.writtenEnd = kept_.bytes.size();
    kept.rule = reference.rule;
    kept.line = reference.line;
    kept.column = reference.column;
    kept.external = reference.external;
    kept.link = reference.link;
    kept_.references.push_back(kept);
  }

  ReferenceSink& next_;
  std::size_t room_;
  bool positions_;
  std::size_t used_ = 0;
  bool full_ = false;
  Kept kept_;
};

std::size_t ReadFiles::KeyHash::operator()(const Key& key) const {
  const fs::FileIdentity& id = key.identity;
  std::size_t hash = std::hash<std::uint64_t>{}(id.inode);
  for (const std::uint64_t part : {id.device, id.size, static_cast<std::uint64_t>(id.changeSeconds),
                                   static_cast<std::uint64_t>(id.changeNanoseconds),
                                   static_cast<std::uint64_t>(key.reading)}) {
    hash ^= std::hash<std::uint64_t>{}(part) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
  }
  return hash;
}

std::string ReadFiles::Read(fs::InputFile& file, const ScannedFile& scanned,
                            ReferenceScanner& scanner, ReferenceSink& sink) {
  const std::optional<fs::FileIdentity> before = file.IdentityAtOpen();
  const int reading = scanner.ReadingKey(scanned);
  if (before) {
    const auto found = kept_.find(Key{*before, reading});
    // Kept without their positions, the references are no use to a sink that wants them.
    if (found != kept_.end() && (!sink.WantsLineNumbers() || found->second.positions)) {
      const Kept& kept = found->second;
      const std::string_view bytes = kept.bytes;
      std::size_t begin = 0;
      for (const KeptReference& each : kept.references) {
        Reference reference;
        reference.text = bytes.substr(begin, each.textEnd - begin);
        reference.written = bytes.substr(each.textEnd, each.writtenEnd - each.textEnd);
        reference.rule = each.rule;
        reference.external = each.external;
        reference.link = each.link;
        if (sink.WantsLineNumbers()) {
          reference.line = each.line;
          reference.column = each.column;
        }
        sink.OnReference(reference);
        begin = each.writtenEnd;
      }
      return kept.declaredCharset;
    }
  }
  HeadRecordingFile recording(file);
  Recorder recorder(sink, before ? budget_ - used_ : 0);
  const bool whole = scanner.Scan(recording, scanned, recorder);
  std::string declared = DeclaredCharset(recording.head());
  if (before && whole && !recorder.full() && file.Identity() == before) {
    used_ += recorder.used();
    Kept kept = recorder.Take();
    kept.declaredCharset = declared;
    kept_.insert_or_assign(Key{*before, reading}, std::move(kept));
  }
  return declared;
}

void ReadFiles::Clear() {
  kept_.clear();
  used_ = 0;
}

}  // namespace pagetally::scan
