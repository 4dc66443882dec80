// SPDX-License-Identifier: MIT
#include "site/SiteScan.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <span>

#include "platform/fs/FileHead.h"
#include "platform/fs/LookupSession.h"
#include "platform/fs/SharedFirstLooks.h"
#include "scan/DocumentScan.h"
#include "scan/UnreadResultList.h"
#include "site/KnownPlaces.h"
#include "site/PulledFileTable.h"
#include "site/ReturnFreedMemory.h"
#include "site/SiteTransfers.h"
#include "site/WorkerPool.h"
#include "site/WorkerSession.h"

namespace pagetally::site {
namespace {

// What the first looks at the site's files that the workers share may hold: some tens of
// thousands of files.
constexpr std::size_t kFirstLooksBytes = std::size_t{4} << 20;

// What the site's workers share.
struct SharedTables {
  SharedTables(std::uint64_t memoryBytes, bool keepDrivePaths)
      : files(keepDrivePaths),
        memory(memoryBytes),
        texts(&memory),
        firstLooks(kFirstLooksBytes, [this](std::size_t bytes) { return memory.TryKeep(bytes); }) {
    readings.byRules.ShareMemory(&memory);
    readings.byClassicRules.ShareMemory(&memory);
  }
  PulledFileTable files;
  // The large working memory of every worker: the encoders' windows, the scans' tables,
  // the references kept and the finds of large files' searches.
  scan::MemoryBudget memory;
  refs::SharedReadings readings;  // each distinct file is read once for the whole site
  EntryTexts texts;               // the pages' long absent entries, each text once
  // Each shared file is looked at once for the whole site, not once per worker.
  fs::SharedFirstLooks firstLooks;
};

// What one worker's lookup session may hold before it starts afresh. Pages of one site
// look into the same folders and pull in the same files, so the session lasts from page
// to page: each folder and shared file is looked at once, not once per page. A session
// that knows a few thousand shared files and their folders passes 2 MiB, and renewing it
// then costs more stats than it saves memory; the run's budget bounds all of them.
constexpr std::size_t kWorkerSessionBytes = std::size_t{8} << 20;

// What one worker keeps from page to page.
class Worker {
 public:
  Worker(std::unique_ptr<fs::FileSystem> fileSystem, const SiteScanOptions& options,
         SharedTables& shared)
      : fs_(std::move(fileSystem)), options_(options), shared_(shared) {
    fs_->ShareFirstLooks(&shared_.firstLooks);
    MakeScan();
    session_.emplace(*fs_, shared_.memory, kWorkerSessionBytes);
  }

  // The page of `document`, none when the file is not one that the file list shows. With
  // transfer sizes asked for, `sent` (else null) gets the place of each found entry's
  // file, whose sizes the page's totals add once all files are measured.
  std::optional<SitePage> Scan(const SiteDocument& document, std::vector<std::uint32_t>* sent) {
    // A page is scanned again when its first worker ran out of memory.
    if (sent != nullptr) sent->clear();
    session_->BeforePage();
    SitePage page;
    page.document = &document;
    std::string seekDir;
    {
      // The move to the page's folder, the check and the scan share one session, so the
      // scan finds its folder and its first entry already looked at.
      const fs::LookupSession session(*fs_);
      if (fs_->ChangeDrive(document.directory) != fs::FsError::None ||
          fs_->ChangeDirectory(document.directory) != fs::FsError::None) {
        page.entries = page.absent = 1;  // the folder went away since it was listed
        page.absentEntries.push_back(
            {EntryText(document.name), {}, 0, 0, scan::EntryState::Absent, {}});
        return page;
      }
      seekDir = fs_->CurrentDirectory();
      if (!fs_->IsListedFileShown(seekDir, document.name)) {
        // Hidden and system files have no page; a file that cannot be looked at is said.
        const fs::FsResult<std::uint64_t> length = fs_->FileLength(document.name);
        if (length || length.error == fs::FsError::NotFound ||
            length.error == fs::FsError::NotAFile) {
          return std::nullopt;
        }
        page.skippedFor = length.error;
        return page;
      }
      ScanPage(document, seekDir);
      if (options_.setup.extendedRules) page.classicTotal = scan_->ClassicTotal();
    }
    const scan::ScanFields& fields = scan_->Scan().Fields();
    page.entries = fields.FQnt + fields.FQntAbsent;
    page.absent = fields.FQntAbsent;
    page.external = fields.iSrc - page.entries;
    page.total = fields.exactTotal;
    page.turnedAway = fields.turnedAway;
    if (options_.encodings.gzip) page.gzipTotal = 0;
    if (options_.encodings.br) page.brTotal = 0;

    ++pageSerial_;
    int slot = 0;
    const std::span<const scan::EntryRecord> records = scan_->Scan().Records();
    for (const scan::EntryRecord& record : records) {
      ++slot;
      if (record.state == scan::EntryState::Absent || record.state == scan::EntryState::Unusable) {
        AddAbsent(page, records, record);
        continue;
      }
      if (record.state == scan::EntryState::External) page.externals += 1;
      if (record.state != scan::EntryState::Found) continue;
      bool added = false;
      const std::uint32_t place = PlaceOf(record, slot, &added);
      if (options_.fileFacts) {
        page.files.push_back({place, slot == 1 ? std::string_view("document") : record.rule});
        if (added)
          shared_.files.SetHead(place, fs::ReadFileHead(*fs_, record.drivePath, kFileHeadBytes));
      }
      if (sent != nullptr) sent->push_back(place);
      if (slot > 1 && FirstOnThisPage(place)) page.pulledIn.push_back(place);
    }
    // The page holds what it shows of them; the scan's own copies would stay uncounted
    // until this worker's next page.
    if (scan_->ReleaseLongEntries()) ReturnFreedMemory();
    return page;
  }

