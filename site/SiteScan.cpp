#include "site/SiteScan.h"

#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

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

// Transfer sizes by host path, shared by the workers: a file that many pages pull in is
// compressed once. Two workers may both measure a file that neither has stored yet; the
// sizes are the same, so that costs time but never a wrong answer.
class TransferCache {
 public:
  std::optional<transfer::TransferSizes> Find(const std::string& hostPath) {
    const std::lock_guard<std::mutex> hold(lock_);
    const auto it = sizes_.find(hostPath);
    if (it == sizes_.end()) return std::nullopt;
    return it->second;
  }
  void Store(const std::string& hostPath, const transfer::TransferSizes& sizes) {
    const std::lock_guard<std::mutex> hold(lock_);
    sizes_.emplace(hostPath, sizes);
  }

 private:
  std::mutex lock_;
  std::unordered_map<std::string, transfer::TransferSizes> sizes_;
};

// What one worker keeps from page to page.
class Worker {
 public:
  Worker(std::unique_ptr<fs::FileSystem> fileSystem, const SiteScanOptions& options,
         TransferCache& cache)
      : fs_(std::move(fileSystem)),
        extended_(scanner_),
        scan_(*fs_,
              options.extendedRules ? static_cast<scan::ReferenceScanner&>(extended_) : scanner_),
        options_(options),
        cache_(cache) {
    extended_.Attach(scan_.Fields());
  }

  // The page of `document`, none when the file is not one that the file list shows.
  std::optional<SitePage> Scan(const SiteDocument& document) {
    SitePage page;
    page.document = &document;
    if (fs_->ChangeDrive(document.directory) != fs::FsError::None ||
        fs_->ChangeDirectory(document.directory) != fs::FsError::None) {
      page.entries = page.absent = 1;  // the folder went away since it was listed
      return page;
    }
    const std::string seekDir = fs_->CurrentDirectory();
    {
      // The check and the scan share one session, so the scan finds its first entry
      // already looked at.
      const fs::LookupSession session(*fs_);
      if (!fs_->IsListedFileShown(seekDir, document.name)) return std::nullopt;
      extended_.Reset();
      scan_.ScanSize(seekDir, options_.lang, document.name, results_);
    }
    const scan::ScanFields& fields = scan_.Fields();
    page.entries = fields.iSrc;
    page.absent = fields.FQntAbsent;
    page.total = fields.exactTotal;
    page.turnedAway = fields.turnedAway;
    if (options_.encodings.gzip) page.gzipTotal = 0;
    if (options_.encodings.br) page.brTotal = 0;

    const std::vector<bool> found = scan::FoundEntries(fields, results_.Lines(), options_.lang);
    std::unordered_set<std::string> seen;
    for (int slot = 1; slot <= fields.iSrc; ++slot) {
      if (!found[static_cast<std::size_t>(slot - 1)]) continue;
      const std::string& entry = fields.srcList[slot];
      const std::optional<PulledFile> file = Resolve(seekDir, entry);
      if (options_.encodings.any()) AddTransfer(page, seekDir, entry, file);
      if (slot > 1 && file && seen.insert(file->hostPath).second) page.pulledIn.push_back(*file);
    }
    return page;
  }

 private:
  // The host path and length of a found entry's file, from its folder under seekDir as
  // the scan reached it. Pages of one folder share their entries, so answers are kept.
  std::optional<PulledFile> Resolve(const std::string& seekDir, const std::string& entry) {
    const scan::EntrySplit split = scan::SplitEntryText(seekDir, entry);
    const std::string name =
        split.dirName ? *split.dirName + "\\" + split.fileName : seekDir + '\n' + entry;
    const std::string key = split.dirName ? ResolvedKey(name) : name;
    if (const auto it = resolved_.find(key); it != resolved_.end()) return it->second;
    std::optional<PulledFile> file;
    // Without a directory part the name is taken from seekDir, which is current.
    const fs::FsResult<std::string> host = fs_->ToHostPath(split.dirName ? name : entry);
    const fs::FsResult<std::uint64_t> length =
        fs_->FileLength(split.dirName ? std::string_view(name) : std::string_view(entry));
    if (host && length) file = PulledFile{host.value, length.value};
    resolved_.emplace(key, file);
    return file;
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
                   const std::optional<PulledFile>& file) {
    std::optional<transfer::TransferSizes> sizes;
    if (file) sizes = cache_.Find(file->hostPath);
    if (!sizes) {
      const transfer::EntryTransfer sent =
          transfer::MeasureEntryTransfer(*fs_, seekDir, entry, options_.encodings);
      sizes = sent.sizes;
      if (file && sent.readable) cache_.Store(file->hostPath, sent.sizes);
    }
    if (page.gzipTotal) *page.gzipTotal += sizes->gzip.value_or(0);
    if (page.brTotal) *page.brTotal += sizes->br.value_or(0);
  }

  std::unique_ptr<fs::FileSystem> fs_;
  scan::StreamingReferenceScanner scanner_;
  refs::ExtendedReferenceScanner extended_;
  scan::DocumentScan scan_;
  scan::VectorResultList results_;
  const SiteScanOptions& options_;
  TransferCache& cache_;
  std::unordered_map<std::string, std::optional<PulledFile>> resolved_;
};

}  // namespace

std::vector<SitePage> ScanSite(const std::vector<SiteDocument>& documents,
                               const FileSystemFactory& makeFileSystem,
                               const SiteScanOptions& options) {
  std::vector<std::optional<SitePage>> scanned(documents.size());
  TransferCache cache;
  const unsigned workers = std::max(1u, options.workers);
  std::vector<std::unique_ptr<Worker>> pool(workers);
  RunOnWorkers(documents.size(), workers, [&](unsigned worker, std::size_t index) {
    // Each worker makes its own file system on its own thread, when it first has work.
    if (!pool[worker]) pool[worker] = std::make_unique<Worker>(makeFileSystem(), options, cache);
    scanned[index] = pool[worker]->Scan(documents[index]);
  });
  std::vector<SitePage> pages;
  pages.reserve(scanned.size());
  for (std::optional<SitePage>& page : scanned) {
    if (page) pages.push_back(std::move(*page));
  }
  return pages;
}

}  // namespace pagetally::site
