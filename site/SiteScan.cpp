// SPDX-License-Identifier: MIT
#include "site/SiteScan.h"

#include <mutex>
#include <optional>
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
  std::uint32_t PlaceOf(const std::string& hostPath, std::uint64_t length) {
    const std::lock_guard<std::mutex> hold(lock_);
    const auto [slot, added] = places_.try_emplace(hostPath, files_.size());
    if (added) files_.push_back(PulledFile{hostPath, length});
    return slot->second;
  }
  std::vector<PulledFile> Take() { return std::move(files_); }

 private:
  std::mutex lock_;
  std::unordered_map<std::string, std::uint32_t> places_;
  std::vector<PulledFile> files_;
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
};

// What the encoders of all workers may hold at once: two Brotli measurements at quality
// 11 of the longest files measured so, or many smaller ones.
constexpr std::uint64_t kEncoderMemory = std::uint64_t{160} << 20;

// What the site's workers share.
struct SharedTables {
  PulledFileTable files;
  TransferCache transfers;
  transfer::TransferMemo memo;
  scan::MemoryBudget encoderMemory{kEncoderMemory};
  refs::SharedReadings readings;  // each distinct file is read once for the whole site
};

// What one worker keeps from page to page.
class Worker {
 public:
  Worker(std::unique_ptr<fs::FileSystem> fileSystem, const SiteScanOptions& options,
         SharedTables& shared)
      : fs_(std::move(fileSystem)), scan_(*fs_, options.setup), options_(options), shared_(shared) {
    scan_.ShareReadFiles(shared_.readings);
  }

  // The page of `document`, none when the file is not one that the file list shows.
  std::optional<SitePage> Scan(const SiteDocument& document) {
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
      if (options_.setup.extendedRules) {
        refs::SitePath folder = options_.setup.documentFolder;  // the site folder's
        for (std::string& segment : refs::FolderOfPath(document.shown)) {
          folder.push_back(std::move(segment));
        }
        scan_.SetDocumentFolder(std::move(folder));
      }
      scan_.ScanSize(seekDir, options_.lang, document.name, results_);
      if (options_.setup.extendedRules) page.classicTotal = scan_.ClassicTotal();
    }
    const scan::ScanFields& fields = scan_.Scan().Fields();
    page.entries = fields.FQnt + fields.FQntAbsent;
    page.absent = fields.FQntAbsent;
    page.external = fields.iSrc - page.entries;
    page.total = fields.exactTotal;
    page.turnedAway = fields.turnedAway;
    if (options_.encodings.gzip) page.gzipTotal = 0;
    if (options_.encodings.br) page.brTotal = 0;

    ++pageSerial_;
    int slot = 0;
    for (const scan::EntryRecord& record : scan_.Scan().Records()) {
      ++slot;
      if (record.state != scan::EntryState::Found) continue;
      const std::uint32_t place = shared_.files.PlaceOf(record.hostPath, record.length);
      if (options_.encodings.any()) AddTransfer(page, record, place);
      if (slot > 1 && FirstOnThisPage(place)) page.pulledIn.push_back(place);
    }
    return page;
  }

 private:
  // Two spellings of one file on a page count once.
  bool FirstOnThisPage(std::uint32_t place) {
    if (place >= lastPageOf_.size()) lastPageOf_.resize(place + 1, 0);
    if (lastPageOf_[place] == pageSerial_) return false;
    lastPageOf_[place] = pageSerial_;
    return true;
  }

  void AddTransfer(SitePage& page, const scan::EntryRecord& record, std::uint32_t place) {
    std::optional<transfer::TransferSizes> sizes = shared_.transfers.Find(place);
    if (!sizes) {
      const transfer::EntryTransfer sent = transfer::MeasureEntryTransfer(
          *fs_, record, options_.encodings, {&shared_.memo, &shared_.encoderMemory});
      sizes = sent.sizes;
      if (sent.readable) shared_.transfers.Store(place, sent.sizes);
    }
    if (page.gzipTotal) *page.gzipTotal += sizes->gzip.value_or(0);
    if (page.brTotal) *page.brTotal += sizes->br.value_or(0);
  }

  std::unique_ptr<fs::FileSystem> fs_;
  refs::ConfiguredScan scan_;
  scan::UnreadResultList results_;  // a page's lines: its records tell all that is needed
  const SiteScanOptions& options_;
  SharedTables& shared_;
  // Per file place, the last page (by pageSerial_) that pulled the file in.
  std::vector<std::uint64_t> lastPageOf_;
  std::uint64_t pageSerial_ = 0;
};

}  // namespace

SiteScanResult ScanSite(const std::vector<SiteDocument>& documents,
                        const FileSystemFactory& makeFileSystem, const SiteScanOptions& options) {
  std::vector<std::optional<SitePage>> scanned(documents.size());
  SharedTables shared;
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
  return site;
}

}  // namespace pagetally::site
