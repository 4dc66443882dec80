// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "scan/DistinctCount.h"
#include "scan/EntryIndex.h"
#include "scan/EntryRecord.h"
#include "scan/EntrySplit.h"
#include "scan/ReadFiles.h"
#include "scan/ReferenceScanner.h"
#include "scan/ResultList.h"
#include "scan/ScanObserver.h"

namespace pagetally::scan {

// Slots 1..1000 of the work list hold entries; slot 0 is never used.
inline constexpr int kWorkListCapacity = 1000;
static_assert(kWorkListCapacity <= EntryIndex::kSlots);

// A reference longer than any path names no file, yet its entry and its report line show
// it whole. The long references of one scan are kept whole up to this many bytes together;
// past that each is cut one byte past the longest path, where it still names no file.
// Without the bound, a run of tokens without a delimiter, whose references all run on to
// the run's end, would cost the square of its length in copies and in stored entries.
inline constexpr std::size_t kLongReferenceBytes = std::size_t{64} << 20;
inline constexpr std::size_t kCutReferenceLength = fs::kMaxPathLength + 1;

// Turned-away candidates are counted exactly up to this many; past it the report says
// "more than" the limit. Counting more would cost memory without end on a hostile document
// (30 million distinct references cost 1.4 GB), and no real page comes near it.
inline constexpr std::size_t kTurnedAwayCountLimit = 1'000'000;

// The links (<a href>) that one scan keeps for the audit; a hostile page holds more.
inline constexpr std::size_t kLinkCapacity = 100'000;

// The fields of a scan, under the names that the design gives them. They keep their values
// from one scan to the next; the window, pagetally-report and the tests read them after
// ScanSize. dirName is read only by tests, yet stays: SplitEntry leaves it as the design
// says, and the tests check the directory that an entry asked for.
struct ScanFields {
  std::array<std::string, kWorkListCapacity + 1> srcList;
  int iSrc = 0;  // entries stand in slots 1..iSrc
  int iAll = 0;  // the entry being walked or reported
  int iSL = 0;   // 1-based position of the last separator of the entry being used
  std::string fullFilePath;
  std::string dirName;
  std::string fileName;
  int FQnt = 0;        // entries found and measured
  int FQntAbsent = 0;  // entries absent or unusable
  float FLen = 0.0f;   // total length of the entries found, in single precision
  // The same total exactly, for comparisons that the single-precision one would get wrong
  // past 2^24 bytes; it stays at the largest value rather than wrap.
  std::uint64_t exactTotal = 0;
  // Distinct candidate entries that found the work list full and were not stored, counted
  // exactly up to kTurnedAwayCountLimit. Past it turnedAway stays at the limit and
  // turnedAwayPastLimit is set.
  std::size_t turnedAway = 0;
  bool turnedAwayPastLimit = false;
};

// The scan of one document: the work list of every file that it needs, the collection of
// references from file to file, and the size report.
//
// Only the scan writes its fields; everyone else reads them through Fields(). A private
// index holds views into srcList, which outside writes would leave dangling.
//
// Between entries the current directory is seekDir: ScanSize expects it so on entry and
// leaves it so, switching into an entry's directory only while it reads or measures it
// (an InEntryDirectory lives exactly that long). Should seekDir refuse to become current
// again, the entries after that are absent.
class DocumentScan : private ScanFields {
 public:
  // `turnedAwayLimit` is the count of turned-away candidates kept exact; tests lower it.
  DocumentScan(fs::FileSystem& fileSystem, ReferenceScanner& scanner,
               std::size_t turnedAwayLimit = kTurnedAwayCountLimit);
  // The duplicate index points into srcList, so the object stays where it was made.
  DocumentScan(const DocumentScan&) = delete;
  DocumentScan& operator=(const DocumentScan&) = delete;

  // Seeds the work list with `document` (a bare name in seekDir), walks it breadth-first,
  // then writes the size report in `lang` into `results`.
  void ScanSize(std::string_view seekDir, std::string_view lang, std::string_view document,
                ResultList& results);

  // Tells `observer` (null: nobody) how the next scans' walks go, while they run.
  void SetObserver(ScanObserver* observer) { observer_ = observer; }

  // Whether the next scans note the line (and, where the rules know it, the column) of
  // each entry's reference. Counting costs a pass over every byte read, which a plain
  // report does not pay.
  void SetCountPositions(bool count) { countPositions_ = count; }
  // Whether the next scans tell why the search found no file for an entry (a directory, a
  // hidden file, a device of that name), which costs further lookups of each such entry;
  // without it such an entry is simply Absent.
  void SetExplainNotFound(bool explain) { explainNotFound_ = explain; }

  // What the last scan found out about each entry, slot 1 first: the scan's one answer,
  // which every report reads. Valid until the next ScanSize.
  std::span<const EntryRecord> Records() const {
    return {records_.data() + 1, static_cast<std::size_t>(iSrc)};
  }
  const EntryRecord& Record(int slot) const { return records_.at(static_cast<std::size_t>(slot)); }
  // The links that the last scan's files hold, in the order the walk met them.
  const std::vector<LinkRecord>& Links() const { return links_; }

