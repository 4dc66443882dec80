// SPDX-License-Identifier: MIT
#include "scan/ChunkedReferenceScan.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "scan/LineEndCount.h"
#include "scan/ReferenceTokens.h"

namespace pagetally::scan {
namespace {

using detail::OpenReference;
using detail::RunBuffers;

// Reference bytes that one stretch keeps for the thread that hands them on; past this it
// keeps only where they lie, and they are read again.
constexpr std::size_t kTextRoom = std::size_t{1} << 20;
constexpr std::size_t kNoText = static_cast<std::size_t>(-1);

// The bytes [from, to) of a file, read at offsets, as a file of their own. Counts, when
// asked, the line ends in [from, own) and in [own, ownEnd).
class StretchFile final : public fs::InputFile {
 public:
  StretchFile(fs::InputFile& file, std::uint64_t from, std::uint64_t to, std::uint64_t own,
              std::uint64_t ownEnd, bool countLines)
      : file_(file),
        at_(from),
        to_(to),
        from_(from),
        own_(own),
        ownEnd_(ownEnd),
        countLines_(countLines) {}

  std::int64_t Read(char* buffer, std::size_t size) override {
    if (at_ >= to_) return 0;
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size, to_ - at_));
    const std::int64_t got = file_.ReadAt(at_, buffer, want);
    if (got <= 0) return got;
    const auto count = static_cast<std::uint64_t>(got);
    if (countLines_) {
      lineEndsBefore_ += LineEndsIn(buffer, count, from_, own_);
      lineEndsOwned_ += LineEndsIn(buffer, count, own_, ownEnd_);
    }
    at_ += count;
    return got;
  }

  std::uint64_t lineEndsBefore() const { return lineEndsBefore_; }
  std::uint64_t lineEndsOwned() const { return lineEndsOwned_; }

 private:
  // The line ends of the `size` bytes read at at_ that lie in [low, high).
  std::uint64_t LineEndsIn(const char* bytes, std::uint64_t size, std::uint64_t low,
                           std::uint64_t high) const {
    const std::uint64_t a = std::max(low, at_);
    const std::uint64_t b = std::min(high, at_ + size);
    return a < b ? CountLineEnds(bytes + (a - at_), bytes + (b - at_)) : 0;
  }

  fs::InputFile& file_;
  std::uint64_t at_;
  const std::uint64_t to_, from_, own_, ownEnd_;
  const bool countLines_;
  std::uint64_t lineEndsBefore_ = 0;
  std::uint64_t lineEndsOwned_ = 0;
};

struct Found {
  std::int64_t start = 0;  // file offsets
  std::int64_t end = 0;
  std::uint64_t line = 0;      // counted from the stretch's search start, as OpenReference::line
  std::size_t text = kNoText;  // where its bytes are in Stretch::texts
};

// What the search of one stretch found. Offsets are the file's.
struct Stretch {
  std::vector<Found> found;
  std::string texts;
  std::vector<OpenReference> open;
  std::int64_t passAtFrom = 0;
  std::int64_t passAtEnd = 0;
  std::uint64_t lineEndsBefore = 0;  // in the warm-up
  std::uint64_t lineEndsOwned = 0;
  std::int64_t end = 0;    // where its bytes ended
  bool endsEarly = false;  // the file ended before the bytes that the stretch wanted
  bool failed = false;
  bool done = false;
  // Its search threw on a helper thread, or its finds passed the budget: the calling
  // thread searches it.
  bool lost = false;
  MemoryBudget::Hold held;  // of `found` and `texts`, for a helper's search with a budget
};

class Collector final : public detail::RunOutput {
 public:
  Collector(Stretch& stretch, std::int64_t base) : stretch_(stretch), base_(base) {}
  void Emit(std::int64_t start, std::int64_t end, std::uint64_t line, const char* text) override {
    if (stretch_.lost) return;
    Found found{base_ + start, base_ + end, line, kNoText};
    const auto size = static_cast<std::size_t>(end - start);
    const bool keepText = text != nullptr && stretch_.texts.size() + size <= kTextRoom;
    if (stretch_.held.budget() != nullptr && !Reserve(keepText ? size : 0)) {
      // Past the budget: the calling thread searches the stretch again.
      stretch_.lost = true;
      stretch_.found = {};
      stretch_.texts = {};
      stretch_.held.Release();
      return;
    }
    if (keepText) {
      found.text = stretch_.texts.size();
      stretch_.texts.append(text, size);
    }
    stretch_.found.push_back(found);
  }