  // For a worker left to the process's exit, once it has no more pages: gives back what it
  // holds of the run's budget, for the workers still at work, with the scan that holds it.
  // The caches, most of its blocks, stay.
  void GiveBackMemory() {
    scan_.reset();
    session_->LetGo();
  }

 private:
  // The file's place in the site's table. The files that pages pull in are asked for
  // again and again, by every worker at once: each worker keeps the places it was given,
  // so that the table's lock is taken about once per file and worker. A page's own file
  // is asked for once and not kept.
  std::uint32_t PlaceOf(const scan::EntryRecord& record, int slot, bool* added) {
    if (slot > 1) {
      if (const std::optional<std::uint32_t> known = places_.Find(record.hostPath)) {
        *added = false;
        return *known;
      }
    }
    const std::uint32_t place = shared_.files.PlaceOf(record, added, slot == 1);
    if (slot > 1) places_.Note(record.hostPath, place);
    return place;
  }

  void MakeScan() {
    scan_.emplace(*fs_, options_.setup);
    scan_->ShareReadFiles(shared_.readings);
    scan_->ShareMemory(&shared_.memory);
  }

  void ScanPage(const SiteDocument& document, const std::string& seekDir) {
    std::uint64_t reading = 0;    // the bytes of the largest reading that had to wait
    bool longReferences = false;  // whether the long references had to wait
    const auto scan = [&] {
      if (options_.setup.extendedRules) {
        refs::SitePath folder = options_.setup.documentFolder;  // the site folder's
        for (std::string& segment : refs::FolderOfPath(document.shown)) {
          folder.push_back(std::move(segment));
        }
        scan_->SetDocumentFolder(std::move(folder));
      }
      scan_->ScanSize(seekDir, options_.lang, document.name, results_);
    };
    try {
      scan();
      return;
    } catch (const scan::OverBudget& over) {
      reading = over.bytes();
      longReferences = over.longReferences();
    }
    // A page that turns away more candidates than the budget has free for their table, or
    // reads a file larger than it has free: scanned again from the start on a new scan,
    // waiting while other workers hold the memory, this one holding none of it, with the
    // table's largest size taken first, the largest reading met so far and, once they had
    // to wait, the long references' most. A larger need met on the way starts it once more.
    for (;;) {
      // What the scan held goes back before this one waits: long entries in its arena too.
      const bool hadLongEntries = scan_->ReleaseLongEntries();
      scan_.reset();
      if (hadLongEntries) ReturnFreedMemory();
      session_->LetGo();
      // The classic scan beside the extended one keeps long references of its own.
      const std::uint64_t longScans = options_.setup.extendedRules ? 2 : 1;
      const std::uint64_t longBytes = longReferences ? scan::kLongReferenceBytes * longScans : 0;
      const scan::MemoryBudget::Hold held = shared_.memory.Take(
          scan::DistinctCount::MostBytes(scan::kTurnedAwayCountLimit) + reading + longBytes);
      MakeScan();
      scan_->ShareMemory(&shared_.memory, true, reading, longReferences);
      try {
        scan();
        scan_->ShareMemory(&shared_.memory);
        return;
      } catch (const scan::OverBudget& over) {
        // What was taken should have served.
        if (over.longReferences() ? longReferences : over.bytes() <= reading) throw;
        if (over.longReferences()) {
          longReferences = true;
        } else {
          reading = over.bytes();
        }
      }
    }
  }

