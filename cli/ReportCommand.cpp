#include "cli/ReportCommand.h"

#include <cstring>
#include <ostream>
#include <string>

#include "cli/CompressedColumns.h"
#include "cli/DescriptorOutput.h"
#include "cli/DocumentProblem.h"
#include "cli/SiteReport.h"
#include "platform/fs/LinuxFileSystem.h"
#include "platform/locale/UserLanguage.h"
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

}  // namespace

int RunReport(const ReportArguments& arguments, fs::FileSystem& fileSystem, std::ostream& out,
              std::ostream& err) {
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

  scan::StreamingReferenceScanner scanner;
  scan::DocumentScan scan(fileSystem, scanner);
  scan::VectorResultList results;
  scan.ScanSize(seekDir, lang, document, results);
  std::optional<CompressedColumns> columns;
  if (arguments.compressed.any()) {
    columns = MeasureCompressedColumns(scan, results.Lines(), seekDir, lang, fileSystem,
                                       arguments.compressed);
  }
  const std::vector<std::string>& lines =
      columns ? WithCompressedColumns(results.Lines(), *columns, lang) : results.Lines();
  for (const std::string& line : lines) out << line << '\n';
  out.flush();

  // The report shows the document absent; the command says why, since its whole answer
  // is void. Nothing was measured, so the current directory is still seekDir.
  if (scan.Fields().FQnt == 0) {
    return UsageError(err, "'" + arguments.document +
                               "' cannot be used: " + WhyDocumentIsUnusable(fileSystem, document));
  }
  if (!arguments.budget) return kExitDone;
  // The exact totals: the single-precision one stops counting small files past 2^24 bytes.
  using Column = ReportArguments::BudgetColumn;
  const std::uint64_t checked = arguments.budgetOn == Column::Gzip ? columns->gzipTotal
                                : arguments.budgetOn == Column::Br ? columns->brTotal
                                                                   : scan.Fields().exactTotal;
  return checked > *arguments.budget ? kExitOverBudget : kExitDone;
}

int ReportMain(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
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
  return FinishOutput(out, err, RunReport(parsed.arguments, *fileSystem, out, err));
}

}  // namespace pagetally::cli
