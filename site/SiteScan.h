// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "refs/ConfiguredScan.h"
#include "scan/EntryRecord.h"
#include "site/EntryTexts.h"
#include "site/SiteDocuments.h"
#include "transfer/TransferSizes.h"

namespace pagetally::site {

// A file that a page pulls in, known by the host path it resolved to, so that the same
// file reached by different entries, from pages in different folders, is one file.
struct PulledFile {
  std::string hostPath;
  std::uint64_t length = 0;
};

// With SiteScanOptions::fileFacts, what a budget by type needs of a pulled file: its
// first bytes (at most kFileHeadBytes), and its transfer sizes where they were measured.
struct FileFacts {
  std::string head;
  std::optional<std::uint64_t> gzip;
  std::optional<std::uint64_t> br;
};

// How many first bytes of each file fileFacts keeps: enough to tell its type.
inline constexpr std::size_t kFileHeadBytes = 32;

// A found entry of a page with fileFacts: the file and the rule that found it (a view of
// refs/ReferenceRules.h's names; empty for the classic rules, "document" for the page).
struct PageFile {
  std::uint32_t place = 0;  // in SiteScanResult::files
  std::string_view rule;
};

// An entry of a page that is absent or unusable, and where its reference stands.
struct SiteAbsentEntry {
  EntryText entry;           // as the page's report shows it; long ones shared by pages
  std::string referrerHost;  // host path of the file that refers to it; empty for the page
  std::uint64_t line = 0;    // of the reference, 1-based; 0 when not counted
  std::uint64_t column = 0;
  scan::EntryState state = scan::EntryState::Absent;
  scan::UnusableReason reason = scan::UnusableReason::None;
};

// The outcome of one page's scan.
struct SitePage {
  const SiteDocument* document = nullptr;
  int entries = 0;  // work-list entries, the page itself included, external ones not
  int absent = 0;
  int external = 0;         // entries that are addresses off this disk (the extended rules)
  std::uint64_t total = 0;  // exact sum of the found files' lengths
  std::size_t turnedAway = 0;
  // The files found, the page's own file left out, each once: places in SiteScanResult::files.
  std::vector<std::uint32_t> pulledIn;
  // Exact sums over the found files when those encodings were asked for.
  std::optional<std::uint64_t> gzipTotal;
  std::optional<std::uint64_t> brTotal;
  // With the extended rules: the exact total of the same page by the classic rules alone.
  std::optional<std::uint64_t> classicTotal;
  // Its absent and unusable entries, in work-list order.
  std::vector<SiteAbsentEntry> absentEntries;
  // With fileFacts: each found entry, the page's own file first, and the references to
  // other hosts.
  std::vector<PageFile> files;
  std::size_t externals = 0;
  // Not None when the page could not be looked at: it is then no page of the site.
  fs::FsError skippedFor = fs::FsError::None;
};

// A document that its worker could not look at, and why.
struct SkippedPage {
  const SiteDocument* document = nullptr;
  fs::FsError error = fs::FsError::None;
};

// The pages of a site, in the order of the documents, and every file that their scans
// found, the pages' own included, each once however many pages pull it in; the documents
// that could not be looked at, in the same order.
struct SiteScanResult {
  std::vector<SitePage> pages;
  std::vector<PulledFile> files;
  // By the same places as `files`: how many of `pages` pull each file in (empty where a
  // result made otherwise has not counted them).
  std::vector<std::uint32_t> pagesOf;
  std::vector<FileFacts> facts;  // with fileFacts: by the same places as `files`
  std::vector<SkippedPage> skipped;
};

// With the program's own memory besides (its code, the workers' file systems and buffers),
// a site run stays within 256 MiB on pages built to cost memory.
inline constexpr std::uint64_t kSiteMemoryBytes = std::uint64_t{160} << 20;

struct SiteScanOptions {
  std::string lang = "English";  // "English" or "Russian"
  unsigned workers = 1;
  transfer::Encodings encodings;
  // The rules and the code page of every page's scan; with the extended rules, its
  // documentFolder is the site folder's place from the site root (--root).
  refs::ScanSetup setup;
  // Each page's files with their rules, and each file's first bytes and transfer sizes,
  // for budgets by resource type.
  bool fileFacts = false;
  // What the workers' large working memory may come to at once, whatever their number:
  // the encoders' windows, the scans' tables and kept references, the finds of large
  // files' searches. Past it they wait for each other, keep less and read again.
  std::uint64_t memoryBytes = kSiteMemoryBytes;
  // The process ends once the report is out: the workers' caches and the shared tables,
  // tens of thousands of small blocks, are left to the exit instead of freed one by one
  // (which takes each worker longer than the host takes to drop the whole address space).
  // Kept for runs that measure transfer sizes, which need the memory that they hold.
  bool leaveToExit = false;
};

// Scans every document on its own, exactly as the single-document report does: the
// document's folder becomes the current directory and the scan directory, its name the
// first entry. A document that the file list does not show (fs::FileSystem::
// IsListedFileShown) has no page. The scans run on `options.workers` threads; the pages
// come back in the order of `documents`. A file's transfer sizes are measured once for
// the whole site.
SiteScanResult ScanSite(const std::vector<SiteDocument>& documents,
                        const FileSystemFactory& makeFileSystem, const SiteScanOptions& options);

}  // namespace pagetally::site
