// SPDX-License-Identifier: MIT
#include "site/SiteScan.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>

#include "platform/fs/FileHead.h"
#include "platform/fs/LookupSession.h"
#include "scan/DocumentScan.h"
#include "scan/UnreadResultList.h"
#include "site/SiteTransfers.h"
#include "site/WorkerPool.h"

namespace pagetally::site {
namespace {

// Every file that the pages pull in, one place each by host path, shared by the workers.
// A worker asks for a file's place once and keeps it, so the lock is taken about once per
// file and worker, not once per page.
class PulledFileTable {
 public:
  // With `keepDrivePath`, a new file's drive path is kept too, for measuring it later.
  std::uint32_t PlaceOf(const scan::EntryRecord& record, bool keepDrivePath, bool* added) {
    const std::lock_guard<std::mutex> hold(lock_);
    const auto [slot, isNew] = places_.try_emplace(record.hostPath, files_.size());
    if (isNew) {
      files_.push_back(PulledFile{record.hostPath, record.length});
      if (keepDrivePath) toMeasure_.push_back({record.drivePath, record.length});
    }
    *added = isNew;
    return slot->second;
  }
  void SetHead(std::uint32_t place, std::string head) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (place >= heads_.size()) heads_.resize(place + 1);
    heads_[place] = std::move(head);
  }
  // Once the workers are done: the first bytes kept of each file, by place.
  std::vector<FileFacts> TakeFacts(std::size_t files) {
    std::vector<FileFacts> facts(files);
    for (std::size_t place = 0; place < heads_.size() && place < files; ++place) {
      facts[place].head = std::move(heads_[place]);
    }
    return facts;
  }
  std::vector<PulledFile> Take() { return std::move(files_); }
  std::vector<FileToMeasure> TakeToMeasure() { return std::move(toMeasure_); }

 private:
  std::mutex lock_;
  std::unordered_map<std::string, std::uint32_t> places_;
  std::vector<PulledFile> files_;
  std::vector<std::string> heads_;
  std::vector<FileToMeasure> toMeasure_;  // by place, when transfer sizes are asked for
};

// What the site's workers share.
struct SharedTables {
  explicit SharedTables(std::uint64_t memoryBytes) : memory(memoryBytes) {
    readings.byRules.ShareMemory(&memory);
    readings.byClassicRules.ShareMemory(&memory);
  }
  PulledFileTable files;
  // The large working memory of every worker: the encoders' windows, the scans' tables,
  // the references kept and the finds of large files' searches.
  scan::MemoryBudget memory;
  refs::SharedReadings readings;  // each distinct file is read once for the whole site
};

// What one worker's lookup session may hold before it starts afresh. Pages of one site
// look into the same folders and pull in the same files, so the session lasts from page
// to page: each folder and shared file is looked at once, not once per page.
constexpr std::size_t kWorkerSessionBytes = std::size_t{2} << 20;

// What one worker keeps from page to page.
class Worker {
 public:
  Worker(std::unique_ptr<fs::FileSystem> fileSystem, const SiteScanOptions& options,
         SharedTables& shared)
      : fs_(std::move(fileSystem)), options_(options), shared_(shared) {
    MakeScan();
    session_.emplace(*fs_);
  }

  // The page of `document`, none when the file is not one that the file list shows. With
  // transfer sizes asked for, `sent` (else null) gets the place of each found entry's
  // file, whose sizes the page's totals add once all files are measured.
  std::optional<SitePage> Scan(const SiteDocument& document, std::vector<std::uint32_t>* sent) {
    // A page is scanned again when its first worker ran out of memory.
    if (sent != nullptr) sent->clear();
    if (fs_->LookupSessionBytes() > kWorkerSessionBytes) {
      session_.reset();
      session_.emplace(*fs_);
    }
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
        page.absentEntries.push_back({document.name, {}, 0, 0, scan::EntryState::Absent, {}});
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
    return page;
  }

 private:
  // The file's place in the site's table. The files that pages pull in are asked for
  // again and again, by every worker at once: each worker keeps the places it was given,
  // so that the table's lock is taken about once per file and worker. A page's own file
  // is asked for once and not kept.
  std::uint32_t PlaceOf(const scan::EntryRecord& record, int slot, bool* added) {
    if (slot > 1) {
      if (const auto known = places_.find(record.hostPath); known != places_.end()) {
        *added = false;
        return known->second;
      }
    }
    const std::uint32_t place = shared_.files.PlaceOf(record, options_.encodings.any(), added);
    if (slot > 1 && places_.size() < kKeptPlaces) places_.emplace(record.hostPath, place);
    return place;
  }

