#include "cli/ReportCommand.h"

#include <cstring>
#include <ostream>
#include <string>

#include "cli/BuildFeatures.h"
#include "cli/CompressedColumns.h"
#include "cli/DescriptorOutput.h"
#include "cli/DocumentProblem.h"
#if PAGETALLY_WITH_GUMBO
#include "cli/ExtendedReport.h"
#endif
#include "cli/PortabilityAudit.h"
#include "cli/ProgressLine.h"
#include "cli/ReportFormats.h"
#include "cli/ReportModel.h"
#if PAGETALLY_WITH_SITE
#include "cli/SiteReport.h"
#endif
#include "platform/locale/UserLanguage.h"
#include "scan/DocumentScan.h"
#include "scan/ScanRecord.h"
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

  [[maybe_unused]] const bool extended = arguments.refs == ReportArguments::Refs::Extended;
  scan::StreamingReferenceScanner scanner;
#if PAGETALLY_WITH_GUMBO
  refs::ExtendedReferenceScanner extendedScanner(scanner);
  scan::DocumentScan scan(
      fileSystem, extended ? static_cast<scan::ReferenceScanner&>(extendedScanner) : scanner);
  extendedScanner.Attach(scan.Fields());
#else
  scan::DocumentScan scan(fileSystem, scanner);
#endif
  if (arguments.codePage) scan.SetNameCodePage(*arguments.codePage);
  scan::ScanRecord record(fileSystem);
  ProgressLine progress(err, showProgress);
  ObserverList observers;
  const bool audit = arguments.audit || arguments.failOn.audit;
  // The plain report needs no record; it stays the scan that the window runs.
  const bool needsRecord = arguments.format != ReportFormat::Text || arguments.why || audit;
  if (needsRecord) observers.Add(record);
  if (showProgress) observers.Add(progress);
  if (!observers.empty()) scan.SetObserver(&observers);
  scan::VectorResultList results;
  scan.ScanSize(seekDir, lang, document, results);
  progress.Finish();
  std::optional<CompressedColumns> columns;
  if (arguments.compressed.any()) {
    columns = MeasureCompressedColumns(scan, results.Lines(), seekDir, lang, fileSystem,
                                       arguments.compressed);
  }
#if PAGETALLY_WITH_GUMBO
  const std::uint64_t classicTotal =
      extended ? ClassicTotal(fileSystem, seekDir, document, arguments.codePage.value_or(""))
               : scan.Fields().exactTotal;
#endif
  ReportModel model;
  if (needsRecord) {
    model = BuildReportModel(scan.Fields(), record, seekDir);
    if (columns) AddCompressedColumns(*columns, model);
#if PAGETALLY_WITH_GUMBO
    if (extended) AddRules(scan.Fields(), extendedScanner, classicTotal, model);
#endif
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
#if PAGETALLY_WITH_GUMBO
      if (extended)
        lines = WithRuleLabels(lines, scan.Fields(), extendedScanner, lang, classicTotal);
#endif
      for (const std::string& line : lines) out << line << '\n';
    }
    if (needsRecord) WriteModel(model, arguments.format, out);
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
    out << ReportUsage() << MissingFeaturesHelp();
    return FinishOutput(out, err, kExitDone);
  }
  if (const std::optional<std::string> missing = MissingFeature(parsed.arguments)) {
    return UsageError(err, *missing + " (see --help)");
  }
  const auto fileSystem = HostFileSystem();
#if PAGETALLY_WITH_SITE
  if (parsed.arguments.site) {
    const site::FileSystemFactory perWorker = [] { return HostFileSystem(); };
    return FinishOutput(out, err,
                        RunSiteReport(parsed.arguments, *fileSystem, perWorker, out, err));
  }
#endif
  return FinishOutput(out, err,
                      RunReport(parsed.arguments, *fileSystem, out, err, progressOnTerminal));
}

}  // namespace pagetally::cli
