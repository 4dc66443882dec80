// SPDX-License-Identifier: MIT
// The whole scan of a document that the fuzzer writes, over a small real tree that holds
// subdirectories, references up and down, a file that climbs until the work list is full,
// a FIFO, a link to a device, a link into /proc and a loop of links,
// with chosen faults injected (a refused directory, a file that vanishes after the search,
// a drive without its medium). Whatever the document holds:
//   - every existence test runs with the scan directory current, and the scan directory is
//     current again at the end;
//   - at most one file is open at a time, and never the one in /proc;
//   - the work list holds 1 to 1000 distinct entries, none longer than a walked entry's
//     directory part and the longest reference, every one counted once, and the report has
//     a line per entry and the summary;
//   - the literal and the streaming scanner give the same work list and the same report.
//
// Input: a control byte (bit 0 refuse sub, bit 1 make a.gif vanish after the search, bit 2
// remove drive D:, bits 3-5 the streaming chunk size, bit 6 which scan counts lines), then
// the document; after the first 0xFE byte, if any, the rest becomes sub/fz.html, which the
// tree's files refer to.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "fuzz/FolderInMemory.h"
#include "platform/fs/LinuxFileSystem.h"
#include "scan/DocumentScan.h"
#include "scan/EntryRecord.h"
#include "scan/LiteralReferenceScanner.h"
#include "scan/StreamingReferenceScanner.h"
#include "scan/VectorResultList.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/support/SeekDirWatch.h"
#include "tests/support/TempTree.h"

namespace {

using namespace pagetally;

constexpr std::string_view kSeekDir = "C:\\site";
constexpr std::array<std::size_t, 8> kChunkSizes = {1, 3, 16, 64, 65, 1000, 4096, 262144};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "document scan: %s\n", what);
  std::abort();
}

// Counts the files open at once.
int openFiles = 0;

// Passes on the file's identity and host path as well, so that the scan reads a file that
// it has read once no more and takes its place from the open file, as it does unwatched.
// The bytes are read from the file in blocks and handed out in the sizes that the scanner
// asks for: a streaming scanner with a chunk of one byte made a system call of every byte
// of every file, most of an input's time, which told nothing that the reads' sizes do not.
class CountedFile final : public testsupport::ForwardingInputFile {
 public:
  explicit CountedFile(std::unique_ptr<fs::InputFile> inner)
      : ForwardingInputFile(std::move(inner)) {
    if (++openFiles > 1) Fail("two files open at once");
  }
  ~CountedFile() override { --openFiles; }

  std::int64_t Read(char* buffer, std::size_t size) override {
    if (next_ == end_) {
      const std::int64_t got = inner_->Read(ahead_.data(), ahead_.size());
      if (got <= 0) return got;
      next_ = 0;
      end_ = static_cast<std::size_t>(got);
    }
    const std::size_t count = std::min(size, end_ - next_);
    std::memcpy(buffer, ahead_.data() + next_, count);
    next_ += count;
    return static_cast<std::int64_t>(count);
  }
  // A hole can only begin where the bytes read ahead end.
  std::uint64_t SkipHole() override { return next_ == end_ ? inner_->SkipHole() : 0; }

 private:
  std::array<char, 4096> ahead_;
  std::size_t next_ = 0;
  std::size_t end_ = 0;
};

// Records the existence tests made away from the scan directory, and counts open files.
class Watch final : public testsupport::SeekDirWatch {
 public:
  explicit Watch(fs::FileSystem& inner) : SeekDirWatch(inner) {
    SeekDirWatch::Watch(std::string(kSeekDir));
  }

  fs::FsResult<std::unique_ptr<fs::InputFile>> OpenForReading(
      std::string_view name) const override {
    fs::FsResult<std::unique_ptr<fs::InputFile>> file = inner_.OpenForReading(name);
    if (!file) return file;
    return fs::FsResult<std::unique_ptr<fs::InputFile>>(
        std::make_unique<CountedFile>(std::move(file.value)));
  }
};

