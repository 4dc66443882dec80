// SPDX-License-Identifier: MIT
// DocumentScan's size report: each entry's line, the counts and the total.
#include <string>

#include "platform/fs/NameFolding.h"
#include "scan/DocumentScan.h"
#include "scan/NumberText.h"
#include "scan/ReportTexts.h"
#include "scan/SingleTotal.h"

namespace pagetally::scan {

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
