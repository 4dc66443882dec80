// SPDX-License-Identifier: MIT
#include "report/PortabilityAudit.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/CodePage.h"
#include "platform/fs/DrivePath.h"
#include "platform/fs/NameFolding.h"
#include "report/ByteText.h"

namespace pagetally::report {
namespace {

std::vector<std::string> Components(std::string_view drivePath) {
  std::vector<std::string> components;
  if (drivePath.size() <= 2) return components;
  for (std::string_view part : fs::SplitComponents(drivePath.substr(2))) {
    components.emplace_back(part);
  }
  return components;
}

// A component without the trailing dots and blanks that a Windows volume drops; "." and
// ".." and a name of nothing else keep their meaning.
std::string_view WithoutTrailingDots(std::string_view component) {
  const std::size_t last = component.find_last_not_of(". ");
  if (last == std::string_view::npos) return component;
  return component.substr(0, last + 1);
}

void AddFinding(EntryAudit& audit, AuditFinding finding) {
  if (std::find(audit.findings.begin(), audit.findings.end(), finding) == audit.findings.end()) {
    audit.findings.push_back(finding);
  }
}

// What one component as written says about the name `onDisk` that it found.
void JudgeComponent(std::string_view written, std::string_view onDisk, EntryAudit& audit) {
  if (written == onDisk) return;
  const std::string_view kept = WithoutTrailingDots(written);
  if (kept != written) AddFinding(audit, AuditFinding::TrailingDots);
  if (kept == onDisk) return;
  // A name that is not UTF-8 matched a UTF-8 name only through a code page; any other
  // difference that still matched is one of letter case.
  if (!IsUtf8(kept) && IsUtf8(onDisk)) {
    AddFinding(audit, AuditFinding::CodePage);
  } else {
    AddFinding(audit, AuditFinding::LetterCase);
  }
}

// One component as it stands after the lexical walk of an entry: the text written, where
// it came from, and its position among the on-disk components.
struct Step {
  std::string_view written;
  bool fromReference = false;
  std::size_t depth = 0;  // index in the on-disk components
};

class Auditor {
 public:
  Auditor(const fs::FileSystem& fileSystem, std::string_view seekDir)
      : fs_(fileSystem), seekDir_(seekDir), seekComponents_(Components(seekDir)) {}

  EntryAudit Audit(const ReportEntry& e) const {
    EntryAudit audit;
    if (e.state != scan::EntryState::Found || e.path.empty()) return audit;
    if (fs::DriveLetterPrefix(e.entry) != 0) return audit;  // a path of its own drive
    std::vector<std::string> onDisk = seekComponents_;
    fs::AppendLexically(onDisk, e.path);

    // Walks the entry as the volume did: from seekDir, or from the root after a leading
    // separator; "." stays, ".." takes the last component away.
    const std::string_view entry = e.entry;
    // The reference is the entry's tail, unless it was written otherwise (a query, an
    // escape), when the entry's record says where its own part starts.
    const std::size_t referenceStart = entry.ends_with(e.reference)
                                           ? entry.size() - e.reference.size()
                                           : std::min(e.referenceStart, entry.size());
    std::vector<Step> steps;
    std::size_t depth =
        fs::IsSeparator(entry.empty() ? ' ' : entry.front()) ? 0 : seekComponents_.size();
    std::size_t at = 0;
    while (at < entry.size()) {
      if (fs::IsSeparator(entry[at])) {
        ++at;
        continue;
      }
      std::size_t end = at;
      while (end < entry.size() && !fs::IsSeparator(entry[end])) ++end;
      const std::string_view part = entry.substr(at, end - at);
      if (part == "..") {
        if (depth > 0) --depth;
        while (!steps.empty() && steps.back().depth >= depth) steps.pop_back();
      } else if (part != ".") {
        steps.push_back({part, at >= referenceStart, depth});
        ++depth;
      }
      at = end;
    }
    // The resolver led somewhere this walk cannot follow; say nothing rather than guess.
    if (depth != onDisk.size()) return audit;

    if (e.reference.find('\\') != std::string::npos) AddFinding(audit, AuditFinding::Backslash);
    for (const Step& step : steps) {
      if (!step.fromReference) continue;
      JudgeComponent(step.written, onDisk[step.depth], audit);
      AddTwins(onDisk, step.depth, step.depth + 1 == onDisk.size(), audit);
    }
    // The steps' texts point into the entry, so the reference is cut from it as well.
    if (!audit.findings.empty()) {
      audit.write = Rewritten(entry.substr(referenceStart), steps, onDisk);
    }
    return audit;
  }

