// SPDX-License-Identifier: MIT
#include "scan/ReferenceRun.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "scan/LineEndCount.h"
#include "scan/ReferenceTokens.h"
#include "scan/TokenEndSearch.h"

namespace pagetally::scan::detail {
namespace {

// Bytes kept before the search position when the buffer moves: the longest token less its
// last byte, and the two bytes that the candidate search reads before its first position.
constexpr std::int64_t kBehind = 16;
constexpr std::int64_t kAhead = kRunAhead;

template <class Word>
Word Load(const char* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Compares 4 to 16 bytes with two overlapping word loads; a memcmp call costs more than the
// comparison itself, and every token and "http" fits.
bool SameBytes(const char* p, std::string_view text) {
  const std::size_t n = text.size();
  if (n >= 8) {
    return Load<std::uint64_t>(p) == Load<std::uint64_t>(text.data()) &&
           Load<std::uint64_t>(p + n - 8) == Load<std::uint64_t>(text.data() + n - 8);
  }
  return Load<std::uint32_t>(p) == Load<std::uint32_t>(text.data()) &&
         Load<std::uint32_t>(p + n - 4) == Load<std::uint32_t>(text.data() + n - 4);
}

constexpr std::array<bool, 256> MakeEnds() {
  std::array<bool, 256> ends{};
  for (const char c : kDelimiters) ends[static_cast<unsigned char>(c)] = true;
  ends['\r'] = true;
  return ends;
}
// A reference ends at a delimiter or at the line's end, which is a carriage return.
constexpr std::array<bool, 256> kReferenceEnds = MakeEnds();

static_assert([] {
  std::size_t longest = 0;
  for (const std::string_view token : kTokens) longest = std::max(longest, token.size());
  return longest == static_cast<std::size_t>(kLongestToken);
}());

// One run's search. Positions are offsets in the run's bytes (less the holes that reads
// skipped); data_[i] holds the byte at offset base_ + i, for offsets below end_.
class Run {
 public:
  Run(fs::InputFile& file, RunOutput& output, bool countLines, RunBuffers& buffers,
      std::size_t chunk, std::size_t maxReference, const RunStretch& stretch)
      : file_(file),
        output_(output),
        buffers_(buffers),
        buffer_(buffers.buffer),
        chunk_(static_cast<std::int64_t>(chunk)),
        limit_(static_cast<std::int64_t>(maxReference)),
        held_(buffers.held),
        open_(buffers.openStarts),
        countLines_(countLines),
        openLines_(buffers.openLines),
        takeFrom_(stretch.takeFrom),
        takeTo_(stretch.takeTo),
        keepsText_(stretch.endsFile) {
    // The bytes before the run's start are never part of a token (see TokenEndingAt), so
    // whatever an earlier run left there may stay.
    buffer_.resize(static_cast<std::size_t>(kBehind + kAhead + kBehind + chunk_));
    data_ = buffer_.data();
    base_ = -kBehind;
    held_.clear();
    open_.clear();
    openLines_.clear();
    if (stretch.pass) {
      // The chains before takeFrom are known to the caller; the search starts there.
      pass_ = std::max<std::int64_t>(0, *stretch.pass);
      scan_ = std::max<std::int64_t>(scan_, takeFrom_);
    }
  }

  RunResult Go() {
    RunResult result;
    for (;;) {
      const std::int64_t limit = eof_ ? end_ : end_ - kAhead;
      const std::int64_t searchTo = std::min(limit, takeTo_);
      if (scan_ < searchTo) {
        const char* hit = FindTokenEndCandidate(At(scan_), At(searchTo));
        if (hit != At(searchTo)) {
          const std::int64_t e = Offset(hit);
          scan_ = e + 1;
          TakeCandidate(e);
          continue;
        }
        scan_ = searchTo;
      }
      Collect(limit);
      if (eof_) break;
      if (!Refill()) {
        result.readFailed = true;
        break;
      }
    }
    result.end = end_;
    result.passAtFrom = passSeenAtFrom_ ? passAtFrom_ : pass_;
    result.passAtEnd = pass_;
    if (!result.readFailed) {
      if (keepsText_) {
        CloseAll(end_);
      } else {
        for (std::size_t i = openHead_; i < open_.size(); ++i) {
          result.open.push_back({open_[i], countLines_ ? openLines_[i] : 0});
        }
      }
    }
    return result;
  }

 private:
  const char* At(std::int64_t offset) const { return data_ + (offset - base_); }
  std::int64_t Offset(const char* p) const { return base_ + (p - data_); }
  unsigned char Byte(std::int64_t offset) const { return static_cast<unsigned char>(*At(offset)); }

  bool MatchesAt(std::string_view token, std::int64_t offset) const {
    const auto length = static_cast<std::int64_t>(token.size());
    return offset + length <= end_ && SameBytes(At(offset), token);
  }

  // Index of the token that ends at `e` and begins no earlier than the current pass, or -1.
  int TokenEndingAt(std::int64_t e) const {
    for (std::size_t t = 0; t < kTokens.size(); ++t) {
      const std::string_view token = kTokens[t];
      const std::int64_t start = e + 1 - static_cast<std::int64_t>(token.size());
      if (Byte(e) == static_cast<unsigned char>(token.back()) && start >= pass_ &&
          MatchesAt(token, start)) {
        return static_cast<int>(t);
      }
    }
    return -1;
  }

  void TakeCandidate(std::int64_t e) {
    if (!passSeenAtFrom_ && e >= takeFrom_) {
      passSeenAtFrom_ = true;
      passAtFrom_ = pass_;
    }
    const int index = TokenEndingAt(e);
    if (index < 0) return;
    // Later tokens in table order that follow directly are absorbed into the same pass.
    std::int64_t p = e + 1;
    for (std::size_t t = static_cast<std::size_t>(index) + 1; t < kTokens.size(); ++t) {
      if (p < end_ && Byte(p) == static_cast<unsigned char>(kTokens[t][0]) &&
          MatchesAt(kTokens[t], p)) {
        p += static_cast<std::int64_t>(kTokens[t].size());
      }
    }
    const std::int64_t start = (p < end_ && IsOpening(static_cast<char>(Byte(p)))) ? p + 1 : p;
    const bool address = start < end_ &&
                         Byte(start) == static_cast<unsigned char>(kAddressPrefix[0]) &&
                         MatchesAt(kAddressPrefix, start);
    // A chain before takeFrom only moves the pass: its reference is the run before's.
    if (!address && e >= takeFrom_) {
      Collect(start);
      Open(start);
    }
    // The byte right after the token is never a token start; the reference's own bytes are.
    pass_ = p + 1;
    scan_ = p + 1;
  }

  void Open(std::int64_t start) {
    if (open_.empty()) {
      held_.clear();
      heldBase_ = start;
    }
    if (open_.size() == open_.capacity()) {
      buffers_.GrowOpen(countLines_, static_cast<std::size_t>(limit_));
    }
    open_.push_back(start);
    if (countLines_) {
      // No line end lies between a token and its reference's start.
      CountLinesTo(start);
      openLines_.push_back(lineEnds_ + 1);
    }
  }

  // Counts the line ends before `offset`. Offsets only grow, and every byte is counted
  // before the buffer lets it go. Each CR ends a line, the LF of a CR LF being part of it.
  void CountLinesTo(std::int64_t offset) {
    if (offset <= countedTo_) return;
    lineEnds_ += CountLineEnds(At(countedTo_), At(offset));
    countedTo_ = offset;
  }

  // Moves the collection point up to `to`, closing the open references at a delimiter or at
  // their length limit. Every open reference has no delimiter between its start and the
  // collection point, so all of them end together.
  void Collect(std::int64_t to) {
    while (at_ < to) {
      if (open_.empty()) {
        at_ = to;
        return;
      }
      const std::int64_t full = open_[openHead_] + limit_;
      const char* d = At(at_);
      const char* last = At(std::min(to, full));
      while (d != last && !kReferenceEnds[static_cast<unsigned char>(*d)]) ++d;
      at_ = Offset(d);
      if (d != last) {
        CloseAll(at_);
      } else if (at_ == full) {
        Emit(openHead_, at_);
        ++openHead_;
        DropUnused();
      }
    }
  }

  void CloseAll(std::int64_t endOffset) {
    for (; openHead_ < open_.size(); ++openHead_) Emit(openHead_, endOffset);
    open_.clear();
    openLines_.clear();
    openHead_ = 0;
    held_.clear();
  }

  // The bytes of open references stay in the buffer until it moves on; only then are they
  // copied out, so a reference that ends in the chunk where it began is never copied.
  void Emit(std::size_t index, std::int64_t endOffset) {
    const std::int64_t start = open_[index];
    const char* text = nullptr;
    if (held_.empty()) {
      if (start >= base_) text = At(start);
    } else {
      Spill();
      text = held_.data() + (start - heldBase_);
    }
    output_.Emit(start, endOffset, countLines_ ? openLines_[index] : 0, text);
  }

  // Copies the open references' bytes that are still only in the buffer to held_; a run
  // that hands its open references back leaves that to its caller, who reads them again.
  void Spill() {
    if (!keepsText_) return;
    const std::int64_t from = heldBase_ + static_cast<std::int64_t>(held_.size());
    if (at_ <= from) return;
    const auto n = static_cast<std::size_t>(at_ - from);
    if (held_.size() + n > held_.capacity()) {
      buffers_.GrowHeld(held_.size() + n, static_cast<std::size_t>(2 * limit_));
    }
    held_.append(At(from), n);
  }

  // After the oldest open reference reached the length limit: forgets the bytes that no open
  // reference needs any more, once they are many, so held_ stays within twice the limit.
  void DropUnused() {
    if (openHead_ == open_.size()) {
      CloseAll(at_);
      return;
    }
    const std::int64_t oldest = open_[openHead_];
    const auto unused = static_cast<std::size_t>(oldest - heldBase_);
    if (held_.empty() || unused >= held_.size()) {
      held_.clear();
      heldBase_ = oldest;
    } else if (unused >= static_cast<std::size_t>(limit_)) {
      held_.erase(0, unused);
      heldBase_ = oldest;
    } else {
      return;
    }
    open_.erase(open_.begin(), open_.begin() + static_cast<std::ptrdiff_t>(openHead_));
    if (countLines_) {
      openLines_.erase(openLines_.begin(),
                       openLines_.begin() + static_cast<std::ptrdiff_t>(openHead_));
    }
    openHead_ = 0;
  }

  // Keeps the few bytes that are still needed and reads the next chunk behind them.
  bool Refill() {
    if (!open_.empty()) Spill();
    const std::int64_t keepFrom = std::max(base_, std::min(at_, scan_) - kBehind);
    if (countLines_) CountLinesTo(keepFrom);
    const auto skip = static_cast<std::size_t>(keepFrom - base_);
    const auto kept = static_cast<std::size_t>(end_ - keepFrom);
    std::memmove(buffer_.data(), buffer_.data() + skip, kept);
    base_ = keepFrom;
    // Deep in a hole, with no reference open, more zeros change nothing: no token, line end
    // or delimiter is among them. So the rest of the hole is skipped, and the offsets here
    // go on as if it were not in the file.
    if (open_.empty() && kept >= static_cast<std::size_t>(kBehind + kAhead) &&
        std::all_of(buffer_.data(), buffer_.data() + kept, [](char c) { return c == 0; })) {
      file_.SkipHole();
    }
    const std::size_t room = buffer_.size() - kept;
    const std::int64_t got = file_.Read(buffer_.data() + kept, std::min(room, std::size_t(chunk_)));
    if (got < 0) return false;
    if (got == 0) eof_ = true;
    end_ += got;
    return true;
  }

  fs::InputFile& file_;
  RunOutput& output_;
  RunBuffers& buffers_;
  std::vector<char>& buffer_;
  const char* data_ = nullptr;  // the byte at offset base_, in buffer_
  const std::int64_t chunk_;
  const std::int64_t limit_;  // the reference cap
  std::string& held_;         // open references' bytes from heldBase_ on, once the buffer moved
  std::vector<std::int64_t>& open_;        // starts of the open references, oldest first
  std::size_t openHead_ = 0;               // open_[0, openHead_) are already emitted
  const bool countLines_;                  // whether the sink takes line numbers
  std::vector<std::uint64_t>& openLines_;  // the line of each open reference, as open_
  std::int64_t countedTo_ = 0;             // line ends are counted up to this offset
  std::uint64_t lineEnds_ = 0;
  const std::int64_t takeFrom_;  // chains whose first token ends before this are not taken
  const std::int64_t takeTo_;    // nor those whose first token ends here or later
  const bool keepsText_;         // references open at the end end there, with their text
  bool passSeenAtFrom_ = false;
  std::int64_t passAtFrom_ = 0;
  std::int64_t base_ = 0;      // offset of data_[0]
  std::int64_t end_ = 0;       // offset one past the last byte read
  std::int64_t heldBase_ = 0;  // offset of held_[0]
  std::int64_t pass_ = 0;      // where the current pass may start a token
  // Where the candidate search goes on; no token ends before the third byte, and the search
  // reads the two bytes before its start.
  std::int64_t scan_ = 2;
  std::int64_t at_ = 0;  // the collection point
  bool eof_ = false;
};

}  // namespace

void RunBuffers::GrowHeld(std::size_t size, std::size_t most) {
  // Doubling as the string would, but never past the most that a run holds (twice the
  // reference cap), so that what is taken is what a retry can take beforehand.
  const std::size_t capacity = std::max(size, std::min(2 * held.capacity(), most));
  if (memory != nullptr && capacity > kFreeHeldBytes && capacity > prepaid) {
    const std::uint64_t charged = kFreeHeldBytes + heldCharge.bytes();
    if (capacity > charged) {
      if (heldCharge.budget() == nullptr) heldCharge = memory->TryTake(0);
      if (!heldCharge.TryGrow(capacity - charged)) {
        throw OverBudget(std::max<std::uint64_t>(capacity, most));
      }
    }
  }
  held.reserve(capacity);
}

std::uint64_t RunBuffers::MostHeldBytes(std::size_t maxReference) {
  return 2 * std::uint64_t{maxReference};
}

namespace {

// A token is four bytes or more, and the next one begins past the byte after it: open
// references start five bytes apart or more. Those already ended stay listed until the
// bytes held before the oldest open one pass the cap, so the list spans twice the cap.
std::size_t MostOpen(std::size_t maxReference) {
  return 2 * (maxReference / 5 + 2);
}

std::size_t OpenEntryBytes(bool countLines) {
  return sizeof(std::int64_t) + (countLines ? sizeof(std::uint64_t) : 0);
}

}  // namespace

std::uint64_t RunBuffers::MostBytes(std::size_t maxReference, bool countLines) {
  return MostHeldBytes(maxReference) +
         std::uint64_t{MostOpen(maxReference)} * OpenEntryBytes(countLines);
}

void RunBuffers::GrowOpen(bool countLines, std::size_t maxReference) {
  constexpr std::size_t kFirst = 16;
  const std::size_t size = openStarts.size() + 1;
  const std::size_t capacity =
      std::max({size, kFirst, std::min(2 * openStarts.capacity(), MostOpen(maxReference))});
  const std::uint64_t bytes = std::uint64_t{capacity} * OpenEntryBytes(countLines);
  // A retry that took the run's most beforehand has these bytes among them.
  if (memory != nullptr && bytes > kFreeOpenBytes &&
      MostHeldBytes(maxReference) + bytes > prepaid) {
    const std::uint64_t charged = kFreeOpenBytes + openCharge.bytes();
    if (bytes > charged) {
      if (openCharge.budget() == nullptr) openCharge = memory->TryTake(0);
      if (!openCharge.TryGrow(bytes - charged)) {
        throw OverBudget(MostBytes(maxReference, countLines));
      }
    }
  }
  openStarts.reserve(capacity);
  if (countLines) openLines.reserve(capacity);
}

bool RunBuffers::HoldsMoreThanFree() const {
  return held.capacity() > kFreeHeldBytes ||
         (openStarts.capacity() + openLines.capacity()) * sizeof(std::int64_t) > kFreeOpenBytes;
}

void RunBuffers::ShrinkHeld() {
  if (held.capacity() > kFreeHeldBytes) std::string().swap(held);
  if ((openStarts.capacity() + openLines.capacity()) * sizeof(std::int64_t) > kFreeOpenBytes) {
    std::vector<std::int64_t>().swap(openStarts);
    std::vector<std::uint64_t>().swap(openLines);
  }
  heldCharge.Release();
  openCharge.Release();
}

RunResult RunReferences(fs::InputFile& file, RunOutput& output, bool countLines,
                        RunBuffers& buffers, std::size_t chunk, std::size_t maxReference,
                        const RunStretch& stretch) {
  return Run(file, output, countLines, buffers, chunk, maxReference, stretch).Go();
}

}  // namespace pagetally::scan::detail
