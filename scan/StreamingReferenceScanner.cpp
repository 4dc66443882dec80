// SPDX-License-Identifier: MIT
#include "scan/StreamingReferenceScanner.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "scan/ChunkedReferenceScan.h"
#include "scan/ReadingThreads.h"

namespace pagetally::scan {
namespace {

class SinkOutput final : public detail::RunOutput {
 public:
  explicit SinkOutput(ReferenceSink& sink) : sink_(sink) {}
  void Emit(std::int64_t start, std::int64_t end, std::uint64_t line, const char* text) override {
    Reference found;
    found.text = std::string_view(text, static_cast<std::size_t>(end - start));
    found.line = line;
    sink_.OnReference(found);
  }

 private:
  ReferenceSink& sink_;
};

// More threads than this on one file gain little: they wait on the copies out of the page
// cache, which share the memory's bandwidth.
constexpr unsigned kMostHelpers = 7;

}  // namespace

StreamingReferenceScanner::StreamingReferenceScanner(std::size_t chunkSize,
                                                     std::size_t maxReference,
                                                     std::uint64_t chunkedFrom)
    : chunkSize_(std::max<std::size_t>(chunkSize, 1)),
      maxReference_(std::max<std::size_t>(maxReference, 1)),
      chunkedFrom_(chunkedFrom) {}

bool StreamingReferenceScanner::Scan(fs::InputFile& file, const ScannedFile&, ReferenceSink& sink) {
  if (file.CanReadAt()) {
    const std::optional<fs::FileIdentity> identity = file.IdentityAtOpen();
    if (identity && identity->size >= chunkedFrom_) {
      const BorrowedThreads helpers(kMostHelpers);
      if (helpers.count() > 0) {
        ChunkedScanPlan plan;
        plan.read = chunkSize_;
        plan.maxReference = maxReference_;
        plan.threads = helpers.count() + 1;
        plan.memory = memory_;
        return ScanInChunks(file, identity->size, sink, plan, buffers_);
      }
    }
  }
  SinkOutput output(sink);
  // A file whose open references grew the buffer past the free size gives it back, also
  // when its scan throws.
  const struct Shrink {
    detail::RunBuffers& buffers;
    ~Shrink() {
      if (buffers.HoldsMoreThanFree()) buffers.ShrinkHeld();
    }
  } shrink{buffers_};
  return !detail::RunReferences(file, output, sink.WantsLineNumbers(), buffers_, chunkSize_,
                                maxReference_)
              .readFailed;
}

}  // namespace pagetally::scan
