// SPDX-License-Identifier: MIT
#include "cli/ReportCommand.h"

#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/BudgetsOption.h"
#include "cli/DocumentProblem.h"
#include "cli/GivenFolder.h"
#include "cli/ProgressLine.h"
#include "cli/ReasonOutput.h"
#include "cli/SiteRoot.h"
#include "cli/StepSummary.h"
#include "cli/TerminalEscaper.h"
#include "platform/locale/UserLanguage.h"
#include "refs/ConfiguredScan.h"
#include "report/DocumentReport.h"
#include "report/ReportWriter.h"
#include "scan/MemoryBudget.h"
#include "scan/VectorResultList.h"

namespace pagetally::cli {
namespace {

constexpr std::uint64_t kDocumentMemoryBytes = std::uint64_t{48} << 20;

constexpr std::string_view kProgram = "pagetally-report: ";

int UsageError(std::ostream& err, const std::string& message) {
  // A message names what the user gave, whose bytes may be controls: shown escaped.
  err << kProgram << EscapedForTerminal(message) << '\n';
  return kExitUsage;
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

  const bool audit = arguments.audit || arguments.failOn.audit;
  refs::ScanSetup setup;
  setup.extendedRules = arguments.refs == ReportArguments::Refs::Extended;
  setup.nameCodePage = arguments.codePage.value_or(std::string());
  // Only the reports for machines, --why, the audit and the reasons of a failed absent check
  // say where each reference stands and why an entry was not used.
  setup.detail =
      arguments.format != ReportFormat::Text || arguments.why || audit || arguments.failOn.absent;
  setup.links = audit;
  if (arguments.root) {
    RootPlace place = PlaceBelowRoot(fileSystem, *arguments.root, seekDir);
    if (!place.error.empty()) return UsageError(err, place.error);
    setup.documentFolder = std::move(place.folder);
  } else {
    // The document's own folder serves as the root, yet a page may still reach above it
    // with "..": its place is taken from the drive's root.
    setup.documentFolder = refs::FoldersOfDrivePath(seekDir);
    setup.rootFolder = setup.documentFolder;
  }
  // On the heap: the scan's tables run to hundreds of KiB, which a stack under a limit on
  // the address space cannot grow by (a crash), while a failed allocation is told.
  const auto scanned = std::make_unique<refs::ConfiguredScan>(fileSystem, setup);
  refs::ConfiguredScan& scan = *scanned;
  // A page of millions of references keeps its finds within this much beside the file;
  // past it they are handed on in pieces and read again. A single document has nothing
  // to wait for, so its turned-away table and its readings are never refused.
  scan::MemoryBudget memory(kDocumentMemoryBytes);
  scan.ShareMemory(&memory, /*turnedAwayPrepaid=*/true,
                   /*readingPrepaid=*/std::numeric_limits<std::uint64_t>::max(),
                   /*longReferencesPrepaid=*/true);
  ProgressLine progress(err, showProgress);
  if (showProgress) scan.Scan().SetObserver(&progress);
  scan::VectorResultList results;
  scan.ScanSize(seekDir, lang, document, results);
  progress.Finish();

  report::DocumentReportOptions options;
  options.compressed = arguments.compressed;
  options.audit = audit;
  options.folder = directory;
  options.givenFolder = GivenDocumentFolder(arguments.document);
  if (const std::string error = CheckOptionsOf(arguments, fileSystem, options.checks, err);
      !error.empty()) {
    return UsageError(err, error);
  }
  options.typeSignatures =
      options.checks.budgets.has_value() || arguments.format == ReportFormat::Html;
  options.column = arguments.budgetOn;
  options.budget = arguments.budget;
  options.failOnAbsent = arguments.failOn.absent;
  options.view = {arguments.top, arguments.onlyFailures};
  const report::DocumentReport whole =
      report::BuildDocumentReport(scan, results.TakeLines(), seekDir, lang, fileSystem, options);
  const report::ReportWriter& writer = report::WriterFor(arguments.format);
  if (arguments.why) {
    const std::optional<report::DocumentReport> chain = report::ChainTo(whole, *arguments.why);
    if (!chain) return UsageError(err, "'" + *arguments.why + "' is not in the report");
    writer.WriteDocument(*chain, out);
  } else {
    writer.WriteDocument(whole, out);
  }
  out.flush();
  if (arguments.format == ReportFormat::Github) {
    const std::string error =
        AppendStepSummary(std::getenv("GITHUB_STEP_SUMMARY"), [&](std::ostream& summary) {
          report::WriterFor(ReportFormat::Markdown).WriteDocument(whole, summary);
        });
    if (!error.empty()) return UsageError(err, error);
  }

  // The report shows the document absent; the command says why, since its whole answer
  // is void. Nothing was measured, so the current directory is still seekDir.
  if (scan.Scan().Fields().FQnt == 0) {
    return UsageError(err, "'" + arguments.document +
                               "' cannot be used: " + WhyDocumentIsUnusable(fileSystem, document));
  }
  // A report that did not reach its reader fails for that reason alone (ReportMain).
  if (!whole.Failed() || !out.good()) return whole.Failed() ? kExitOverBudget : kExitDone;
  WriteFailureReasons(whole.verdicts, lang, false, err);
  return kExitOverBudget;
}

}  // namespace pagetally::cli