  // Whether `entry` names a file that the scan will use: not empty, not all spaces, and
  // the file search, from the current directory, finds at least one file for it. A search
  // that fails to answer counts as finding none.
  bool EntryExists(std::string_view entry) const;

  // Sets iSL, fullFilePath and fileName; when the entry has a directory part, sets dirName
  // and makes it the current directory, which stays so. False when that directory cannot
  // be made current, in which case no file of this entry may be used.
  bool SplitEntry(std::string_view seekDir, std::string_view entry);

  const ScanFields& Fields() const { return *this; }

  // The code page that names which are not UTF-8 are read in, in place of each document's
  // declared charset and the interface language's default; empty to go back to those.
  void SetNameCodePage(std::string codePage) { nameCodePage_ = std::move(codePage); }

  // The next scan takes its document's bytes from `bytes`, which another reading of the
  // same document has just read, instead of opening it again: when the lookup session saw
  // the document with `identity`, the identity its file had while those bytes were read.
  // The bytes stay where they are until that scan is done.
  void ReadDocumentFrom(std::string_view bytes, const fs::FileIdentity& identity) {
    givenDocument_ = GivenDocument{bytes, identity};
  }

  // The next scans take, for each entry that `other`'s last scan walked and found by the
  // same text from the same seekDir, the file that its walk saw, instead of searching,
  // entering its directory and looking at it again: for a caller that runs both scans in
  // one lookup session, whose answers are then the same. Null: none.
  void TakeWalksFrom(const DocumentScan* other) { other_ = other; }

  // Whether a scan lets go of its document's answers in a lookup session that outlives it
  // (true by default). A caller that scans the same document again in that session clears
  // it for the first scan, so that the second finds the document already looked at.
  void SetForgetsDocument(bool forgets) { forgetsDocument_ = forgets; }

  // Shares what the files read told, with the other scans that share `shared` (the pages
  // of a site run), from now on; null to stop. The table must outlive the scans.
  void ShareReadFiles(SharedReadFiles* shared) { readFiles_.Share(shared); }

  // From now on the scan's large tables (the turned-away candidates, the references kept
  // of the files read) are held in `memory`, shared with the other scans of a run (null: in
  // none). What it cannot keep it reads again; a turned-away table that cannot grow
  // throws OverBudget, unless `turnedAwayPrepaid` says that the caller holds its most
  // (DistinctCount::MostBytes of kTurnedAwayCountLimit) for this scan. The references kept
  // whole past the longest path are held there too, up to kLongReferenceBytes; past what
  // is free the scan throws OverBudget::LongReferences, unless `longReferencesPrepaid`.
  void ShareMemory(MemoryBudget* memory, bool turnedAwayPrepaid = false,
                   bool longReferencesPrepaid = false) {
    readFiles_.ShareMemory(memory);
    turnedAwayHashes_.ShareMemory(memory, turnedAwayPrepaid);
    longReferencesHeld_ =
        memory != nullptr && !longReferencesPrepaid ? memory->TryTake(0) : MemoryBudget::Hold();
  }
  // Gives back the entries of the last scan that are longer than any path, with what they
  // hold of the budget: for a caller done with its records, whose views of them then show
  // nothing. The next scan does it first in any case. Returns whether there were any.
  bool ReleaseLongEntries();
  // Gives back the tables of the last scan, which its records and fields no longer need.
  void ReleaseMemory() {
    readFiles_.Clear();
    turnedAwayHashes_.Clear();
  }

 private:
  class Collector;
  class InEntryDirectory;
  struct GivenDocument {
    std::string_view bytes;
    fs::FileIdentity identity;
  };
  struct UsableFile {
    std::unique_ptr<fs::InputFile> file;  // null when the file cannot be used
    std::uint64_t length = 0;
    fs::FsError error = fs::FsError::None;  // why it cannot be used
  };

