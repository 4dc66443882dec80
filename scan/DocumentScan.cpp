// SPDX-License-Identifier: MIT
#include "scan/DocumentScan.h"

#include <functional>
#include <utility>

#include "platform/fs/CodePage.h"
#include "platform/fs/LookupSession.h"
#include "platform/fs/NameFolding.h"
#include "scan/DeclaredCharset.h"
#include "scan/EntrySplit.h"
#include "scan/NumberText.h"
#include "scan/ReadPage.h"
#include "scan/ReportTexts.h"
#include "scan/SingleTotal.h"

namespace pagetally::scan {

// Turns each reference of the file being walked into a candidate entry.
class DocumentScan::Collector final : public ReferenceSink {
 public:
  explicit Collector(DocumentScan& scan) : scan_(scan) {}
  bool WantsLineNumbers() const override { return scan_.countPositions_; }
  void OnReference(const Reference& found) override {
    if (found.link) return Link(found);
    if (found.external) return External(found);
    std::string_view reference = found.text;
    if (reference.size() > kCutReferenceLength) {
      if (reference.size() <= kLongReferenceBytes - scan_.longReferenceBytes_) {
        MemoryBudget::Hold& held = scan_.longReferencesHeld_;
        if (held.budget() != nullptr && !held.TryGrow(reference.size())) {
          throw OverBudget::LongReferences();
        }
        scan_.longReferenceBytes_ += reference.size();
      } else {
        reference = reference.substr(0, kCutReferenceLength);
      }
    }
    std::string& candidate = scan_.candidate_;
    candidate.assign(scan_.fullFilePath);
    candidate.append(reference);
    if (!scan_.Append(candidate)) return;
    EntryRecord& record = scan_.records_[static_cast<std::size_t>(scan_.iSrc)];
    record.referrer = scan_.iAll;
    record.referenceStart = scan_.fullFilePath.size();
    record.rule = found.rule;
    record.line = found.line;
    record.column = found.column;
    if (!found.written.empty()) record.written = found.written;
  }

 private:
  // Links are kept for the audit, up to a count that no real page reaches.
  void Link(const Reference& found) {
    if (scan_.links_.size() >= kLinkCapacity || found.external) return;
    scan_.links_.push_back({scan_.fullFilePath + std::string(found.text),
                            std::string(found.Written()), found.rule, scan_.iAll, found.line,
                            found.column, scan_.fullFilePath.size(), std::string()});
  }
  // An address off this disk is its own entry, whichever folder's file names it.
  void External(const Reference& found) {
    if (found.text.size() > kCutReferenceLength || !scan_.Append(found.text)) return;
    EntryRecord& record = scan_.records_[static_cast<std::size_t>(scan_.iSrc)];
    record.state = EntryState::External;
    record.referrer = scan_.iAll;
    record.rule = found.rule;
    record.line = found.line;
    record.column = found.column;
  }

  DocumentScan& scan_;
};

// SplitEntry for one entry, and seekDir current again when it goes: the entry's directory
// is current for exactly the life of this object.
class DocumentScan::InEntryDirectory {
 public:
  InEntryDirectory(DocumentScan& scan, std::string_view seekDir, std::string_view entry)
      : scan_(scan), seekDir_(seekDir), usable_(scan.SplitEntry(seekDir, entry)) {}
  InEntryDirectory(const InEntryDirectory&) = delete;
  InEntryDirectory& operator=(const InEntryDirectory&) = delete;
  ~InEntryDirectory() {
    // SplitEntry asks for a directory change exactly when the entry has a directory part.
    // Without one the entry was used from seekDir, and the change would only resolve
    // seekDir's path again, once per entry and phase.
    if (scan_.iSL > 1 && scan_.fs_.ChangeDirectory(seekDir_) != fs::FsError::None) {
      scan_.awayFromSeekDir_ = true;
    }
  }

  // Whether the entry's file may be used: its directory, if any, is current.
  explicit operator bool() const { return usable_; }

