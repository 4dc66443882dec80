// SPDX-License-Identifier: MIT
#include "site/SiteTransfers.h"

#include <algorithm>
#include <memory>

#include "site/WorkerPool.h"
#include "transfer/EntryTransfer.h"

namespace pagetally::site {
namespace {

// One encoder run over one file, or both encoders over it in one read.
struct MeasureTask {
  std::size_t file = 0;  // in the files measured
  transfer::Encodings encodings;
  std::uint64_t cost = 0;  // about how long it takes, in units that only compare
};

// Per byte, as measured with the commands on scripts: Brotli at quality 11 takes about ten
// times as long as gzip -9, at the quality of long files about a fifth as long.
std::uint64_t CostOf(std::uint64_t length, transfer::Encodings encodings) {
  std::uint64_t perByte = encodings.gzip ? 5 : 0;
  if (encodings.br) perByte += transfer::BrotliQualityFor(length) >= 10 ? 50 : 1;
  return length * perByte;
}

std::vector<MeasureTask> TasksFor(const std::vector<FileToMeasure>& files,
                                  transfer::Encodings encodings) {
  std::vector<MeasureTask> tasks;
  tasks.reserve(files.size());
  for (std::size_t file = 0; file < files.size(); ++file) {
    const std::uint64_t length = files[file].length;
    if (encodings.gzip && encodings.br && length >= kSplitEncodingsLength) {
      for (const transfer::Encodings part :
           {transfer::Encodings{.gzip = true}, transfer::Encodings{.br = true}}) {
        tasks.push_back({file, part, CostOf(length, part)});
      }
    } else {
      tasks.push_back({file, encodings, CostOf(length, encodings)});
    }
  }
  // Longest first; among equals, in the order of the files, so that runs repeat.
  std::stable_sort(tasks.begin(), tasks.end(),
                   [](const MeasureTask& a, const MeasureTask& b) { return a.cost > b.cost; });
  return tasks;
}

// A file's measurement from its tasks' answers: when it was measured in two, both must
// have read it, and the Brotli task's answer adds its column to the gzip task's.
MeasuredFile Combine(const transfer::EntryTransfer* gzip, const transfer::EntryTransfer* br,
                     const transfer::EntryTransfer* both, std::uint64_t length) {
  MeasuredFile measured;
  if (both != nullptr) {
    measured.readable = both->readable;
    measured.sizes = both->sizes;
    return measured;
  }
  measured.readable = gzip->readable && br->readable;
  // As one measurement would: a file that either encoder had no memory for, or that
  // either task could not read, counts as sent as it is in both columns.
  const bool outOfMemory = gzip->sizes.outOfMemory || br->sizes.outOfMemory;
  if (!measured.readable || outOfMemory) {
    measured.sizes.raw = length;
    measured.sizes.gzip = measured.sizes.br = length;
    measured.sizes.outOfMemory = measured.readable && outOfMemory;
    return measured;
  }
  measured.sizes = gzip->sizes;
  measured.sizes.br = br->sizes.br;
  measured.sizes.brQuality = br->sizes.brQuality;
  return measured;
}

}  // namespace

std::vector<MeasuredFile> MeasureSiteFiles(const std::vector<FileToMeasure>& files,
                                           transfer::Encodings encodings, unsigned workers,
                                           const FileSystemFactory& makeFileSystem,
                                           scan::MemoryBudget& budget) {
  const std::vector<MeasureTask> tasks = TasksFor(files, encodings);
  std::vector<transfer::EntryTransfer> answers(tasks.size());
  // Files that two paths lead to (hard links) are still measured once, by their identity.
  transfer::TransferMemo memo;
  std::vector<std::unique_ptr<fs::FileSystem>> systems(std::max(1u, workers));
  RunOnWorkers(
      tasks.size(), workers,
      [&](unsigned worker, std::size_t index) {
        if (!systems[worker]) systems[worker] = makeFileSystem();
        const MeasureTask& task = tasks[index];
        scan::EntryRecord record;
        record.state = scan::EntryState::Found;
        record.drivePath = files[task.file].drivePath;
        record.length = files[task.file].length;
        answers[index] = transfer::MeasureEntryTransfer(*systems[worker], record, task.encodings,
                                                        {&memo, &budget});
      },
      [&](unsigned worker) { systems[worker].reset(); });

  struct Parts {
    const transfer::EntryTransfer* gzip = nullptr;
    const transfer::EntryTransfer* br = nullptr;
    const transfer::EntryTransfer* both = nullptr;
  };
  std::vector<Parts> parts(files.size());
  for (std::size_t index = 0; index < tasks.size(); ++index) {
    const MeasureTask& task = tasks[index];
    Parts& of = parts[task.file];
    const bool whole = task.encodings.gzip == encodings.gzip && task.encodings.br == encodings.br;
    (whole ? of.both : task.encodings.gzip ? of.gzip : of.br) = &answers[index];
  }
  std::vector<MeasuredFile> measured;
  measured.reserve(files.size());
  for (std::size_t file = 0; file < files.size(); ++file) {
    const Parts& of = parts[file];
    measured.push_back(Combine(of.gzip, of.br, of.both, files[file].length));
  }
  return measured;
}

}  // namespace pagetally::site