 private:
  // Finds that do not fit can be searched again: they leave the budget's spare free.
  std::uint64_t Spare() const { return stretch_.held.budget()->CacheSpare(); }
  // Grows the finds' room within the budget, as their containers would grow.
  bool Reserve(std::size_t textBytes) {
    std::vector<Found>& found = stretch_.found;
    if (found.size() == found.capacity()) {
      const std::size_t grown = std::max<std::size_t>(256, 2 * found.capacity());
      if (!stretch_.held.TryGrow((grown - found.capacity()) * sizeof(Found), Spare())) {
        return false;
      }
      found.reserve(grown);
    }
    std::string& texts = stretch_.texts;
    if (texts.size() + textBytes > texts.capacity()) {
      const std::size_t grown =
          std::min(kTextRoom, std::max(texts.size() + textBytes, 2 * texts.capacity()));
      if (!stretch_.held.TryGrow(grown - texts.capacity(), Spare())) return false;
      texts.reserve(grown);
    }
    return true;
  }

  Stretch& stretch_;
  const std::int64_t base_;
};

// Searches stretch `index`: afresh after its warm-up, or from a known `pass`.
Stretch Search(fs::InputFile& file, std::uint64_t length, std::size_t index,
               const ChunkedScanPlan& plan, bool countLines, RunBuffers& buffers,
               std::optional<std::int64_t> pass, MemoryBudget* memory = nullptr) {
  const std::uint64_t own = index * plan.stretch;
  const std::uint64_t ownEnd = std::min(own + plan.stretch, length);
  // A known pass needs only the bytes of a token that ends at own; the first stretch
  // starts the file.
  const std::uint64_t back = index == 0 ? 0 : pass ? 16 : plan.warmUp;
  const std::uint64_t from = own - std::min(own, back);
  const std::uint64_t to = std::min(ownEnd + detail::kRunAhead, length);
  StretchFile view(file, from, to, own, ownEnd, countLines);
  Stretch stretch;
  if (memory != nullptr) stretch.held = memory->TryTake(0);
  Collector collector(stretch, static_cast<std::int64_t>(from));
  detail::RunStretch bounds;
  bounds.takeFrom = static_cast<std::int64_t>(own - from);
  bounds.takeTo = static_cast<std::int64_t>(ownEnd - from);
  bounds.endsFile = false;
  if (index == 0) {
    bounds.pass = 0;
  } else if (pass) {
    bounds.pass = *pass - static_cast<std::int64_t>(from);
  }
  const detail::RunResult result = detail::RunReferences(view, collector, countLines, buffers,
                                                         plan.read, plan.maxReference, bounds);
  const auto base = static_cast<std::int64_t>(from);
  stretch.failed = result.readFailed;
  stretch.end = base + result.end;
  stretch.endsEarly = static_cast<std::uint64_t>(stretch.end) < to;
  stretch.passAtFrom = base + result.passAtFrom;
  stretch.passAtEnd = base + result.passAtEnd;
  stretch.lineEndsBefore = view.lineEndsBefore();
  stretch.lineEndsOwned = view.lineEndsOwned();
  stretch.open = result.open;
  for (OpenReference& o : stretch.open) o.start += base;
  return stretch;
}

constexpr std::array<bool, 256> MakeEnds() {
  std::array<bool, 256> ends{};
  for (const char c : kDelimiters) ends[static_cast<unsigned char>(c)] = true;
  ends['\r'] = true;
  return ends;
}
constexpr std::array<bool, 256> kReferenceEnds = MakeEnds();

// Hands the stretches' references on in order, reading again the bytes that a stretch did
// not keep. The references' starts and ends only grow, so the bytes before a reference are
// never needed again.
class Handing {
 public:
  Handing(fs::InputFile& file, std::uint64_t length, ReferenceSink& sink, std::size_t limit)
      : file_(file),
        length_(static_cast<std::int64_t>(length)),
        sink_(sink),
        limit_(static_cast<std::int64_t>(limit)),
        lines_(sink.WantsLineNumbers()) {}

  // False when a read failed.
  bool Hand(const Stretch& stretch) {
    // The line ends before the stretch's search began.
    const std::uint64_t before = lineEnds_ - stretch.lineEndsBefore;
    for (const Found& f : stretch.found) {
      std::string_view text;
      if (f.text != kNoText) {
        text = std::string_view(stretch.texts)
                   .substr(f.text, static_cast<std::size_t>(f.end - f.start));
      } else if (!Bytes(f.start, f.end, text)) {
        return false;
      }
      Give(text, before + f.line);
    }
    if (!stretch.open.empty()) {
      std::int64_t end = 0;
      if (!FirstEnd(stretch.end, std::min(length_, stretch.open.back().start + limit_), end)) {
        return false;
      }
      for (const OpenReference& o : stretch.open) {
        std::string_view text;
        if (!Bytes(o.start, std::min(end, o.start + limit_), text)) return false;
        Give(text, before + o.line);
      }
    }
    lineEnds_ += stretch.lineEndsOwned;
    return true;
  }

