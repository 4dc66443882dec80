#include "site/SiteScan.h"

#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/fs/DrivePath.h"
#include "platform/fs/LookupSession.h"
#include "refs/ExtendedReferenceScanner.h"
#include "scan/DocumentScan.h"
#include "scan/EntrySplit.h"
#include "scan/ReportedEntries.h"
#include "scan/StreamingReferenceScanner.h"
#include "scan/VectorResultList.h"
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
};

// What one worker keeps from page to page.
class Worker {
 public:
  Worker(std::unique_ptr<fs::FileSystem> fileSystem, const SiteScanOptions& options,
         SharedTables& shared)
      : fs_(std::move(fileSystem)),
        extended_(scanner_),
        scan_(*fs_,
              options.extendedRules ? static_cast<scan::ReferenceScanner&>(extended_) : scanner_),
        classic_(*fs_, scanner_),
        options_(options),
        shared_(shared) {
    extended_.Attach(scan_.Fields());
    if (!options.nameCodePage.empty()) {
      scan_.SetNameCodePage(options.nameCodePage);
      classic_.SetNameCodePage(options.nameCodePage);
    }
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
      if (!fs_->IsListedFileShown(seekDir, document.name)) return std::nullopt;
      extended_.Reset();
      scan_.ScanSize(seekDir, options_.lang, document.name, results_);
      if (options_.extendedRules) {
        // No language: the classic scan counts and adds up without writing a line.
        scan::VectorResultList none;
        classic_.ScanSize(seekDir, "", document.name, none);
        page.classicTotal = classic_.Fields().exactTotal;
      }
    }
    const scan::ScanFields& fields = scan_.Fields();
    page.entries = fields.iSrc;
    page.absent = fields.FQntAbsent;
    page.total = fields.exactTotal;
    page.turnedAway = fields.turnedAway;
    if (options_.encodings.gzip) page.gzipTotal = 0;
    if (options_.encodings.br) page.brTotal = 0;

    const std::vector<bool> found = scan::FoundEntries(fields, results_.Lines(), options_.lang);
    ++pageSerial_;
    for (int slot = 1; slot <= fields.iSrc; ++slot) {
      if (!found[static_cast<std::size_t>(slot - 1)]) continue;
      const std::string& entry = fields.srcList[slot];
      const std::optional<std::uint32_t> place = Resolve(seekDir, entry);
      if (options_.encodings.any()) AddTransfer(page, seekDir, entry, place);
      if (slot > 1 && place && FirstOnThisPage(*place)) page.pulledIn.push_back(*place);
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

  // The place of a found entry's file, found by its host path, from its folder under
  // seekDir as the scan reached it. Pages of one folder share their entries, so answers
  // are kept.
  std::optional<std::uint32_t> Resolve(const std::string& seekDir, const std::string& entry) {
    const scan::EntrySplit split = scan::SplitEntryText(seekDir, entry);
    const std::string name =
        split.dirName ? *split.dirName + "\\" + split.fileName : seekDir + '\n' + entry;
    const std::string key = split.dirName ? ResolvedKey(name) : name;
    if (const auto it = resolved_.find(key); it != resolved_.end()) return it->second;
    std::optional<std::uint32_t> place;
    // Without a directory part the name is taken from seekDir, which is current.
    const fs::FsResult<std::string> host = fs_->ToHostPath(split.dirName ? name : entry);
    const fs::FsResult<std::uint64_t> length =
        fs_->FileLength(split.dirName ? std::string_view(name) : std::string_view(entry));
    if (host && length) place = shared_.files.PlaceOf(host.value, length.value);
    resolved_.emplace(key, place);
    return place;
  }

  // An absolute drive path resolves by its lexical form alone, so "..\shared\a.gif" from
  // every folder is one answer: a worker then looks a shared file up once, not once for
  // each folder whose pages it happens to get. A name that the file system refuses as
  // text keeps its own key.
  static std::string ResolvedKey(const std::string& name) {
    if (!fs::NamesDrive(name) || name.size() < 3 || !fs::IsSeparator(name[2]) ||
        name.size() > fs::kMaxPathLength || name.find('\0') != std::string::npos) {
      return name;
    }
    const fs::ParsedPath parsed =
        fs::ParseDrivePath(name, 0, [](char) { return std::vector<std::string>{}; });
    std::string key = fs::FormatDrivePath(parsed.drive, parsed.components);
    if (parsed.endsWithSeparator) key += '\\';
    return key;
  }

  void AddTransfer(SitePage& page, const std::string& seekDir, const std::string& entry,
                   const std::optional<std::uint32_t>& place) {
    std::optional<transfer::TransferSizes> sizes;
    if (place) sizes = shared_.transfers.Find(*place);
    if (!sizes) {
      const transfer::EntryTransfer sent = transfer::MeasureEntryTransfer(
          *fs_, seekDir, entry, options_.encodings, {&shared_.memo, &shared_.encoderMemory});
      sizes = sent.sizes;
      if (place && sent.readable) shared_.transfers.Store(*place, sent.sizes);
    }
    if (page.gzipTotal) *page.gzipTotal += sizes->gzip.value_or(0);
    if (page.brTotal) *page.brTotal += sizes->br.value_or(0);
  }

  std::unique_ptr<fs::FileSystem> fs_;
  scan::StreamingReferenceScanner scanner_;
  refs::ExtendedReferenceScanner extended_;
  scan::DocumentScan scan_;
  scan::DocumentScan classic_;  // the same page by the classic rules, for the extended ones
  scan::VectorResultList results_;
  const SiteScanOptions& options_;
  SharedTables& shared_;
  std::unordered_map<std::string, std::optional<std::uint32_t>> resolved_;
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
    if (page) site.pages.push_back(std::move(*page));
  }
  site.files = shared.files.Take();
  return site;
}

}  // namespace pagetally::site
