// SPDX-License-Identifier: MIT
// Long entries that climb in and out of one folder ("sub/../sub/../"): a page that names
// itself that way fills the work list with a thousand ever longer entries, each resolved
// lexically for its existence test and its directory, in the walk and again in the report.
// Two cases: one such path resolved alone, and the whole scan of such a page from disk.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/DrivePath.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/LinuxFileSystem.h"
#include "scan/DocumentScan.h"
#include "scan/StreamingReferenceScanner.h"
#include "scan/VectorResultList.h"

namespace {

using namespace pagetally;

// About `length` bytes of "sub/../" that end in sub/`name`.
std::string Climb(std::size_t length, std::string_view name) {
  std::string path;
  while (path.size() + 4 + name.size() < length) path += "sub/../";
  return path + "sub/" + std::string(name);
}

void LexicalClimb(benchmark::State& state) {
  const std::string path = Climb(fs::kMaxPathLength, "fz.html");
  const std::vector<std::string> current{"web", "site"};
  for (auto _ : state) {
    fs::ParsedPath parsed = fs::ParseDrivePath(path, 'c', [&](char) { return current; });
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * path.size()));
}
BENCHMARK(LexicalClimb);

// sub/fz.html names itself through a climb of about 80 bytes, between two longer climbs to
// a missing file, and the document names it: each walk of it adds the next, longer name of
// itself, until the list is full.
class ClimbingSite {
 public:
  ClimbingSite() {
    char pattern[] = "/tmp/pagetally-climb.XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    root_ = pattern;
    std::filesystem::create_directory(root_ / "sub");
    std::ofstream(root_ / "doc.html") << "src=sub/fz.html";
    std::ofstream(root_ / "sub/fz.html")
        << "src=../" << Climb(1400, "gone.gif") << " src=../" << Climb(80, "fz.html") << " src=../"
        << Climb(160, "gone.gif");
  }
  ~ClimbingSite() { std::filesystem::remove_all(root_); }
  std::string Root() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

void ClimbingDocumentScan(benchmark::State& state) {
  const ClimbingSite site;
  const auto fileSystem = fs::LinuxFileSystem::ForThisHost();
  const fs::FsResult<std::string> seekDir = fileSystem->ToDrivePath(site.Root());
  if (!seekDir || fileSystem->ChangeDirectory(seekDir.value) != fs::FsError::None) {
    state.SkipWithError("no scan directory");
    return;
  }
  scan::StreamingReferenceScanner scanner;
  for (auto _ : state) {
    scan::DocumentScan scan(*fileSystem, scanner);
    scan::VectorResultList results;
    scan.ScanSize(seekDir.value, "English", "doc.html", results);
    if (scan.Fields().iSrc != scan::kWorkListCapacity) state.SkipWithError("list not full");
    benchmark::DoNotOptimize(results);
  }
}
BENCHMARK(ClimbingDocumentScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