 private:
  // The reference with "/" for every separator and each judged component spelt as on
  // disk; "." and "..", and components that a later ".." takes away, stay as written.
  static std::string Rewritten(std::string_view reference, const std::vector<Step>& steps,
                               const std::vector<std::string>& onDisk) {
    std::string write;
    std::size_t at = 0;
    while (at < reference.size()) {
      if (fs::IsSeparator(reference[at])) {
        write += '/';
        ++at;
        continue;
      }
      std::size_t end = at;
      while (end < reference.size() && !fs::IsSeparator(reference[end])) ++end;
      const std::string_view part = reference.substr(at, end - at);
      const char* const start = part.data();
      const auto step = std::find_if(steps.begin(), steps.end(), [&](const Step& s) {
        return s.fromReference && s.written.data() == start;
      });
      if (step != steps.end()) {
        write += onDisk[step->depth];
      } else {
        write.append(part);
      }
      at = end;
    }
    return write;
  }

  // Names beside onDisk[depth] in its directory that differ from it only in letter case.
  void AddTwins(const std::vector<std::string>& onDisk, std::size_t depth, bool isFile,
                EntryAudit& audit) const {
    const std::vector<std::string> parent(onDisk.begin(),
                                          onDisk.begin() + static_cast<std::ptrdiff_t>(depth));
    const Folder& folder = FolderAt(fs::FormatDrivePath(drive_, parent));
    const auto& byName = isFile ? folder.files : folder.directories;
    const auto twins = byName.find(fs::CompareKey(onDisk[depth]));
    if (twins == byName.end() || twins->second.size() < 2) return;
    for (const std::string& twin : twins->second) {
      std::vector<std::string> path = parent;
      path.push_back(twin);
      audit.twins.push_back(RelativeDrivePath(seekDir_, fs::FormatDrivePath(drive_, path)));
    }
  }

  // The names of one directory, grouped by their folded form; each directory is listed
  // once however many entries lead through it.
  struct Folder {
    std::map<std::string, std::vector<std::string>> files;
    std::map<std::string, std::vector<std::string>> directories;
  };
  const Folder& FolderAt(const std::string& directory) const {
    const auto known = folders_.find(directory);
    if (known != folders_.end()) return known->second;
    Folder& folder = folders_[directory];
    const auto group = [](const fs::FsResult<std::vector<std::string>>& names,
                          std::map<std::string, std::vector<std::string>>& into) {
      if (!names) return;
      for (const std::string& name : names.value) into[fs::CompareKey(name)].push_back(name);
      for (auto& [folded, same] : into) std::sort(same.begin(), same.end());
    };
    group(fs_.ListFiles(directory, "*"), folder.files);
    group(fs_.ListDirectories(directory), folder.directories);
    return folder;
  }

  const fs::FileSystem& fs_;
  std::string seekDir_;
  std::vector<std::string> seekComponents_;
  char drive_ = seekDir_.empty() ? 'c' : seekDir_.front();
  mutable std::map<std::string, Folder> folders_;
};

}  // namespace

void AuditPortability(DocumentReport& model, const fs::FileSystem& fileSystem,
                      std::string_view seekDir) {
  model.audited = true;
  const Auditor auditor(fileSystem, seekDir);
  for (ReportEntry& e : model.entries) e.audit = auditor.Audit(e);
}

void AuditLinks(const std::vector<scan::LinkRecord>& links, DocumentReport& model,
                const fs::FileSystem& fileSystem, std::string_view seekDir) {
  const Auditor auditor(fileSystem, seekDir);
  for (const scan::LinkRecord& link : links) {
    LinkAudit audited;
    audited.target = link.target;
    audited.reference = link.written;
    audited.rule = link.rule;
    audited.referrer = link.referrer;
    audited.line = link.line;
    audited.column = link.column;
    // A file, else a folder (a server answers for it with its index), as written, else
    // as its bytes read in the code page of the file that holds it.
    const auto place = [&fileSystem](const std::string& name) -> std::optional<std::string> {
      if (name.empty()) return std::nullopt;
      if (const fs::FsResult<fs::FileLocation> file = fileSystem.LocateFile(name); file) {
        return file.value.drivePath;
      }
      if (const fs::FsResult<std::string> folder = fileSystem.FullDirectoryPath(name); folder) {
        return folder.value;
      }
      return std::nullopt;
    };
    std::optional<std::string> drivePath = place(link.target);
    if (!drivePath && !fs::IsValidUtf8(link.target) && !link.codePage.empty()) {
      drivePath =
          place(link.target.substr(0, link.referenceStart) +
                fs::DecodeLegacyBytes(std::string_view(link.target).substr(link.referenceStart),
                                      link.codePage));
    }
    audited.exists = drivePath.has_value();
    if (drivePath) {
      ReportEntry e;
      e.entry = link.target;
      e.reference = link.written;
      e.referenceStart = link.referenceStart;
      e.state = scan::EntryState::Found;
      e.path = RelativeDrivePath(seekDir, *drivePath);
      audited.audit = auditor.Audit(e);
    }
    model.links.push_back(std::move(audited));
  }
}

}  // namespace pagetally::report