 private:
  void Give(std::string_view text, std::uint64_t line) {
    Reference found;
    found.text = text;
    if (lines_) found.line = line;
    sink_.OnReference(found);
  }

  // Where the first delimiter or line end at `from` or later lies, or `to`, or where the
  // file ends before them.
  bool FirstEnd(std::int64_t from, std::int64_t to, std::int64_t& end) {
    std::array<char, 64 * 1024> block;
    end = from;
    while (end < to) {
      const auto want = static_cast<std::size_t>(std::min<std::int64_t>(block.size(), to - end));
      const std::int64_t got = file_.ReadAt(static_cast<std::uint64_t>(end), block.data(), want);
      if (got < 0) return false;
      if (got == 0) return true;
      for (std::int64_t i = 0; i < got; ++i) {
        if (kReferenceEnds[static_cast<unsigned char>(block[static_cast<std::size_t>(i)])]) {
          end += i;
          return true;
        }
      }
      end += got;
    }
    return true;
  }

  // The file's bytes [start, end), kept in window_ from windowStart_ on.
  bool Bytes(std::int64_t start, std::int64_t end, std::string_view& text) {
    const auto windowEnd = windowStart_ + static_cast<std::int64_t>(window_.size());
    if (start >= windowEnd) {
      window_.clear();
      windowStart_ = start;
    } else if (start > windowStart_) {
      window_.erase(0, static_cast<std::size_t>(start - windowStart_));
      windowStart_ = start;
    }
    while (windowStart_ + static_cast<std::int64_t>(window_.size()) < end) {
      const std::int64_t at = windowStart_ + static_cast<std::int64_t>(window_.size());
      const auto want = static_cast<std::size_t>(end - at);
      const std::size_t old = window_.size();
      window_.resize(old + want);
      const std::int64_t got =
          file_.ReadAt(static_cast<std::uint64_t>(at), window_.data() + old, want);
      window_.resize(old + static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
      // Bytes that a search saw and that are gone now: the file changed under the scan.
      if (got <= 0) return false;
    }
    text = std::string_view(window_).substr(static_cast<std::size_t>(start - windowStart_),
                                            static_cast<std::size_t>(end - start));
    return true;
  }

  fs::InputFile& file_;
  const std::int64_t length_;
  ReferenceSink& sink_;
  const std::int64_t limit_;
  const bool lines_;
  std::uint64_t lineEnds_ = 0;  // before the next stretch's own bytes
  std::string window_;
  std::int64_t windowStart_ = 0;
};

// The stretches between the threads that search them and the one that hands them on. A
// stretch is taken only while fewer than `slots` wait to be handed on, which bounds memory.
struct Board {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Stretch> slots;  // stretch i in slots[i % slots.size()]
  std::size_t next = 0;        // the next stretch to search
  std::size_t handed = 0;      // stretches handed on
  std::size_t count = 0;
  bool stop = false;

  bool MayTake() const { return next < count && next < handed + slots.size(); }
};

enum class Pieces { Handed, FileEnded, Failed };

Pieces HandInPieces(fs::InputFile& file, std::uint64_t length, std::size_t index,
                    const ChunkedScanPlan& plan, bool countLines, RunBuffers& buffers,
                    Handing& handing, std::int64_t& pass) {
  // Pieces of one size that cuts the stretch evenly, so that each piece's place in the
  // file is its index times its size; a stretch that no such size cuts is one piece.
  const std::uint64_t most = std::max<std::uint64_t>(plan.piece, 1);
  std::uint64_t count = (plan.stretch + most - 1) / most;
  while (plan.stretch % count != 0) ++count;
  ChunkedScanPlan piece = plan;
  piece.stretch = plan.stretch / count;
  if (piece.stretch < 2 * static_cast<std::uint64_t>(detail::kRunAhead)) {
    piece.stretch = plan.stretch;
  }
  const std::uint64_t end = std::min(length, (index + 1) * plan.stretch);
  for (std::uint64_t at = index * plan.stretch; at < end; at += piece.stretch) {
    const Stretch found =
        Search(file, length, static_cast<std::size_t>(at / piece.stretch), piece, countLines,
               buffers, at == 0 ? std::nullopt : std::optional<std::int64_t>(pass));
    if (found.failed || !handing.Hand(found)) return Pieces::Failed;
    pass = found.passAtEnd;
    if (found.endsEarly) return Pieces::FileEnded;
  }
  return Pieces::Handed;
}

}  // namespace

