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
  Recorder(ReferenceSink& next, std::size_t room) : next_(next), room_(room) {}
  void OnReference(std::string_view reference) override {
    next_.OnReference(reference);
    if (full_) return;
    const std::size_t cost = reference.size() + sizeof(std::size_t);
    if (cost > room_ - used_) {
      full_ = true;
      kept_ = {};
      return;
    }
    used_ += cost;
    kept_.bytes.append(reference);
    kept_.ends.push_back(kept_.bytes.size());
  }
  bool full() const { return full_; }
  std::size_t used() const { return used_; }
  Kept Take() { return std::move(kept_); }

 private:
  ReferenceSink& next_;
  std::size_t room_;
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
  const std::optional<fs::FileIdentity> before = file.Identity();
  if (before) {
    if (const auto found = kept_.find(*before); found != kept_.end()) {
      const Kept& kept = found->second;
      std::size_t begin = 0;
      for (const std::size_t end : kept.ends) {
        sink.OnReference(std::string_view(kept.bytes).substr(begin, end - begin));
        begin = end;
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
    kept_.emplace(*before, std::move(kept));
  }
  return declared;
}

void ReadFiles::Clear() {
  kept_.clear();
  used_ = 0;
}

}  // namespace pagetally::scan
