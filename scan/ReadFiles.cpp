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
      : next_(next), room_(room), lines_(next.WantsLineNumbers()) {}
  void OnReference(std::string_view reference) override {
    next_.OnReference(reference);
    Keep(reference, 0);
  }
  bool WantsLineNumbers() const override { return lines_; }
  void OnReferenceOnLine(std::string_view reference, std::uint64_t line) override {
    next_.OnReferenceOnLine(reference, line);
    Keep(reference, line);
  }
  bool full() const { return full_; }
  std::size_t used() const { return used_; }
  Kept Take() { return std::move(kept_); }

 private:
  void Keep(std::string_view reference, std::uint64_t line) {
    if (full_) return;
    const std::size_t cost =
        reference.size() + sizeof(std::size_t) + (lines_ ? sizeof(std::uint64_t) : 0);
    if (cost > room_ - used_) {
      full_ = true;
      kept_ = {};
      return;
    }
    used_ += cost;
    kept_.bytes.append(reference);
    kept_.ends.push_back(kept_.bytes.size());
    if (lines_) kept_.lines.push_back(line);
  }

  ReferenceSink& next_;
  std::size_t room_;
  bool lines_;
  std::size_t used_ = 0;
  bool full_ = false;
  Kept kept_;
};

std::size_t ReadFiles::IdentityHash::operator()(const fs::FileIdentity& id) const {
  std::size_t hash = std::hash<std::uint64_t>{}(id.inode);
  for (const std::uint64_t part : {id.device, id.size, static_cast<std::uint64_t>(id.changeSeconds),
                                   static_cast<std::uint64_t>(id.changeNanoseconds)}) {
    hash ^= std::hash<std::uint64_t>{}(part) + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
  }
  return hash;
}

std::string ReadFiles::Read(fs::InputFile& file, ReferenceScanner& scanner, ReferenceSink& sink) {
  const std::optional<fs::FileIdentity> before = file.IdentityAtOpen();
  if (before) {
    const auto found = kept_.find(*before);
    // Kept without line numbers, the references are no use to a sink that wants them.
    if (found != kept_.end() &&
        (!sink.WantsLineNumbers() || found->second.lines.size() == found->second.ends.size())) {
      const Kept& kept = found->second;
      std::size_t begin = 0;
      for (std::size_t i = 0; i < kept.ends.size(); ++i) {
        const std::string_view reference =
            std::string_view(kept.bytes).substr(begin, kept.ends[i] - begin);
        if (sink.WantsLineNumbers()) {
          sink.OnReferenceOnLine(reference, kept.lines[i]);
        } else {
          sink.OnReference(reference);
        }
        begin = kept.ends[i];
      }
      return kept.declaredCharset;
    }
  }
  HeadRecordingFile recording(file);
  Recorder recorder(sink, before ? budget_ - used_ : 0);
  const bool whole = scanner.Scan(recording, recorder);
  std::string declared = DeclaredCharset(recording.head());
  if (before && whole && !recorder.full() && file.Identity() == before) {
    used_ += recorder.used();
    Kept kept = recorder.Take();
    kept.declaredCharset = declared;
    kept_.insert_or_assign(*before, std::move(kept));
  }
  return declared;
}

void ReadFiles::Clear() {
  kept_.clear();
  used_ = 0;
}

}  // namespace pagetally::scan
