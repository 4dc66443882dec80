// SPDX-License-Identifier: MIT
#pragma once

// The search of the streaming scanner over one run of bytes: a whole file, or one stretch
// of a large file that several threads search at once (ChunkedReferenceScan). Offsets are
// counted from the run's first byte.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "scan/MemoryBudget.h"

namespace pagetally::scan::detail {

// Bytes that must follow a token's last byte before it is handled (unless the bytes end
// first): the other four tokens absorbed behind it, an opening character and "http".
inline constexpr std::int64_t kRunAhead = 64;
// The longest token: a token that ends at offset e begins at e + 1 - kLongestToken or later.
inline constexpr std::int64_t kLongestToken = 11;

// Memory that one thread's runs reuse from file to file.
struct RunBuffers {
  // The open references' bytes may grow this far without a word to `memory`; ordinary
  // pages never come near it, so their scans never take the budget's lock.
  static constexpr std::size_t kFreeHeldBytes = std::size_t{256} << 10;

  // The starts of the open references (and their lines, where lines are counted) may take
  // this much between them before they are held in `memory` too. A file of tokens that no
  // delimiter ends opens one every five bytes: a reference cap's worth of them is millions.
  static constexpr std::size_t kFreeOpenBytes = std::size_t{256} << 10;

  std::vector<char> buffer;
  std::string held;
  std::vector<std::int64_t> openStarts;
  std::vector<std::uint64_t> openLines;
  // Where the growth of `held` past kFreeHeldBytes is held, shared with the other scans of a
  // run (null: nowhere). Past what is free there a run throws OverBudget with the most that
  // `held` can need, unless that is within `prepaid`, which the caller holds already.
  MemoryBudget* memory = nullptr;
  std::uint64_t prepaid = 0;
  MemoryBudget::Hold heldCharge;
  MemoryBudget::Hold openCharge;

  // The most that a run with references cut at `maxReference` holds: twice the cap in
  // `held`, and the open references that can start within that span.
  static std::uint64_t MostHeldBytes(std::size_t maxReference);
  static std::uint64_t MostBytes(std::size_t maxReference, bool countLines);

  // Makes room in `held` for `size` bytes, taking its growth from `memory`.
  void GrowHeld(std::size_t size, std::size_t most);
  // Makes room for one more open reference, taking the growth from `memory`.
  void GrowOpen(bool countLines, std::size_t maxReference);
  // Gives back what a file that needed more than the free sizes made the buffers hold.
  void ShrinkHeld();
  bool HoldsMoreThanFree() const;
};

// Which token chains a run takes when it searches a stretch rather than a whole file. A
// chain belongs to the stretch whose bounds hold its first token's last byte.
struct RunStretch {
  std::int64_t takeFrom = 0;
  std::int64_t takeTo = std::numeric_limits<std::int64_t>::max();
  // Where a token may begin at takeFrom, when the run that came before is known. Without
  // it the run starts afresh at its first byte and goes through the chains before
  // takeFrom without reporting them, which brings it to the same state in all but
  // contrived input (RunResult::passAtFrom tells).
  std::optional<std::int64_t> pass;
  // Whether the run's last byte is the file's: references still open then end there.
  // Otherwise they are handed back open, and their texts are not kept past the buffer.
  bool endsFile = true;
};

// A reference still open where a stretch's bytes end.
struct OpenReference {
  std::int64_t start = 0;
  std::uint64_t line = 0;
};

struct RunResult {
  bool readFailed = false;
  std::int64_t end = 0;  // one past the last byte read
  std::int64_t passAtFrom =
      0;  // where a token could begin once every chain before takeFrom was taken
  std::int64_t passAtEnd = 0;       // the same after every chain before takeTo
  std::vector<OpenReference> open;  // only when the stretch does not end the file; oldest first
};

// Receives a run's references in file order.
class RunOutput {
 public:
  virtual ~RunOutput() = default;
  // The reference [start, end) on `line` (0 unless lines are counted). `text` holds its
  // bytes; it is null only in a stretch that does not end the file, when the bytes have left
  // the buffer.
  virtual void Emit(std::int64_t start, std::int64_t end, std::uint64_t line, const char* text) = 0;
};

// Reads `file` to its end through `buffers` in reads of at most `chunk` bytes and gives each
// reference that the stretch takes, cut at `maxReference` bytes.
RunResult RunReferences(fs::InputFile& file, RunOutput& output, bool countLines,
                        RunBuffers& buffers, std::size_t chunk, std::size_t maxReference,
                        const RunStretch& stretch = {});

}  // namespace pagetally::scan::detail