struct Tree {
  // In memory where the host has a folder there: every input rewrites two of the files,
  // which a disk file system would flush and trim each time.
  testsupport::TempTree c{fuzz::FolderInMemory()};
  testsupport::TempTree d{fuzz::FolderInMemory()};
  Tree() {
    // References down, up and across, in other letter cases and with "\\", that lead
    // nowhere back: a cycle among the tree's own files would name them by ever longer ways
    // and fill the work list for nearly any input, at a thousand entries a scan.
    c.WriteFile("site/index.html", "<img src=\"img/logo.gif\"><a href=x>src=sub/fz.html");
    c.WriteFile("site/img/logo.gif", "GIF89a src=../a.gif");
    c.WriteFile("site/img/shade.gif", "GIF89a");
    c.WriteFile("site/a.gif", "include (sub/page.htm) src=IMG/Shade.GIF");
    c.WriteFile("site/sub/page.htm", "src=../img/shade.gif background=fz.html src=..\\..\\top.gif");
    // The one file that climbs: each entry that it adds names it by a longer way, until the
    // work list is full. Only an input that names it pays for a thousand entries.
    c.WriteFile("site/sub/climb.htm", "src=..\\sub\\climb.htm");
    c.WriteFile("site/sub/fz.html", "");
    c.WriteFile("site/doc.html", "");
    c.WriteFile("top.gif", "src=site/img/shade.gif");
    d.WriteFile("x.gif", "src=D:x.gif");
    mkfifo(c.HostPath("site/pipe.gif").c_str(), 0644);
    symlink("/dev/zero", c.HostPath("site/zero.gif").c_str());
    symlink("/proc/self/status", c.HostPath("site/kernel.gif").c_str());
    symlink("loop2", c.HostPath("site/loop1").c_str());
    symlink("loop1", c.HostPath("site/loop2").c_str());
  }
};

// What lives from input to input, as a site worker's file system, scanners and scans do
// from page to page: building them for every input cost more than most inputs' scans. The
// scans start afresh from their seed; only the faults and each drive's current directory
// are set again for each input. An artifact that fails only after other inputs points at
// something that a scan or the file system carries over, as a site worker's would.
struct Harness {
  Tree tree;
  std::unique_ptr<fs::LinuxFileSystem> real =
      testsupport::MakeFileSystem(tree.c, "site", {{&tree.d, "DATA"}});
  testsupport::FaultyFileSystem faulty{*real};
  Watch watch{faulty};
  scan::LiteralReferenceScanner literal;
  std::array<scan::StreamingReferenceScanner, kChunkSizes.size()> streaming = [] {
    return [&]<std::size_t... i>(std::index_sequence<i...>) {
      return std::array<scan::StreamingReferenceScanner, kChunkSizes.size()>{
          scan::StreamingReferenceScanner(kChunkSizes[i])...};
    }
    (std::make_index_sequence<kChunkSizes.size()>());
  }();
  scan::DocumentScan byLiteral{watch, literal};
  std::array<std::unique_ptr<scan::DocumentScan>, kChunkSizes.size()> byStreaming = [this] {
    std::array<std::unique_ptr<scan::DocumentScan>, kChunkSizes.size()> scans;
    for (std::size_t i = 0; i < scans.size(); ++i) {
      scans[i] = std::make_unique<scan::DocumentScan>(watch, streaming[i]);
    }
    return scans;
  }();

  // Puts the file system where a fresh one starts: C:'s current directory the site, D:'s
  // its root (a scan may leave another drive's current directory elsewhere), C: current.
  void Restart() {
    if (real->ChangeDirectory("D:\\") != fs::FsError::None ||
        real->ChangeDrive("C:") != fs::FsError::None ||
        real->ChangeDirectory(kSeekDir) != fs::FsError::None) {
      Fail("the tree's drives cannot be made current");
    }
  }
};

Harness* harness = nullptr;

// Whether the last component of `entry` may name site/kernel.gif: letter case aside, and
// with the trailing dots and blanks that a name may lose.
bool NamesKernelView(std::string_view entry) {
  std::string name(entry.substr(entry.find_last_of("\\/") + 1));
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name == "kernel.gif";
}

// The entries of the last scan, slot 1 first: views of its work list.
std::span<const std::string> Entries(const scan::DocumentScan& scan) {
  return {scan.Fields().srcList.data() + 1, static_cast<std::size_t>(scan.Fields().iSrc)};
}