  void MakeScan() {
    scan_.emplace(*fs_, options_.setup);
    scan_->ShareReadFiles(shared_.readings);
    scan_->ShareMemory(&shared_.memory);
  }

  void ScanPage(const SiteDocument& document, const std::string& seekDir) {
    std::uint64_t reading = 0;  // the bytes of the largest reading that had to wait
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
    }
    // A page that turns away more candidates than the budget has free for their table, or
    // reads a file larger than it has free: scanned again from the start on a new scan,
    // waiting while other workers hold the memory, this one holding none of it, with the
    // table's largest size taken first and the largest reading met so far. A larger one
    // met on the way starts it once more.
    for (;;) {
      scan_.reset();
      const scan::MemoryBudget::Hold held = shared_.memory.Take(
          scan::DistinctCount::MostBytes(scan::kTurnedAwayCountLimit) + reading);
      MakeScan();
      scan_->ShareMemory(&shared_.memory, true, reading);
      try {
        scan();
        scan_->ShareMemory(&shared_.memory);
        return;
      } catch (const scan::OverBudget& over) {
        if (over.bytes() <= reading) throw;  // what was taken should have served
        reading = over.bytes();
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

  static void AddAbsent(SitePage& page, std::span<const scan::EntryRecord> records,
                        const scan::EntryRecord& record) {
    const std::size_t referrer = static_cast<std::size_t>(record.referrer);
    page.absentEntries.push_back(
        {std::string(record.entry),
         referrer > 0 && referrer <= records.size() ? records[referrer - 1].hostPath : "",
         record.line, record.column, record.state, record.reason});
  }

  std::unique_ptr<fs::FileSystem> fs_;
  std::optional<fs::LookupSession> session_;  // ends before fs_ does
  std::optional<refs::ConfiguredScan> scan_;
  scan::UnreadResultList results_;  // a page's lines: its records tell all that is needed
  const SiteScanOptions& options_;
  SharedTables& shared_;
  // Places given to this worker by host path, at most kKeptPlaces of them.
  static constexpr std::size_t kKeptPlaces = 1 << 14;
  std::unordered_map<std::string, std::uint32_t> places_;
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

}  // namespace

SiteScanResult ScanSite(const std::vector<SiteDocument>& documents,
                        const FileSystemFactory& makeFileSystem, const SiteScanOptions& options) {
  std::vector<std::optional<SitePage>> scanned(documents.size());
  std::vector<std::vector<std::uint32_t>> sent(options.encodings.any() ? documents.size() : 0);
  SharedTables shared(options.memoryBytes);
  const unsigned workers = std::max(1u, options.workers);
  std::vector<std::unique_ptr<Worker>> pool(workers);
  RunOnWorkers(
      documents.size(), workers,
      [&](unsigned worker, std::size_t index) {
        // Each worker makes its own file system on its own thread, when it first has work.
        if (!pool[worker]) {
          pool[worker] = std::make_unique<Worker>(makeFileSystem(), options, shared);
        }
        scanned[index] =
            pool[worker]->Scan(documents[index], sent.empty() ? nullptr : &sent[index]);
      },
      [&](unsigned worker) { pool[worker].reset(); });
  std::vector<MeasuredFile> measured;
  if (options.encodings.any()) {
    // Every file once, after the scans, so that no worker waits on another's measurement
    // and the longest ones start first.
    measured = MeasureSiteFiles(shared.files.TakeToMeasure(), options.encodings, workers,
                                makeFileSystem, shared.memory);
    for (std::size_t index = 0; index < scanned.size(); ++index) {
      if (scanned[index]) AddTransferTotals(*scanned[index], sent[index], measured);
    }
    sent = {};
  }
  SiteScanResult site;
  site.pages.reserve(scanned.size());
  for (std::optional<SitePage>& page : scanned) {
    if (!page) continue;
    if (page->skippedFor != fs::FsError::None) {
      site.skipped.push_back({page->document, page->skippedFor});
    } else {
      site.pages.push_back(std::move(*page));
    }
  }
  site.files = shared.files.Take();
  if (options.fileFacts) {
    site.facts = shared.files.TakeFacts(site.files.size());
    for (std::size_t place = 0; place < measured.size(); ++place) {
      if (!measured[place].readable) continue;
      site.facts[place].gzip = measured[place].sizes.gzip;
      site.facts[place].br = measured[place].sizes.br;
    }
  }
  return site;
}

}  // namespace pagetally::site