  // Two spellings of one file on a page count once.
  bool FirstOnThisPage(std::uint32_t place) {
    if (place >= lastPageOf_.size()) lastPageOf_.resize(place + 1, 0);
    if (lastPageOf_[place] == pageSerial_) return false;
    lastPageOf_[place] = pageSerial_;
    return true;
  }

  void AddAbsent(SitePage& page, std::span<const scan::EntryRecord> records,
                 const scan::EntryRecord& record) {
    const std::size_t referrer = static_cast<std::size_t>(record.referrer);
    page.absentEntries.push_back(
        {shared_.texts.Hold(record.entry),
         referrer > 0 && referrer <= records.size() ? records[referrer - 1].hostPath : "",
         record.line, record.column, record.state, record.reason});
  }

  std::unique_ptr<fs::FileSystem> fs_;
  std::optional<WorkerSession> session_;  // ends before fs_ does
  std::optional<refs::ConfiguredScan> scan_;
  scan::UnreadResultList results_;  // a page's lines: its records tell all that is needed
  const SiteScanOptions& options_;
  SharedTables& shared_;
  // Places given to this worker by host path, at most kKeptPlaces of them.
  static constexpr std::size_t kKeptPlaces = 1 << 14;
  KnownPlaces places_{kKeptPlaces};
  // Per file place, the last page (by pageSerial_) that pulled the file in.
  std::vector<std::uint64_t> lastPageOf_;
  std::uint64_t pageSerial_ = 0;
};

// Adds the sizes of the files of a page's found entries to its totals.
void AddTransferTotals(SitePage& page, const std::vector<std::uint32_t>& sent,
                       const std::vector<MeasuredFile>& measured) {
  for (const std::uint32_t place : sent) {
    const transfer::TransferSizes& sizes = measured[place].sizes;
    if (page.gzipTotal) *page.gzipTotal += sizes.gzip.value_or(0);
    if (page.brTotal) *page.brTotal += sizes.br.value_or(0);
  }
}

// Gives a page's files their places in the site's list, from the places of the run, and
// counts the page in for each file that it pulls in.
void SettlePlaces(SitePage& page, std::vector<std::uint32_t>* sent, const PulledFileTable& table,
                  std::vector<std::uint32_t>& pagesOf) {
  for (std::uint32_t& place : page.pulledIn) {
    place = table.FinalPlace(place);
    std::atomic_ref<std::uint32_t>(pagesOf[place]).fetch_add(1, std::memory_order_relaxed);
  }
  for (PageFile& file : page.files) file.place = table.FinalPlace(file.place);
  if (sent == nullptr) return;
  for (std::uint32_t& place : *sent) place = table.FinalPlace(place);
}

// The longest run of pages in list order that a worker takes at once, and how many runs
// each worker should get at least.
constexpr std::size_t kMostPagesInARun = 16;
constexpr std::size_t kRunsPerWorker = 8;

// Where each run of pages that a worker takes at once starts, and the end. Pages next to
// each other in the list mostly share their folder and many of their files, which a
// worker that takes a few of them in a row finds in its session and in its core's caches.
// The runs shorten as the pages left run out, down to single pages, so that the workers
// end together: a run of long pages taken last would keep the others waiting.
std::vector<std::size_t> RunStarts(std::size_t pages, unsigned workers) {
  std::vector<std::size_t> starts;
  starts.reserve(pages / kMostPagesInARun + std::size_t{workers} * kRunsPerWorker + 2);
  for (std::size_t at = 0; at < pages;) {
    starts.push_back(at);
    at += std::clamp<std::size_t>((pages - at) / (std::size_t{workers} * kRunsPerWorker), 1,
                                  kMostPagesInARun);
  }
  starts.push_back(pages);
  return starts;
}

// How many pages one task of the settling takes.
constexpr std::size_t kPagesPerTask = 512;

// Once the scans are done: every file gets its place in the site's list and every page
// its files' places there, and the run's shared tables are let go. Each of these touches
// tens of thousands of small blocks that the workers made, so they are done on the
// workers too, rather than on this thread alone while the others wait for the report.
PulledFileTable::Settled Settle(SharedTables& shared, std::vector<SitePage>& scanned,
                                std::vector<std::vector<std::uint32_t>>& sent, unsigned workers,
                                bool facts, bool leaveToExit, std::vector<std::uint32_t>& pagesOf) {
  PulledFileTable::Settled settled = shared.files.Settle(facts);
  pagesOf.assign(settled.files.size(), 0);
  constexpr std::size_t kFileTasks = PulledFileTable::kParts;
  // Tables left to the process's exit are not let go block by block.
  const std::size_t readingTasks = leaveToExit ? 0 : 2 * scan::SharedReadFiles::kParts;
  const std::size_t pageTasks = (scanned.size() + kPagesPerTask - 1) / kPagesPerTask;
  RunOnWorkers(kFileTasks + readingTasks + pageTasks, workers, [&](unsigned, std::size_t task) {
    if (task < kFileTasks) {
      shared.files.MovePart(static_cast<std::uint32_t>(task), settled, !leaveToExit);
      return;
    }
    task -= kFileTasks;
    if (task < readingTasks) {
      const std::size_t part = task / 2;
      (task % 2 == 0 ? shared.readings.byRules : shared.readings.byClassicRules).ReleasePart(part);
      return;
    }
    task -= readingTasks;
    const std::size_t end = std::min(scanned.size(), (task + 1) * kPagesPerTask);
    for (std::size_t index = task * kPagesPerTask; index < end; ++index) {
      if (scanned[index].document == nullptr) continue;
      SettlePlaces(scanned[index], sent.empty() ? nullptr : &sent[index], shared.files, pagesOf);
    }
  });
  return settled;
}

}  // namespace

SiteScanResult ScanSite(const std::vector<SiteDocument>& documents,
                        const FileSystemFactory& makeFileSystem, const SiteScanOptions& options) {
  // Each document's page in its place; one without a page has no document. The pages stay
  // where their workers put them, to the site's result.
  std::vector<SitePage> scanned(documents.size());
  std::vector<std::vector<std::uint32_t>> sent(options.encodings.any() ? documents.size() : 0);
  // On the heap, so that a run left to the exit can leave it there.
  auto sharedTables = std::make_unique<SharedTables>(options.memoryBytes, options.encodings.any());
  SharedTables& shared = *sharedTables;
  const unsigned workers = std::max(1u, options.workers);
  std::vector<std::unique_ptr<Worker>> pool(workers);
  const bool leaveToExit = options.leaveToExit && !options.encodings.any();
  const std::vector<std::size_t> runs = RunStarts(documents.size(), workers);
  const auto scanRun = [&](unsigned worker, std::size_t task) {
    // Each worker makes its own file system on its own thread, when it first has work.
    if (!pool[worker]) {
      if (worker != 0) WidenThreadArena();  // the calling thread's arena is grown already
      pool[worker] = std::make_unique<Worker>(makeFileSystem(), options, shared);
    }
    for (std::size_t index = runs[task]; index < runs[task + 1]; ++index) {
      std::optional<SitePage> page =
          pool[worker]->Scan(documents[index], sent.empty() ? nullptr : &sent[index]);
      scanned[index] = page ? std::move(*page) : SitePage();
    }
  };
  RunOnWorkers(runs.size() - 1, workers, scanRun, [&](unsigned worker) {
    // A worker's descriptors are in its thread's own table, which goes with the thread.
    if (!leaveToExit) {
      pool[worker].reset();
    } else if (pool[worker]) {
      pool[worker]->GiveBackMemory();
    }
  });
  SiteScanResult site;
  PulledFileTable::Settled settled =
      Settle(shared, scanned, sent, workers, options.fileFacts, leaveToExit, site.pagesOf);
  site.files = std::move(settled.files);
  std::vector<MeasuredFile> measured;
  if (options.encodings.any()) {
    // Every file once, after the scans, so that no worker waits on another's measurement
    // and the longest ones start first.
    measured = MeasureSiteFiles(settled.toMeasure, options.encodings, workers, makeFileSystem,
                                shared.memory);
    for (std::size_t index = 0; index < scanned.size(); ++index) {
      if (scanned[index].document != nullptr) {
        AddTransferTotals(scanned[index], sent[index], measured);
      }
    }
    sent = {};
  }
  std::size_t kept = 0;
  for (std::size_t index = 0; index < scanned.size(); ++index) {
    SitePage& page = scanned[index];
    if (page.document == nullptr) continue;
    if (page.skippedFor != fs::FsError::None) {
      site.skipped.push_back({page.document, page.skippedFor});
      continue;
    }
    if (kept != index) scanned[kept] = std::move(page);
    ++kept;
  }
  scanned.erase(scanned.begin() + static_cast<std::ptrdiff_t>(kept), scanned.end());
  site.pages = std::move(scanned);
  if (leaveToExit) {
    for (std::unique_ptr<Worker>& worker : pool) (void)worker.release();
    (void)sharedTables.release();
  }
  if (options.fileFacts) {
    site.facts = std::move(settled.facts);
    for (std::size_t place = 0; place < measured.size(); ++place) {
      if (!measured[place].readable) continue;
      site.facts[place].gzip = measured[place].sizes.gzip;
      site.facts[place].br = measured[place].sizes.br;
    }
  }
  return site;
}

}  // namespace pagetally::site