// With `positioned`, the scan also counts the line of each reference, which must leave the
// report as it is; its records must agree with the report.
void Scan(scan::DocumentScan& scan, bool positioned, scan::VectorResultList& results) {
  harness->watch.SeekDirWatch::Watch(std::string(kSeekDir));
  scan.SetCountPositions(positioned);
  scan.SetExplainNotFound(positioned);
  scan.ScanSize(kSeekDir, "English", "doc.html", results);
  if (!harness->watch.Strays().empty()) Fail("an entry was tested away from seekDir");
  if (harness->watch.CurrentDirectory() != kSeekDir) Fail("seekDir is not current after the scan");
  if (openFiles != 0) Fail("a file was left open");
  const scan::ScanFields& fields = scan.Fields();
  if (fields.iSrc < 1 || fields.iSrc > scan::kWorkListCapacity) Fail("work list size");
  if (fields.FQnt + fields.FQntAbsent != fields.iSrc) Fail("an entry counted twice or not at all");
  if (fields.iAll != fields.iSrc + 1) Fail("the report stopped early");
  const std::span<const std::string> entries = Entries(scan);
  std::unordered_set<std::string_view> distinct;
  for (const std::string& entry : entries) {
    if (entry.size() > fs::kMaxPathLength + scan::kMaxReferenceLength) {
      Fail("an entry longer than the cap");
    }
    if (!distinct.insert(entry).second) Fail("an entry stored twice");
  }
  const std::vector<std::string>& lines = results.Lines();
  const std::size_t summary = fields.turnedAway > 0 ? 5 : 4;
  if (lines.size() != entries.size() + summary) Fail("report line count");
  if (results.TopIndex() != (lines.size() > 26 ? static_cast<int>(lines.size()) - 25 : 0)) {
    Fail("report scrolled wrongly");
  }
  for (int slot = 1; slot <= fields.iSrc; ++slot) {
    const std::string& entry = entries[static_cast<std::size_t>(slot - 1)];
    const std::string& line = lines[static_cast<std::size_t>(slot - 1)];
    const bool absentLine =
        line.size() == entry.size() + 9 && line.starts_with(entry) && line.ends_with(" - absent");
    if (NamesKernelView(entry) && !absentLine) Fail("a file of a pseudo file system was measured");
    const scan::EntryRecord& facts = scan.Record(slot);
    if (slot > 1 &&
        (facts.referrer < 1 || facts.referrer >= slot || (positioned && facts.line < 1))) {
      Fail("an entry recorded without the earlier entry and line that added it");
    }
    if ((facts.state == scan::EntryState::Found) == absentLine) {
      Fail("the record and the report disagree on whether an entry was found");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  harness = new Harness;
  std::atexit([] { delete harness; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t control = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = rest.find('\xfe');
  Harness& h = *harness;
  h.tree.c.WriteFile("site/doc.html", rest.substr(0, cut));
  h.tree.c.WriteFile("site/sub/fz.html",
                     cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1));

  h.Restart();
  h.faulty.ClearFaults();
  h.faulty.KeepCalls(false);
  if ((control & 1) != 0) h.faulty.Refuse("C:\\site\\sub");
  if ((control & 2) != 0) h.faulty.VanishAfterFind("C:\\site\\a.gif");
  if ((control & 4) != 0) h.faulty.RemoveDrive('d');

  // One of the two scans counts lines, so that the comparison also shows the count to
  // leave the report alone.
  const bool positionLiteral = (control & 0x40) != 0;
  scan::VectorResultList byLiteral;
  Scan(h.byLiteral, positionLiteral, byLiteral);
  scan::DocumentScan& streaming = *h.byStreaming[(control >> 3) & 7];
  scan::VectorResultList byStreaming;
  Scan(streaming, !positionLiteral, byStreaming);
  const std::span<const std::string> literalEntries = Entries(h.byLiteral);
  const std::span<const std::string> streamingEntries = Entries(streaming);
  if (!std::equal(literalEntries.begin(), literalEntries.end(), streamingEntries.begin(),
                  streamingEntries.end())) {
    Fail("the scanners built different work lists");
  }
  if (byLiteral.Lines() != byStreaming.Lines()) Fail("the scanners gave different reports");
  return 0;
}
