// SPDX-License-Identifier: MIT
#include "site/SiteScan.h"

#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>

#include "platform/fs/LookupSession.h"
#include "scan/DocumentScan.h"
#include "scan/UnreadResultList.h"
#include "site/WorkerPool.h"
#include "transfer/EntryTransfer.h"

namespace pagetally::site {
namespace {

// Every file that the pages pull in, one place each by host path, shared by the workers.
// A worker asks for a file's place once and keeps it, so the lock is taken about once per
// file and worker, not once per page.
class PulledFileTable {
 public:
  std::uint32_t PlaceOf(const std::string& hostPath, std::uint64_t length, bool* added = nullptr) {
    const std::lock_guard<std::mutex> hold(lock_);
    const auto [slot, isNew] = places_.try_emplace(hostPath, files_.size());
    if (isNew) files_.push_back(PulledFile{hostPath, length});
    if (added != nullptr) *added = isNew;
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

 private:
  std::mutex lock_;
  std::unordered_map<std::string, std::uint32_t> places_;
  std::vector<PulledFile> files_;
  std::vector<std::string> heads_;
};

// Transfer sizes by a file's place, shared by the workers, so that a worker finds a file
// that many pages pull in without opening it again. Behind it, the run's memo measures
// each file once by its identity, also while two workers reach it at the same moment.
class TransferCache {
 public:
  std::optional<transfer::TransferSizes> Find(std::uint32_t place) {
    const std::lock_guard<std::mutex> hold(lock_);
    const auto it = sizes_.find(place);
    if (it == sizes_.end()) return std::nullopt;
    return it->second;
  }
  void Store(std::uint32_t place, const transfer::TransferSizes& sizes) {
    const std::lock_guard<std::mutex> hold(lock_);
    sizes_.emplace(place, sizes);
  }

 private:
  std::mutex lock_;
  std::unordered_map<std::uint32_t, transfer::TransferSizes> sizes_;

 public:
  // Once the workers are done: each measured file's sizes into its entry of `files`.
  void CopyTo(std::vector<FileFacts>& facts) const {
    for (const auto& [place, sizes] : sizes_) {
      facts[place].gzip = sizes.gzip;
      facts[place].br = sizes.br;
    }
  }
};

// What the site's workers share.
struct SharedTables {
  explicit SharedTables(std::uint64_t memoryBytes) : memory(memoryBytes) {
    readings.byRules.ShareMemory(&memory);
    readings.byClassicRules.ShareMemory(&memory);
  }
  PulledFileTable files;
  TransferCache transfers;
  transfer::TransferMemo memo;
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

  // The page of `document`, none when the file is not one that the file list shows.
  std::optional<SitePage> Scan(const SiteDocument& document) {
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
        if (added) shared_.files.SetHead(place, FirstBytes(record));
      }
      if (options_.encodings.any()) AddTransfer(page, record, place);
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
    const std::uint32_t place = shared_.files.PlaceOf(record.hostPath, record.length, added);
    if (slot > 1 && places_.size() < kKeptPlaces) places_.emplace(record.hostPath, place);
    return place;
  }

  void MakeScan() {
    scan_.emplace(*fs_, options_.setup);
    scan_->ShareReadFiles(shared_.readings);
    scan_->ShareMemory(&shared_.memory);
  }

  void ScanPage(const SiteDocument& document, const std::string& seekDir) {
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
    } catch (const scan::OverBudget&) {
      // A page that turns away more candidates than the budget has free for their table:
      // scanned again from the start on a new scan, its table's largest size taken first,
      // waiting while other workers hold the memory, this one holding none of it.
      scan_.reset();
      const scan::MemoryBudget::Hold table =
          shared_.memory.Take(scan::DistinctCount::MostBytes(scan::kTurnedAwayCountLimit));
      MakeScan();
      scan_->ShareMemory(&shared_.memory, true);
      scan();
      scan_->ShareMemory(&shared_.memory);
    }
  }

  // Two spellings of one file on a page count once.
  bool FirstOnThisPage(std::uint32_t place) {
    if (place >= lastPageOf_.size()) lastPageOf_.resize(place + 1, 0);
    if (lastPageOf_[place] == pageSerial_) return false;
    lastPageOf_[place] = pageSerial_;
    return true;
  }

  // The file's first bytes, as many as its type needs; none when it cannot be read.
  std::string FirstBytes(const scan::EntryRecord& record) const {
    std::string bytes(kFileHeadBytes, '\0');
    const auto file = fs_->OpenForReading(record.drivePath);
    if (!file) return {};
    std::size_t have = 0;
    while (have < bytes.size()) {
      const std::int64_t got = file.value->Read(bytes.data() + have, bytes.size() - have);
      if (got <= 0) break;
      have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    return bytes;
  }

  static void AddAbsent(SitePage& page, std::span<const scan::EntryRecord> records,
                        const scan::EntryRecord& record) {
    const std::size_t referrer = static_cast<std::size_t>(record.referrer);
    page.absentEntries.push_back(
        {std::string(record.entry),
         referrer > 0 && referrer <= records.size() ? records[referrer - 1].hostPath : "",
         record.line, record.column, record.state, record.reason});
  }

  void AddTransfer(SitePage& page, const scan::EntryRecord& record, std::uint32_t place) {
    std::optional<transfer::TransferSizes> sizes = shared_.transfers.Find(place);
    if (!sizes) {
      const transfer::EntryTransfer sent = transfer::MeasureEntryTransfer(
          *fs_, record, options_.encodings, {&shared_.memo, &shared_.memory});
      sizes = sent.sizes;
      if (sent.readable) shared_.transfers.Store(place, sent.sizes);
    }
    if (page.gzipTotal) *page.gzipTotal += sizes->gzip.value_or(0);
    if (page.brTotal) *page.brTotal += sizes->br.value_or(0);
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

}  // namespace

SiteScanResult ScanSite(const std::vector<SiteDocument>& documents,
                        const FileSystemFactory& makeFileSystem, const SiteScanOptions& options) {
  std::vector<std::optional<SitePage>> scanned(documents.size());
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
        scanned[index] = pool[worker]->Scan(documents[index]);
      },
      [&](unsigned worker) { pool[worker].reset(); });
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
    shared.transfers.CopyTo(site.facts);
  }
  return site;
}

}  // namespace pagetally::site