bool ScanInChunks(fs::InputFile& file, std::uint64_t length, ReferenceSink& sink,
                  const ChunkedScanPlan& given, detail::RunBuffers& callerBuffers) {
  ChunkedScanPlan plan = given;
  plan.stretch = std::max<std::uint64_t>(plan.stretch, 1);
  plan.threads = std::max(plan.threads, 1u);
  const bool countLines = sink.WantsLineNumbers();
  Board board;
  board.count = static_cast<std::size_t>(
      std::max<std::uint64_t>(1, (length + plan.stretch - 1) / plan.stretch));
  board.slots.resize(2 * static_cast<std::size_t>(plan.threads));

  auto searchInto = [&](std::size_t index, RunBuffers& buffers, MemoryBudget* memory) {
    Stretch stretch = Search(file, length, index, plan, countLines, buffers, std::nullopt, memory);
    std::lock_guard<std::mutex> lock(board.mutex);
    stretch.done = true;
    board.slots[index % board.slots.size()] = std::move(stretch);
    board.changed.notify_all();
  };
  auto helper = [&] {
    RunBuffers buffers;
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock<std::mutex> lock(board.mutex);
        board.changed.wait(
            lock, [&] { return board.stop || board.next >= board.count || board.MayTake(); });
        if (board.stop || board.next >= board.count) return;
        index = board.next++;
      }
      try {
        searchInto(index, buffers, plan.memory);
      } catch (...) {
        // Out of memory, most likely: this helper stops, and the calling thread, where an
        // exception can go on, searches the stretch again.
        Stretch lost;
        lost.done = lost.lost = true;
        const std::lock_guard<std::mutex> lock(board.mutex);
        board.slots[index % board.slots.size()] = std::move(lost);
        board.changed.notify_all();
        return;
      }
    }
  };
  std::vector<std::thread> helpers;
  // Stops and joins the helpers however the handing on ends.
  struct Joiner {
    Board& board;
    std::vector<std::thread>& helpers;
    ~Joiner() {
      {
        std::lock_guard<std::mutex> lock(board.mutex);
        board.stop = true;
      }
      board.changed.notify_all();
      for (std::thread& t : helpers) t.join();
    }
  } joiner{board, helpers};
  for (unsigned t = 1; t < plan.threads && t < board.count; ++t) {
    try {
      helpers.emplace_back(helper);
    } catch (const std::system_error&) {
      break;  // fewer threads search, the same references come out
    }
  }

  Handing handing(file, length, sink, plan.maxReference);
  std::int64_t pass = 0;
  for (std::size_t index = 0; index < board.count;) {
    std::unique_lock<std::mutex> lock(board.mutex);
    Stretch& slot = board.slots[index % board.slots.size()];
    if (!slot.done) {
      if (board.MayTake()) {
        const std::size_t mine = board.next++;
        lock.unlock();
        searchInto(mine, callerBuffers, plan.memory);
      } else {
        board.changed.wait(lock);
      }
      continue;
    }
    Stretch stretch = std::move(slot);
    slot = Stretch{};
    ++board.handed;
    lock.unlock();
    board.changed.notify_all();
    if (stretch.lost && plan.memory != nullptr) {
      // Its finds did not fit the budget: they are handed on in pieces, each small enough
      // to need none, searched one after the other from the state that the one before
      // left.
      switch (HandInPieces(file, length, index, plan, countLines, callerBuffers, handing, pass)) {
        case Pieces::Failed:
          return false;
        case Pieces::FileEnded:
          return true;
        case Pieces::Handed:
          ++index;
          continue;
      }
    }
    if (stretch.lost) {
      stretch = Search(file, length, index, plan, countLines, callerBuffers, std::nullopt);
    }
    if (stretch.failed) return false;
    const auto own = static_cast<std::int64_t>(index * plan.stretch);
    const auto settled = [&](std::int64_t p) {
      return std::max(p, own + 1 - detail::kLongestToken);
    };
    if (index > 0 && settled(stretch.passAtFrom) != settled(pass)) {
      stretch = Search(file, length, index, plan, countLines, callerBuffers, pass);
      if (stretch.failed) return false;
    }
    pass = stretch.passAtEnd;
    if (!handing.Hand(stretch)) return false;
    if (stretch.endsEarly) break;
    ++index;
  }
  return true;
}

}  // namespace pagetally::scan
