// SPDX-License-Identifier: MIT
#include "scan/ReadFiles.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/fs/SettledIdentity.h"
#include "scan/DeclaredCharset.h"

namespace pagetally::scan {

// Passes each reference on and keeps a copy while the budget lasts.
class ReadFiles::Recorder final : public ReferenceSink {
 public:
  Recorder(ReferenceSink& next, std::size_t room, MemoryBudget* memory)
      : next_(next), room_(room), positions_(next.WantsLineNumbers()) {
    kept_.positions = positions_;
    if (memory != nullptr) held_ = memory->TryTake(0);
  }
  void OnReference(const Reference& reference) override {
    next_.OnReference(reference);
    Keep(reference);
  }
  bool WantsLineNumbers() const override { return positions_; }
  bool full() const { return full_; }
  std::size_t used() const { return used_; }
  KeptReferences Take() { return std::move(kept_); }
  // The memory that the kept references hold in the run's budget, if it is shared.
  MemoryBudget::Hold TakeHeld() { return std::move(held_); }

 private:
  void Keep(const Reference& reference) {
    if (full_) return;
    const std::size_t cost = KeptReferences::CostOf(reference);
    if (cost > room_ - used_ || !Reserve(reference)) {
      full_ = true;
      kept_ = {};
      held_.Release();
      return;
    }
    used_ += cost;
    KeptReferences::Reference kept;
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

  std::uint64_t Spare() const { return held_.budget()->CacheSpare(); }
  // With a shared budget, the kept texts and records grow only by what it has free.
  bool Reserve(const Reference& reference) {
    if (held_.budget() == nullptr) return true;
    const std::size_t bytes = kept_.bytes.size() + reference.text.size() + reference.written.size();
    if (bytes > kept_.bytes.capacity()) {
      const std::size_t grown = std::max(bytes, 2 * kept_.bytes.capacity());
      if (!held_.TryGrow(grown - kept_.bytes.capacity(), Spare())) return false;
      kept_.bytes.reserve(grown);
    }
    std::vector<KeptReferences::Reference>& list = kept_.references;
    if (list.size() == list.capacity()) {
      const std::size_t grown = std::max<std::size_t>(64, 2 * list.capacity());
      if (!held_.TryGrow((grown - list.capacity()) * sizeof(KeptReferences::Reference), Spare())) {
        return false;
      }
      list.reserve(grown);
    }
    return true;
  }

  ReferenceSink& next_;
  std::size_t room_;
  MemoryBudget::Hold held_;
  bool positions_;
  std::size_t used_ = 0;
  bool full_ = false;
  KeptReferences kept_;
};

const KeptReferences* ReadFiles::Known(const fs::FileIdentity& identity, const ScannedFile& scanned,
                                       const ReferenceScanner& scanner,
                                       const ReferenceSink& sink) const {
  const ReadingOf key{identity, scanner.ReadingKey(scanned)};
  // In a site run this scan's own table holds only what the shared one had no room for.
  if (const auto found = kept_.empty() ? kept_.end() : kept_.find(key);
      found != kept_.end() && found->second.Serves(sink)) {
    return &found->second;
  }
  if (shared_ == nullptr) return nullptr;
  const KeptReferences* found = nullptr;
  if ((found = sharedSeen_.Find(key)) == nullptr && (found = shared_->Find(key)) != nullptr) {
    sharedSeen_.Note(key, found);
  }
  return found != nullptr && found->Serves(sink) ? found : nullptr;
}

std::string ReadFiles::Read(fs::InputFile& file, const ScannedFile& scanned,
                            ReferenceScanner& scanner, ReferenceSink& sink, bool share) {
  const std::optional<fs::FileIdentity> before = file.IdentityAtOpen();
  if (before) {
    if (const KeptReferences* kept = Known(*before, scanned, scanner, sink)) {
      kept->GiveTo(sink);
      return kept->declaredCharset;
    }
  }
  // A page's own document is read once by this scan: keeping its references would only
  // copy them (a large page's by the megabyte) to drop them when the scan ends.
  if (!share) {
    HeadRecordingFile recording(file);
    scanner.Scan(recording, scanned, sink);
    return DeclaredCharset(recording.head());
  }
  // The shared table takes what it has room for; past that this scan keeps its own.
  // Another scan of the run may look much later: only a settled file's identity still
  // tells its bytes then.
  SharedReadFiles* const shared = share && before && fs::IsSettled(*before) ? shared_ : nullptr;
  const std::size_t sharedRoom = shared != nullptr ? shared->Room() : 0;
  const std::size_t ownRoom = budget_ - used_;
  HeadRecordingFile recording(file);
  Recorder recorder(sink, before ? std::max(sharedRoom, ownRoom) : 0, memory_);
  const bool whole = scanner.Scan(recording, scanned, recorder);
  std::string declared = DeclaredCharset(recording.head());
  if (before && whole && !recorder.full() && file.Identity() == before) {
    const ReadingOf key{*before, scanner.ReadingKey(scanned)};
    const std::size_t cost = recorder.used();
    KeptReferences kept = recorder.Take();
    kept.declaredCharset = declared;
    if (const KeptReferences* stored =
            shared != nullptr ? shared->Keep(key, std::move(kept), cost) : nullptr) {
      sharedSeen_.Note(key, stored);
    } else if (cost <= ownRoom) {
      used_ += cost;
      ownHeld_.Absorb(recorder.TakeHeld());
      kept_.insert_or_assign(key, std::move(kept));
    }
  }
  return declared;
}

void ReadFiles::Clear() {
  kept_.clear();
  used_ = 0;
  ownHeld_.Release();
}

}  // namespace pagetally::scan