  void Seed(std::string_view document);
  void Walk(std::string_view seekDir, std::string_view lang);
  // SplitEntry's fields; returns whether the entry has a directory part, in dirName.
  bool SplitEntryFields(std::string_view seekDir, std::string_view entry);
  // The file of the entry in iAll, found by `name` and split: its prefixes kept, its folders.
  ScannedFile FileOfEntry(std::string_view seekDir, std::string_view name);
  // Notes the file of iAll as walked, and the code page of what it added after firstFound
  // and firstLink.
  void FinishWalked(int firstFound, std::size_t firstLink, std::string_view declared,
                    std::uint64_t length, std::string_view lang);
  // Walks the entry in iAll as other_'s walk did (TakeWalksFrom), with what this scan's
  // rules read of that file before; false, with nothing done that the walk would keep,
  // where other_ did not walk it or this scan has not read it.
  bool WalkAsOther(std::string_view seekDir, std::string_view lang, Collector& collector);
  // The name by which the entry in `slot` is found: the entry as it stands, or where that
  // finds no file and is not valid UTF-8, the entry read in its document's code page.
  // Nothing when neither finds a file. The view lasts until the next call.
  std::optional<std::string_view> FoundName(int slot);
  // After SplitEntry of the name that found the entry in `slot`: keeps that name's
  // directory part for the file's references, and takes the prefix that extends them
  // from the entry as it stands.
  void KeepEntryPrefix(std::string_view seekDir, int slot, std::string_view name);
  void Report(std::string_view seekDir, std::string_view lang, ResultList& results);
  // Whether the candidate entry, `prefix` followed by `reference`, became a new entry. The
  // two are joined only where the text is stored or its fingerprint taken.
  bool Append(std::string_view prefix, std::string_view reference);
  // Notes what the walk did with the entry in iAll, and tells the observer.
  void Tell(WalkedEntry::Outcome outcome, fs::FsError error = fs::FsError::None,
            std::uint64_t length = 0);
  // Notes where the file that the walk is about to read for iAll lies.
  void NoteLocation(std::string_view hostPath);
  // The same for a file that the session has seen, which may know its drive path.
  void NoteLocation(const fs::SeenFile& seen);
  // Why the search found no file for `entry`, which is relative to the current directory.
  UnusableReason WhyNotFound(std::string_view entry) const;
  // CodePageForNames of a file that declared `declared`, in `lang`.
  const std::string& CodePageFor(std::string_view declared, std::string_view lang);
  // Opens and measures fileName in the current directory.
  UsableFile OpenUsable() const;
  // Length of the file of the entry in `slot`, or none when the entry is absent or its
  // file unusable. Leaves seekDir current.
  std::optional<std::uint64_t> Measure(std::string_view seekDir, int slot);
  // The document from the bytes given for it (ReadDocumentFrom), where they are those of
  // the file that the session saw; else no file, and the document is opened.
  UsableFile TakeGivenDocument(const std::optional<fs::SeenFile>& seen);
  // Whether seekDir is current, trying once more to make it so after a failed return. An
  // entry is relative to seekDir: from anywhere else it would name another file.
  bool AtSeekDir(std::string_view seekDir);

  fs::FileSystem& fs_;
  ReferenceScanner& scanner_;
  // The entries of slots 1..iSrc, for the duplicate test: it answers as a comparison with
  // every stored entry would.
  EntryIndex stored_;
  // Bytes of this scan's references kept whole beyond kCutReferenceLength, and what they
  // hold of a shared budget.
  std::size_t longReferenceBytes_ = 0;
  MemoryBudget::Hold longReferencesHeld_;
  // Fingerprints of the distinct candidates turned away from a full list. A 64-bit hash
  // keeps the memory to 16 bytes a candidate at most where the texts themselves may be
  // 64 KB each; two different texts sharing one is too unlikely to matter for a count.
  DistinctCount turnedAwayHashes_;
  // The slots whose files this scan's walk opened, measured and read.
  std::bitset<kWorkListCapacity + 1> walked_;
  // The length that the walk measured for each walked slot.
  std::array<std::uint64_t, kWorkListCapacity + 1> walkedLength_{};
  // The walked slots whose file the session had seen, and what it saw of each.
  std::bitset<kWorkListCapacity + 1> walkedSeen_;
  std::array<fs::FileIdentity, kWorkListCapacity + 1> walkedIdentity_{};
  std::string seekDir_;                  // the last scan's
  const DocumentScan* other_ = nullptr;  // TakeWalksFrom's
  // The references of the files this scan has read, so that each file is read once.
  ReadFiles readFiles_;
  std::optional<GivenDocument> givenDocument_;  // ReadDocumentFrom's, for the next scan
  // Whether the last return to seekDir failed (seekDir removed or refused meanwhile), so
  // that another directory may still be current.
  bool awayFromSeekDir_ = false;
  bool forgetsDocument_ = true;  // SetForgetsDocument's
  // What is known of each slot, as the walk and the report find it.
  std::array<EntryRecord, kWorkListCapacity + 1> records_;
  std::vector<LinkRecord> links_;
  // For each walked slot, the directory part of the name that found it and the length of
  // the entry's own directory part, which its references' entries begin with.
  std::array<std::string, kWorkListCapacity + 1> foundPrefix_;
  std::array<std::size_t, kWorkListCapacity + 1> rawPrefixLength_{};
  // For each walked slot, the directory part that its file's addresses are relative to
  // (ScannedFile::addressFolder).
  std::array<std::string, kWorkListCapacity + 1> addressFolder_;
  EntrySplit split_;       // SplitEntry's last split
  std::string candidate_;  // Append's last joined candidate, for its fingerprint
  struct CodePageOf {
    std::string declared;
    std::string lang;
    std::string codePage;
  };
  std::optional<CodePageOf> codePageOf_;  // CodePageFor's last answer
  std::string legacyName_;                // the last decoded name that FoundName gave
  std::string nameCodePage_;              // SetNameCodePage's, empty when none is set
  ScanObserver* observer_ = nullptr;
  bool countPositions_ = false;
  bool explainNotFound_ = false;
};

}  // namespace pagetally::scan