 private:
  DocumentScan& scan_;
  std::string_view seekDir_;
  bool usable_;
};

DocumentScan::DocumentScan(fs::FileSystem& fileSystem, ReferenceScanner& scanner,
                           std::size_t turnedAwayLimit)
    : fs_(fileSystem),
      scanner_(scanner),
      stored_(srcList.data()),
      turnedAwayHashes_(turnedAwayLimit) {}

void DocumentScan::ScanSize(std::string_view seekDir, std::string_view lang,
                            std::string_view document, ResultList& results) {
  // Every folder that the scan looks into is read once, however many entries name it.
  const fs::LookupSession session(fs_);
  seekDir_.assign(seekDir);
  Seed(document);
  Walk(seekDir, lang);
  givenDocument_.reset();
  Report(seekDir, lang, results);
}

bool DocumentScan::EntryExists(std::string_view entry) const {
  if (entry.find_first_not_of(' ') == std::string_view::npos) return false;  // empty too
  const fs::FsResult<bool> found = fs_.FindFile(entry);
  return found.ok() && found.value;
}

bool DocumentScan::SplitEntry(std::string_view seekDir, std::string_view entry) {
  return !SplitEntryFields(seekDir, entry) || fs_.ChangeDirectory(dirName) == fs::FsError::None;
}

bool DocumentScan::SplitEntryFields(std::string_view seekDir, std::string_view entry) {
  // Copies into the fields keep their buffers from entry to entry, as split_'s do.
  SplitEntryText(seekDir, entry, split_);
  iSL = split_.iSL;
  fullFilePath = split_.fullFilePath;
  fileName = split_.fileName;
  if (!split_.dirName) return false;
  dirName = *split_.dirName;
  return true;
}

bool DocumentScan::AtSeekDir(std::string_view seekDir) {
  if (awayFromSeekDir_) awayFromSeekDir_ = fs_.ChangeDirectory(seekDir) != fs::FsError::None;
  return !awayFromSeekDir_;
}

void DocumentScan::Seed(std::string_view document) {
  ReleaseLongEntries();
  iSrc = 1;
  iAll = 0;
  srcList[1].assign(document);
  // The document's own name comes from the disk, whose names are UTF-8 or bytes.
  ResetKeepingBuffers(records_[1]);
  records_[1].entry = srcList[1];
  stored_.Clear();
  stored_.Add(1);
  links_.clear();
  walked_.reset();
  walkedSeen_.reset();
  turnedAwayHashes_.Clear();
  turnedAway = 0;
  turnedAwayPastLimit = false;
  longReferenceBytes_ = 0;
  awayFromSeekDir_ = false;
  readFiles_.Clear();
  if (observer_ != nullptr) observer_->OnSeeded(document);
}

bool DocumentScan::ReleaseLongEntries() {
  const bool released = longReferenceBytes_ > 0;
  if (released) {
    for (int slot = 2; slot <= iSrc; ++slot) {
      if (srcList[slot].capacity() <= kCutReferenceLength) continue;
      std::string().swap(srcList[slot]);
      records_[static_cast<std::size_t>(slot)].entry = srcList[slot];
    }
    longReferenceBytes_ = 0;
  }
  longReferencesHeld_.Shrink(longReferencesHeld_.bytes());
  return released;
}

bool DocumentScan::Append(std::string_view candidate) {
  if (stored_.Contains(candidate)) return false;
  if (iSrc == kWorkListCapacity) {
    turnedAwayHashes_.Add(std::hash<std::string_view>{}(candidate));
    turnedAway = turnedAwayHashes_.count();
    turnedAwayPastLimit = turnedAwayHashes_.exceeded();
    return false;
  }
  ++iSrc;
  // The slot's texts keep their buffers from the last scan: a site's pages fill the same
  // slots page after page.
  srcList[iSrc].assign(candidate);
  stored_.Add(iSrc);
  EntryRecord& record = records_[static_cast<std::size_t>(iSrc)];
  ResetKeepingBuffers(record);
  record.entry = srcList[iSrc];
  return true;
}

namespace {

bool HasWildcard(std::string_view name) {
  // Two searches of one byte each: find_first_of asks memchr of the set for every byte,
  // and an absent entry can be 32 KB long.
  return name.find('*') != std::string_view::npos || name.find('?') != std::string_view::npos;
}

}  // namespace

void DocumentScan::NoteLocation(const fs::SeenFile& seen) {
  if (seen.hostPath.empty() || seen.drivePath.empty()) return NoteLocation(seen.hostPath);
  // The slot's texts keep their buffers from the last scan.
  EntryRecord& record = records_[static_cast<std::size_t>(iAll)];
  record.drivePath.assign(seen.drivePath);
  record.hostPath.assign(seen.hostPath);
}

void DocumentScan::NoteLocation(std::string_view host) {
  EntryRecord& record = records_[static_cast<std::size_t>(iAll)];
  // The file that was opened, or the session's look at it, knows where it is; looking its
  // name up again would walk the folders a second time.
  if (!host.empty()) {
    if (fs::FsResult<std::string> drivePath = fs_.ToDrivePath(host); drivePath) {
      record.drivePath = std::move(drivePath.value);
      record.hostPath.assign(host);
      return;
    }
  }
  if (fs::FsResult<fs::FileLocation> where = fs_.LocateFile(fileName); where) {
    record.drivePath = std::move(where.value.drivePath);
    record.hostPath = std::move(where.value.hostPath);
  }
}

UnusableReason DocumentScan::WhyNotFound(std::string_view entry) const {
  if (entry.find_first_not_of(' ') == std::string_view::npos) return UnusableReason::None;
  if (entry.size() > fs::kMaxPathLength) return UnusableReason::TooLong;
  // A pattern that matched nothing is simply absent.
  if (HasWildcard(entry)) return UnusableReason::None;
  if (fs_.FullDirectoryPath(entry).ok()) return UnusableReason::Directory;
  const fs::FsResult<std::uint64_t> length = fs_.FileLength(entry);
  if (length.ok()) return UnusableReason::Hidden;
  if (length.error == fs::FsError::NotAFile) return UnusableReason::Device;
  return UnusableReason::None;
}

void DocumentScan::Tell(WalkedEntry::Outcome outcome, fs::FsError error, std::uint64_t length) {
  EntryRecord& record = records_[static_cast<std::size_t>(iAll)];
  const std::string& entry = srcList[iAll];
  switch (outcome) {
    case WalkedEntry::Outcome::NotFound:
      if (explainNotFound_) record.reason = WhyNotFound(entry);
      break;
    case WalkedEntry::Outcome::DirectoryFailed:
      record.reason = UnusableReason::NoDirectory;
      break;
    case WalkedEntry::Outcome::FileFailed:
      if (error == fs::FsError::NotAFile) {
        record.reason = UnusableReason::Device;
      } else if (error == fs::FsError::InvalidName && HasWildcard(fileName)) {
        record.reason = UnusableReason::Wildcard;
      } else if (entry.size() > fs::kMaxPathLength) {
        record.reason = UnusableReason::TooLong;
      } else {
        record.reason = UnusableReason::Unreadable;
      }
      break;
    case WalkedEntry::Outcome::Read:
      record.read = true;
      break;
  }
  record.state = record.reason == UnusableReason::None ? EntryState::Absent : EntryState::Unusable;
  if (observer_ == nullptr) return;
  WalkedEntry walked;
  walked.slot = iAll;
  walked.entry = entry;
  walked.outcome = outcome;
  walked.error = error;
  walked.fileName = fileName;
  walked.length = length;
  observer_->OnEntryWalked(walked);
}

std::optional<std::string_view> DocumentScan::FoundName(int slot) {
  const std::string& entry = srcList[slot];
  if (EntryExists(entry)) return entry;
  if (fs::IsValidUtf8(entry)) return std::nullopt;
  // The entry's directory part is that of the file in which its reference stood, found
  // by the name that found that file; only the reference itself is read in the code page.
  const EntryRecord& record = records_[static_cast<std::size_t>(slot)];
  const int referrer = record.referrer;
  const std::size_t rawPrefix = referrer > 0 ? rawPrefixLength_[referrer] : 0;
  legacyName_ = referrer > 0 ? foundPrefix_[referrer] : std::string();
  legacyName_ += fs::DecodeLegacyBytes(std::string_view(entry).substr(rawPrefix), record.codePage);
  if (legacyName_ == entry || !EntryExists(legacyName_)) return std::nullopt;
  return legacyName_;
}

void DocumentScan::KeepEntryPrefix(std::string_view seekDir, int slot, std::string_view name) {
  const std::string& entry = srcList[slot];
  rawPrefixLength_[slot] = fullFilePath.size();
  foundPrefix_[slot] = fullFilePath;
  if (name.data() == entry.data()) return;
  // Names read in a code page are looked up decoded, but the references in the file
  // still extend the entry as the document holds it.
  EntrySplit original = SplitEntryText(seekDir, entry);
  iSL = original.iSL;
  fullFilePath = std::move(original.fullFilePath);
  rawPrefixLength_[slot] = fullFilePath.size();
}

void DocumentScan::Walk(std::string_view seekDir, std::string_view lang) {
  Collector collector(*this);
  // iSrc grows while the walk runs; each test sees the count of that moment.
  while (iAll < iSrc) {
    ++iAll;
    if (records_[static_cast<std::size_t>(iAll)].state == EntryState::External) continue;
    if (!AtSeekDir(seekDir)) {
      Tell(WalkedEntry::Outcome::DirectoryFailed);
      continue;
    }
    if (WalkAsOther(seekDir, lang, collector)) continue;
    const std::optional<std::string_view> name = FoundName(iAll);
    if (!name) {
      Tell(WalkedEntry::Outcome::NotFound);
      continue;
    }
    const InEntryDirectory inDirectory(*this, seekDir, *name);
    if (!inDirectory) {
      Tell(WalkedEntry::Outcome::DirectoryFailed);
      continue;
    }
    const int firstFound = iSrc + 1;
    const std::size_t firstLink = links_.size();
    const ScannedFile scanned = FileOfEntry(seekDir, *name);
    std::string declared;
    std::uint64_t length = 0;
    // A file whose bytes this scan, or another of its run, has read already is neither
    // opened nor read again: what the session's look saw identifies those bytes.
    const std::optional<fs::SeenFile> seen = fs_.SeenInSession(fileName);
    if (const KeptReferences* known =
            seen ? readFiles_.Known(seen->identity, scanned, scanner_, collector) : nullptr) {
      length = seen->identity.size;
      NoteLocation(*seen);
      Tell(WalkedEntry::Outcome::Read, fs::FsError::None, length);
      known->GiveTo(collector);
      declared = known->declaredCharset;
    } else {
      UsableFile file = iAll == 1 ? TakeGivenDocument(seen) : UsableFile{};
      if (!file.file) file = OpenUsable();
      if (!file.file) {
        Tell(WalkedEntry::Outcome::FileFailed, file.error);
        continue;
      }
      length = file.length;
      NoteLocation(file.file->HostPath());
      Tell(WalkedEntry::Outcome::Read, fs::FsError::None, length);
      // The document itself is no other page's.
      declared = readFiles_.Read(*file.file, scanned, scanner_, collector, iAll > 1);
    }
    if (seen) {
      walkedSeen_.set(static_cast<std::size_t>(iAll));
      walkedIdentity_[static_cast<std::size_t>(iAll)] = seen->identity;
    }
    FinishWalked(firstFound, firstLink, declared, length, lang);
  }
}

ScannedFile DocumentScan::FileOfEntry(std::string_view seekDir, std::string_view name) {
  KeepEntryPrefix(seekDir, iAll, name);
  EntryRecord& record = records_[static_cast<std::size_t>(iAll)];
  record.foundThroughCodePage = name.data() != srcList[iAll].data();
  ScannedFile scanned{fileName, record.rule, fullFilePath, fullFilePath};
  std::string& addressFolder = addressFolder_[static_cast<std::size_t>(iAll)];
  addressFolder = record.referrer > 0 && scanner_.IsIncluded(scanned)
                      ? addressFolder_[static_cast<std::size_t>(record.referrer)]
                      : fullFilePath;
  scanned.addressFolder = addressFolder;
  return scanned;
}

void DocumentScan::FinishWalked(int firstFound, std::size_t firstLink, std::string_view declared,
                                std::uint64_t length, std::string_view lang) {
  walked_.set(static_cast<std::size_t>(iAll));
  walkedLength_[static_cast<std::size_t>(iAll)] = length;
  const std::string& codePage = nameCodePage_.empty() ? CodePageFor(declared, lang) : nameCodePage_;
  for (int found = firstFound; found <= iSrc; ++found) {
    records_[static_cast<std::size_t>(found)].codePage = codePage;
  }
  for (std::size_t link = firstLink; link < links_.size(); ++link) {
    links_[link].codePage = codePage;
  }
}

bool DocumentScan::WalkAsOther(std::string_view seekDir, std::string_view lang,
                               Collector& collector) {
  // The document comes from the bytes given for it.
  if (other_ == nullptr || iAll == 1 || other_->seekDir_ != seekDir) return false;
  const std::string& entry = srcList[iAll];
  const auto theirs = static_cast<std::size_t>(other_->stored_.SlotOf(entry));
  // The same text from the same folder, found as it stands and used: in the same session
  // this walk's search, directory change and look would see the same file.
  if (theirs == 0 || !other_->walkedSeen_.test(theirs) ||
      other_->records_[theirs].foundThroughCodePage ||
      other_->records_[theirs].state != EntryState::Found) {
    return false;
  }
  SplitEntryFields(seekDir, entry);
  const int firstFound = iSrc + 1;
  const std::size_t firstLink = links_.size();
  const ScannedFile scanned = FileOfEntry(seekDir, entry);
  const fs::FileIdentity& identity = other_->walkedIdentity_[theirs];
  const KeptReferences* known = readFiles_.Known(identity, scanned, scanner_, collector);
  if (known == nullptr) return false;
  EntryRecord& record = records_[static_cast<std::size_t>(iAll)];
  record.drivePath.assign(other_->records_[theirs].drivePath);
  record.hostPath.assign(other_->records_[theirs].hostPath);
  Tell(WalkedEntry::Outcome::Read, fs::FsError::None, identity.size);
  known->GiveTo(collector);
  walkedSeen_.set(static_cast<std::size_t>(iAll));
  walkedIdentity_[static_cast<std::size_t>(iAll)] = identity;
  FinishWalked(firstFound, firstLink, known->declaredCharset, identity.size, lang);
  return true;
}

const std::string& DocumentScan::CodePageFor(std::string_view declared, std::string_view lang) {
  // Nearly every file of a site declares what the one before declared, mostly nothing.
  if (!codePageOf_ || codePageOf_->declared != declared || codePageOf_->lang != lang) {
    codePageOf_ = {std::string(declared), std::string(lang), CodePageForNames(declared, lang)};
  }
  return codePageOf_->codePage;
}

DocumentScan::UsableFile DocumentScan::OpenUsable() const {
  // Only a file that can be both read and measured is walked, and the report counts only
  // walked files, so that every entry whose references were followed is counted, and no other.
  fs::FsResult<std::unique_ptr<fs::InputFile>> opened = fs_.OpenForReading(fileName);
  if (!opened) return {nullptr, 0, opened.error};
  const fs::FsResult<std::uint64_t> length = fs_.FileLength(fileName);
  if (!length) return {nullptr, 0, length.error};
  return {std::move(opened.value), length.value};
}

DocumentScan::UsableFile DocumentScan::TakeGivenDocument(const std::optional<fs::SeenFile>& seen) {
  if (!givenDocument_) return {};
  const GivenDocument given = *givenDocument_;
  givenDocument_.reset();
  if (!seen || seen->identity != given.identity || given.bytes.size() != given.identity.size) {
    return {};
  }
  return {std::make_unique<ReadPage>(given.bytes, given.identity, seen->hostPath),
          given.identity.size};
}

std::optional<std::uint64_t> DocumentScan::Measure(std::string_view seekDir, int slot) {
  if (!AtSeekDir(seekDir)) return std::nullopt;
  // The walk has just tried every entry; one whose file it could not read and measure is
  // absent here as well. Within the scan's lookup session a second search, directory
  // change and length query of a walked entry give what the walk's gave, so its
  // length is the one the walk measured.
  if (!walked_.test(static_cast<std::size_t>(slot))) return std::nullopt;
  return walkedLength_[static_cast<std::size_t>(slot)];
}

void DocumentScan::Report(std::string_view seekDir, std::string_view lang, ResultList& results) {
  const ReportTexts* texts = ReportTextsFor(lang);
  const bool compose = results.ReadsLines();
  results.Clear();
  FLen = 0.0f;
  exactTotal = 0;
  FQnt = 0;
  FQntAbsent = 0;
  const int last = iSrc;
  for (iAll = 1; iAll <= last; ++iAll) {
    const std::string& entry = srcList[iAll];
    EntryRecord& record = records_[static_cast<std::size_t>(iAll)];
    if (record.state == EntryState::External) {
      if (texts) results.AddItem(compose ? entry + std::string(texts->external) : std::string());
      continue;
    }
    const std::optional<std::uint64_t> length = Measure(seekDir, iAll);
    if (length) {
      record.state = EntryState::Found;
      record.reason = UnusableReason::None;
      record.length = *length;
    } else if (record.read) {
      // Read by the walk, then seekDir could not be made current again for the report.
      record.state = EntryState::Unusable;
      record.reason = UnusableReason::Unreadable;
      record.drivePath.clear();
      record.hostPath.clear();
    }
    // A name that is not UTF-8 was written in its document's code page; a list that
    // shows text shows it decoded so.
    const auto add = [&](std::string line) {
      if (!compose || record.codePage.empty() || fs::IsValidUtf8(entry)) {
        results.AddItem(std::move(line));
      } else {
        results.AddLegacyItem(std::move(line), record.codePage);
      }
    };
    if (!length) {
      if (texts) add(compose ? entry + std::string(texts->absent) : std::string());
      ++FQntAbsent;
      continue;
    }
    if (texts) {
      add(compose ? entry + std::string(texts->sizeSeparator) + IntegerText(*length) +
                        std::string(texts->bytes)
                  : std::string());
    }
    FLen = AddToTotal(FLen, *length);
    exactTotal = *length > UINT64_MAX - exactTotal ? UINT64_MAX : exactTotal + *length;
    ++FQnt;
  }
  if (texts) {
    const auto line = [&](std::string_view label, const std::string& number,
                          std::string_view unit) {
      results.AddItem(compose ? std::string(label) + number + std::string(unit) : std::string());
    };
    line(texts->processed, IntegerText(FQnt), texts->files);
    line(texts->absentCount, IntegerText(FQntAbsent), texts->files);
    line(texts->total, IntegerText(FQnt + FQntAbsent), texts->files);
    line(texts->totalSize, TotalText(FLen), texts->bytes);
    const std::string turnedAwayText = IntegerText(static_cast<std::uint64_t>(turnedAway));
    if (turnedAwayPastLimit) {
      line(std::string(texts->listFull) + std::string(texts->moreThan), turnedAwayText,
           texts->references);
    } else if (turnedAway > 0) {
      line(texts->listFull, turnedAwayText, texts->references);
    }
  }
  // Keep the last line in view: the top line moves so that the tail of the list shows.
  const int count = results.ListCount();
  if (count > 26) results.SetTopIndex(count - 25);
}

}  // namespace pagetally::scan
