#include "cli/ReportCommand.h"

#include <cstring>
#include <ostream>
#include <string>

#include "cli/CompressedColumns.h"
#include "cli/DescriptorOutput.h"
#include "cli/DocumentProblem.h"
#include "cli/ExtendedReport.h"
#include "cli/PortabilityAudit.h"
#include "cli/ProgressLine.h"
#include "cli/ReportFormats.h"
#include "cli/ReportModel.h"
#include "cli/SiteReport.h"
#include "platform/fs/LinuxFileSystem.h"
#include "platform/locale/UserLanguage.h"
#include "refs/ExtendedReferenceScanner.h"
#include "scan/DocumentScan.h"
#include "scan/StreamingReferenceScanner.h"
#include "scan/VectorResultList.h"

namespace pagetally::cli {
namespace {

constexpr std::string_view kProgram = "pagetally-report: ";

int UsageError(std::ostream& err, const std::string& message) {
  err << kProgram << message << '\n';
  return kExitUsage;
}

// The status once everything is written; output that did not reach standard output (a
// full disk, a closed pipe) makes it a failure, whatever the report said.
int FinishOutput(std::ostream& out, std::ostream& err, int status) {
  out.flush();
  if (out.good()) return status;
  const auto* descriptor = dynamic_cast<const DescriptorOutput*>(out.rdbuf());
  const int error = descriptor ? descriptor->error() : 0;
  return UsageError(err, std::string("cannot write the report to standard output: ") +
                             (error != 0 ? std::strerror(error) : "write error"));
}

void WriteModel(const ReportModel& model, ReportFormat format, std::ostream& out) {
  switch (format) {
    case ReportFormat::Json:
      WriteJsonReport(model, out);
      break;
    case ReportFormat::Csv:
      WriteCsvReport(model, out);
      break;
    case ReportFormat::Markdown:
      WriteMarkdownReport(model, out);
      break;
    case ReportFormat::Text:
      if (model.why) {
        WriteChainText(model, out);
      } else {
        WriteAuditText(model, out);
      }
      break;
  }
}

// Whether a check that the command line asks for failed.
bool ChecksFail(const ReportArguments& arguments, const scan::ScanFields& scan,
                const std::optional<CompressedColumns>& columns, const ReportModel& model) {
  if (arguments.budget) {
    // The exact totals: the single-precision one stops counting small files past 2^24 bytes.
    using Column = ReportArguments::BudgetColumn;
    const std::uint64_t checked = arguments.budgetOn == Column::Gzip ? columns->gzipTotal
                                  : arguments.budgetOn == Column::Br ? columns->brTotal
                                                                     : scan.exactTotal;
    if (checked > *arguments.budget) return true;
  }
  if (arguments.failOn.absent && scan.FQntAbsent > 0) return true;
  if (arguments.failOn.audit) {
    for (const ReportEntry& e : model.entries) {
      if (e.audit && !e.audit->empty()) return true;
    }
  }
  return false;
}

}  // namespace

int RunReport(const ReportArguments& arguments, fs::FileSystem& fileSystem, std::ostream& out,
              std::ostream& err, bool showProgress) {
  // The directory as it stands on disk, links resolved, so that it lands on the drive
  // that holds it; the name stays as given, as the file list would show it.
  const fs::HostFileLookup found = fileSystem.LookUpHostFile(arguments.document);
  if (found.error == fs::FsError::NotFound) {
    return UsageError(err, "'" + arguments.document + "' does not exist");
  }
  if (found.error == fs::FsError::NotAFile) {
    return UsageError(err, "'" + arguments.document + "' is not an ordinary file");
  }
  if (!found.ok()) {
    return UsageError(err, "cannot access '" + arguments.document + "': " + found.hostReason);
  }
  const std::string& directory = found.hostDirectory;
  const std::string& document = found.name;

  const fs::FsResult<std::string> drivePath = fileSystem.ToDrivePath(directory);
  if (!drivePath || fileSystem.ChangeDrive(drivePath.value) != fs::FsError::None ||
      fileSystem.ChangeDirectory(drivePath.value) != fs::FsError::None) {
    return UsageError(err, "cannot open the directory '" + directory + "'");
  }
  const std::string seekDir = fileSystem.CurrentDirectory();
  const std::string lang = arguments.lang.value_or(locale::UserLanguage());

  const bool extended = arguments.refs == ReportArguments::Refs::Extended;
  scan::StreamingReferenceScanner scanner;
  refs::ExtendedReferenceScanner extendedScanner;
  scan::DocumentScan scan(
      fileSystem, extended ? static_cast<scan::ReferenceScanner&>(extendedScanner) : scanner);
  if (arguments.codePage) scan.SetNameCodePage(*arguments.codePage);
  ProgressLine progress(err, showProgress);
  const bool audit = arguments.audit || arguments.failOn.audit;
  // The plain report needs no model; it stays the scan that the window runs.
  const bool needsModel = arguments.format != ReportFormat::Text || arguments.why || audit;
  scan.SetCountPositions(needsModel);
  if (showProgress) scan.SetObserver(&progress);
  scan::VectorResultList results;
  scan.ScanSize(seekDir, lang, document, results);
  progress.Finish();
  std::optional<CompressedColumns> columns;
  if (arguments.compressed.any()) {
    columns = MeasureCompressedColumns(scan, fileSystem, arguments.compressed);
  }
  const std::uint64_t classicTotal =
      extended ? ClassicTotal(fileSystem, seekDir, document, arguments.codePage.value_or(""))
               : scan.Fields().exactTotal;
  ReportModel model;
  if (needsModel) {
    model = BuildReportModel(scan, seekDir);
    if (columns) AddCompressedColumns(*columns, model);
    if (extended) AddRules(scan, classicTotal, model);
  }
  if (audit) AuditPortability(model, fileSystem, seekDir);
  if (arguments.why) {
    const std::optional<ReportModel> chain = ChainTo(model, *arguments.why);
    if (!chain) return UsageError(err, "'" + *arguments.why + "' is not in the report");
    WriteModel(*chain, arguments.format, out);
  } else {
    if (arguments.format == ReportFormat::Text) {
      std::vector<std::string> lines =
          columns ? WithCompressedColumns(results.Lines(), *columns, lang) : results.Lines();
      if (extended) lines = WithRuleLabels(lines, scan, lang, classicTotal);
      for (const std::string& line : lines) out << line << '\n';
    }
    if (needsModel) WriteModel(model, arguments.format, out);
  }
  out.flush();

  // The report shows the document absent; the command says why, since its whole answer
  // is void. Nothing was measured, so the current directory is still seekDir.
  if (scan.Fields().FQnt == 0) {
    return UsageError(err, "'" + arguments.document +
                               "' cannot be used: " + WhyDocumentIsUnusable(fileSystem, document));
  }
  return ChecksFail(arguments, scan.Fields(), columns, model) ? kExitOverBudget : kExitDone;
}

int ReportMain(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err,
               bool progressOnTerminal) {
  const ParsedArguments parsed = ParseReportArguments(args);
  if (!parsed.ok()) return UsageError(err, parsed.error + " (see --help)");
  if (parsed.arguments.help) {
    out << ReportUsage();
    return FinishOutput(out, err, kExitDone);
  }
  const auto fileSystem = fs::LinuxFileSystem::ForThisHost();
  if (parsed.arguments.site) {
    const site::FileSystemFactory perWorker = [] { return fs::LinuxFileSystem::ForThisHost(); };
    return FinishOutput(out, err,
                        RunSiteReport(parsed.arguments, *fileSystem, perWorker, out, err));
  }
  return FinishOutput(out, err,
                      RunReport(parsed.arguments, *fileSystem, out, err, progressOnTerminal));
}

}  // namespace pagetally::cli
