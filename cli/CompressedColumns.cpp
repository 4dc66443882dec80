/*
 * Measures what each found file of a scan would weigh when sent with gzip or br, and puts the
 * results into a finished report. MeasureCompressedColumns runs first and keeps one slot per scan
 * record, so that position alone ties a result to its entry. WithCompressedColumns then extends
 * the text lines in the scan's language, while AddCompressedColumns fills the model that the other
 * formats print. Both take the asked encodings and the totals from the same CompressedColumns.
 */
#include "cli/CompressedColumns.h"

#include "scan/NumberText.h"
#include "scan/ReportTexts.h"
#include "transfer/EntryTransfer.h"

namespace pagetally::cli {
namespace {

// The words of the columns, one set per report language.
struct ColumnTexts {
  std::string_view gzip;  // ", gzip", then the number text
  std::string_view br;
  std::string_view sentAsIs;     // " (" format, this, ")"
  std::string_view notReadable;  // the file could not be read again to be compressed
  std::string_view totalGzip;    // this, number text, bytes
  std::string_view totalBr;
  std::string_view incompressible;  // its first block did not compress: sent as it is
  std::string_view brQuality;       // " (" this, the quality, ")"
  std::string_view holes;           // the holes of a sparse file were not read
};

// Initialised by position: the order must be that of ColumnTexts, in both languages. Two swapped
// strings would still compile.
constexpr ColumnTexts kEnglish{", gzip",
                               ", br",
                               ", already compressed",
                               " (not readable)",
                               "Total size gzip: ",
                               "Total size br: ",
                               " (incompressible, sent as it is)",
                               "br at quality ",
                               " (holes counted as zeros, not read)"};
constexpr ColumnTexts kRussian{", gzip",
                               ", br",
                               ", уже сжат",
                               " (не читается)",
                               "Общий размер gzip: ",
                               "Общий размер br: ",
                               " (не сжимается, отправлен как есть)",
                               "br с качеством ",
                               " (пустоты сочтены нулями, не читались)"};

// An unknown language gets the English words here, but the totals still need ReportTextsFor to
// know it.
const ColumnTexts& ColumnTextsFor(std::string_view lang) {
  return lang == "Russian" ? kRussian : kEnglish;
}

}  // namespace

// A record that was not found still takes a slot, with `found` false, so that entries[i] keeps
// belonging to slot i + 1.
CompressedColumns MeasureCompressedColumns(const scan::DocumentScan& scan,
                                           const fs::FileSystem& fileSystem,
                                           transfer::Encodings encodings) {
  CompressedColumns columns;
  columns.encodings = encodings;
  // A file named by several entries, or spelt several ways, is measured once.
  transfer::TransferMemo memo;
  for (const scan::EntryRecord& record : scan.Records()) {
    EntryColumns& measured = columns.entries.emplace_back();
    measured.found = record.state == scan::EntryState::Found;
    if (!measured.found) continue;
    const transfer::EntryTransfer sent =
        transfer::MeasureEntryTransfer(fileSystem, record, encodings, {&memo, nullptr});
    measured.readable = sent.readable;
    measured.sizes = sent.sizes;
    // An encoding without a size adds 0. Files named by several entries are measured once but
    // added for each entry.
    columns.gzipTotal += measured.sizes.gzip.value_or(0);
    columns.brTotal += measured.sizes.br.value_or(0);
  }
  return columns;
}

std::vector<std::string> WithCompressedColumns(const std::vector<std::string>& lines,
                                               const CompressedColumns& columns,
                                               std::string_view lang) {
  const ColumnTexts& words = ColumnTextsFor(lang);
  const scan::ReportTexts* texts = scan::ReportTextsFor(lang);
  std::vector<std::string> out = lines;
  // The two bounds matter: `lines` also holds the summary after the size lines, and it may be
  // shorter than the entries.
  for (std::size_t i = 0; i < columns.entries.size() && i < out.size(); ++i) {
    const EntryColumns& entry = columns.entries[i];
    if (!entry.found) continue;
    std::string& line = out[i];
    // An asked column without a size is shown as " ?", so the line still has its column.
    const auto column = [&line](std::string_view name, const std::optional<std::uint64_t>& size) {
      line += name;
      line += size ? scan::IntegerText(*size) : std::string(" ?");
    };
    if (columns.encodings.gzip) column(words.gzip, entry.sizes.gzip);
    if (columns.encodings.br) column(words.br, entry.sizes.br);
    // The first matching mark wins: an unreadable file was not compressed at all, so nothing about
    // its compression may be claimed. Only the last branch can add two marks, the quality and the
    // holes.
    if (!entry.readable) {
      line += words.notReadable;
    } else if (!entry.sizes.alreadyCompressed.empty()) {
      line += " (" + std::string(entry.sizes.alreadyCompressed) + std::string(words.sentAsIs) + ")";
    } else if (entry.sizes.incompressible) {
      line += words.incompressible;
    } else {
      // Brotli's highest quality, 11, goes unremarked; a file compressed at 9 gets " (br at
      // quality 9)".
      if (columns.encodings.br && entry.sizes.brQuality != 11) {
        line += " (" + std::string(words.brQuality) + std::to_string(entry.sizes.brQuality) + ")";
      }
      if (entry.sizes.holeBytes > 0) line += words.holes;
    }
  }
  // Without texts for the language there is no word for bytes, so the totals are left out. They
  // are appended after the loop, as it finds size lines by position.
  if (texts) {
    if (columns.encodings.gzip) {
      out.push_back(std::string(words.totalGzip) + scan::IntegerText(columns.gzipTotal) +
                    std::string(texts->bytes));
    }
    if (columns.encodings.br) {
      out.push_back(std::string(words.totalBr) + scan::IntegerText(columns.brTotal) +
                    std::string(texts->bytes));
    }
  }
  return out;
}

void AddCompressedColumns(const CompressedColumns& columns, ReportModel& model) {
  for (ReportEntry& entry : model.entries) {
    // Model indexes start at 1 and slots at 0. An index of 0 becomes -1, which the cast turns into
    // a huge number, so the bounds check below skips it.
    const auto slot = static_cast<std::size_t>(entry.index - 1);
    if (slot >= columns.entries.size() || !columns.entries[slot].found) continue;
    const transfer::TransferSizes& sizes = columns.entries[slot].sizes;
    entry.gzip = sizes.gzip;
    entry.br = sizes.br;
    entry.sentAsIs = sizes.alreadyCompressed;
  }
  // Set even when the sum is 0: the CSV and JSON writers take the presence of a total as the sign
  // that the encoding was asked for.
  if (columns.encodings.gzip) model.gzipBytes = columns.gzipTotal;
  if (columns.encodings.br) model.brBytes = columns.brTotal;
}

}  // namespace pagetally::cli
