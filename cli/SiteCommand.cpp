// SPDX-License-Identifier: MIT
#include "cli/SiteCommand.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "cli/BudgetsOption.h"
#include "cli/ExitStatus.h"
#include "cli/GivenFolder.h"
#include "cli/PathGlob.h"
#include "cli/ReasonOutput.h"
#include "cli/SiteRoot.h"
#include "cli/StepSummary.h"
#include "cli/TerminalEscaper.h"
#include "cli/WorkerRoom.h"
#include "platform/fs/LookupSession.h"
#include "platform/locale/UserLanguage.h"
#include "report/ReportWriter.h"
#include "site/SiteDocuments.h"
#include "site/WorkerPool.h"

namespace pagetally::cli {
namespace {

int UsageError(std::ostream& err, const std::string& message) {
  err << "pagetally-report: " << EscapedForTerminal(message) << '\n';
  return kExitUsage;
}

// What a site run holds until its report is out: freed as usual, or left to the exit of a
// process that ends right after, since freeing its tens of thousands of blocks one by one
// takes longer than the host takes to drop the whole address space.
struct RunHoldings {
  explicit RunHoldings(bool leave) : leaveToExit(leave) {}
  RunHoldings(const RunHoldings&) = delete;
  RunHoldings& operator=(const RunHoldings&) = delete;
  ~RunHoldings() {
    if (!leaveToExit) return;
    (void)report.release();
    (void)scanned.release();
    (void)tree.release();
  }
  bool leaveToExit = false;
  std::unique_ptr<site::SiteTree> tree = std::make_unique<site::SiteTree>();
  std::unique_ptr<site::SiteScanResult> scanned;  // its pages point into `tree`
  std::unique_ptr<report::SiteReport> report;     // its pages too
};

}  // namespace

int RunSiteReport(const ReportArguments& arguments, fs::FileSystem& fileSystem,
                  const site::FileSystemFactory& makeFileSystem, std::ostream& out,
                  std::ostream& err, bool leaveToExit) {
  const std::string& given = *arguments.site;
  // The host is asked through the file system, as for a document: what is there, then the
  // folder as a drive path.
  const fs::HostFileLookup lookup = fileSystem.LookUpHostFile(given);
  if (lookup.error == fs::FsError::NotFound) {
    return UsageError(err, "'" + given + "' does not exist");
  }
  if (lookup.ok()) return UsageError(err, "'" + given + "' is not a folder");
  if (lookup.error != fs::FsError::NotAFile) {
    return UsageError(err, "cannot access '" + given + "': " + lookup.hostReason);
  }
  const fs::FsResult<std::string> absolute = fileSystem.AbsoluteHostPath(given);
  const std::string folder = absolute ? absolute.value : given;
  const fs::FsResult<std::string> drivePath =
      absolute ? fileSystem.ToDrivePath(folder) : fs::FsResult<std::string>(absolute.error);
  if (!drivePath) return UsageError(err, "cannot open the folder '" + folder + "'");
  const fs::FsResult<std::string> folderPath = fileSystem.FullDirectoryPath(drivePath.value);
  if (folderPath.error == fs::FsError::NotADirectory) {
    return UsageError(err, "'" + given + "' is not a folder");
  }
  if (!folderPath) return UsageError(err, "cannot open the folder '" + folder + "'");
  const fs::FsResult<std::string> siteHost = fileSystem.ToHostPath(folderPath.value);

  // Under a limit on the address space, each worker's stack takes of it whether used or
  // not: the run starts as many as the limit leaves room for, and cuts its working memory
  // to what they leave.
  const std::optional<std::uint64_t> addressRoom = AddressSpaceRoom();
  if (addressRoom) KeepToOneArena();
  const WorkerRoom room = FitWorkers(arguments.jobs.value_or(site::DefaultWorkerCount()),
                                     site::kSiteMemoryBytes, addressRoom, HostWorkerCosts());
  const unsigned workers = room.workers;
  RunHoldings held(leaveToExit);
  site::SiteTree& tree = *held.tree;
  {
    // One session reads each folder once for all the extensions; a wide tree is read by
    // the workers. The look at each document is left to the workers of the scan.
    const fs::LookupSession session(fileSystem);
    tree = site::ListSiteTree(fileSystem, folderPath.value, arguments.extensions,
                              {makeFileSystem, workers, arguments.followLinks});
  }
  // --exclude: the documents are listed as ever, then those matched are left out.
  std::erase_if(tree.documents, [&](const site::SiteDocument& document) {
    return std::any_of(
        arguments.excludes.begin(), arguments.excludes.end(),
        [&](const std::string& glob) { return PathGlobMatches(glob, document.shown); });
  });
  const std::string lang = arguments.lang.value_or(locale::UserLanguage());
  site::SiteScanOptions options;
  options.lang = lang;
  options.workers = workers;
  options.leaveToExit = leaveToExit;
  options.memoryBytes = room.budget;
  options.encodings = arguments.compressed;
  options.setup.extendedRules = arguments.refs == ReportArguments::Refs::Extended;
  options.setup.nameCodePage = arguments.codePage.value_or(std::string());
  // The reports for machines and the reasons of a failed absent check say where each
  // absent reference stands.
  options.setup.detail = arguments.format != ReportFormat::Text || arguments.failOn.absent;
  options.setup.links = false;  // a site run has no audit
  if (arguments.root) {
    RootPlace place = PlaceBelowRoot(fileSystem, *arguments.root, folderPath.value);
    if (!place.error.empty()) return UsageError(err, place.error);
    options.setup.documentFolder = std::move(place.folder);
  }

  report::SiteReportOptions checks;
  checks.extensions = arguments.extensions;
  checks.encodings = arguments.compressed;
  checks.extendedRules = options.setup.extendedRules;
  checks.givenFolder = GivenSiteFolder(given);
  if (const std::string error = CheckOptionsOf(arguments, fileSystem, checks.checks, err);
      !error.empty()) {
    return UsageError(err, error);
  }
  options.fileFacts = checks.checks.budgets.has_value();
  checks.failOnSkipped = arguments.failOn.skipped;
  checks.view = {arguments.top, arguments.onlyFailures};
  checks.skippedPaths = std::move(tree.skipped);
  held.scanned = std::make_unique<site::SiteScanResult>(
      site::ScanSite(tree.documents, makeFileSystem, options));
  held.report = std::make_unique<report::SiteReport>(report::BuildSiteReport(
      std::move(*held.scanned), siteHost ? siteHost.value : folder, lang, checks));
  const report::SiteReport& site = *held.report;
  report::WriterFor(arguments.format).WriteSite(site, out);
  out.flush();
  // What the report could not cover is said where a person running it will see it too.
  for (const report::SiteSkipped& skipped : site.skipped) {
    err << "pagetally-report: skipped '" << EscapedForTerminal(skipped.shown)
        << "': " << EscapedForTerminal(skipped.reason) << '\n';
  }
  if (arguments.format == ReportFormat::Github) {
    const std::string error =
        AppendStepSummary(std::getenv("GITHUB_STEP_SUMMARY"), [&](std::ostream& summary) {
          report::WriterFor(ReportFormat::Markdown).WriteSite(site, summary);
        });
    if (!error.empty()) return UsageError(err, error);
  }
  if (!site.Failed()) return kExitDone;
  WriteFailureReasons(site.verdicts, lang, true, err);
  return kExitOverBudget;
}

}  // namespace pagetally::cli
