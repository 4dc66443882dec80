/*
 * Runs the report on a whole folder, from the path on the command line to the exit code.
 * RunSiteReport first checks that the path is a folder and turns it into a drive path, then lists
 * the documents, scans them, builds the model from the scan and passes it to the writer of the
 * chosen format. A bad path ends the run through UsageError before a report is started.
 */
#include "cli/SiteReport.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "cli/ReportCommand.h"
#include "cli/SiteReportFormats.h"
#include "cli/SiteReportModel.h"
#include "cli/TerminalEscaper.h"
#include "platform/fs/LookupSession.h"
#include "platform/locale/UserLanguage.h"
#include "site/SiteDocuments.h"
#include "site/WorkerPool.h"

namespace pagetally::cli {
namespace {

// The message may hold a path as the user gave it, so control characters are escaped before it
// reaches the terminal.
int UsageError(std::ostream& err, const std::string& message) {
  err << "pagetally-report: " << EscapedForTerminal(message) << '\n';
  return kExitUsage;
}

}  // namespace

int RunSiteReport(const ReportArguments& arguments, fs::FileSystem& fileSystem,
                  const site::FileSystemFactory& makeFileSystem, std::ostream& out,
                  std::ostream& err) {
  const std::string& given = *arguments.site;
  // The host is asked through the file system, as for a document: what is there, then the
  // folder as a drive path.
  const fs::HostFileLookup lookup = fileSystem.LookUpHostFile(given);
  if (lookup.error == fs::FsError::NotFound) {
    return UsageError(err, "'" + given + "' does not exist");
  }
  if (lookup.ok()) return UsageError(err, "'" + given + "' is not a folder");
  // NotAFile is the one answer that lets the run go on: something is there, but not a file.
  // FullDirectoryPath settles below whether it is a folder.
  if (lookup.error != fs::FsError::NotAFile) {
    return UsageError(err, "cannot access '" + given + "': " + lookup.hostReason);
  }
  std::error_code ec;
  const std::string folder = std::filesystem::absolute(given, ec).lexically_normal().string();
  const fs::FsResult<std::string> drivePath =
      ec ? fs::FsResult<std::string>(fs::FsError::NotFound) : fileSystem.ToDrivePath(folder);
  if (!drivePath) return UsageError(err, "cannot open the folder '" + folder + "'");
  const fs::FsResult<std::string> folderPath = fileSystem.FullDirectoryPath(drivePath.value);
  if (folderPath.error == fs::FsError::NotADirectory) {
    return UsageError(err, "'" + given + "' is not a folder");
  }
  if (!folderPath) return UsageError(err, "cannot open the folder '" + folder + "'");
  const fs::FsResult<std::string> siteHost = fileSystem.ToHostPath(folderPath.value);

  const unsigned workers = arguments.jobs.value_or(site::DefaultWorkerCount());
  // Declared outside the block, since the scan needs the list after the session has ended.
  std::vector<site::SiteDocument> documents;
  {
    // One session reads each folder once for all the extensions; a wide tree is read by
    // the workers. The look at each document is left to the workers of the scan.
    const fs::LookupSession session(fileSystem);
    documents = site::ListSiteDocuments(fileSystem, folderPath.value, arguments.extensions,
                                        {makeFileSystem, workers});
  }
  site::SiteScanOptions options;
  options.lang = arguments.lang.value_or(locale::UserLanguage());
  options.workers = workers;
  options.encodings = arguments.compressed;
  options.extendedRules = arguments.refs == ReportArguments::Refs::Extended;
  options.nameCodePage = arguments.codePage.value_or(std::string());
  // ShownFromFolder compares the folder given here with the start of the shared files' host paths,
  // so the file system's own host path is used, and `folder` only if there is none.
  const SiteReportModel model =
      BuildSiteReportModel(site::ScanSite(documents, makeFileSystem, options),
                           siteHost ? siteHost.value : folder, arguments);
  switch (arguments.format) {
    case ReportFormat::Json:
      WriteSiteJson(model, out);
      break;
    case ReportFormat::Csv:
      WriteSiteCsv(model, out);
      break;
    case ReportFormat::Markdown:
      WriteSiteMarkdown(model, out);
      break;
    case ReportFormat::Text:
      WriteSiteText(model, options.lang, out);
      break;
  }
  out.flush();
  // A failed budget and absent files that count as a failure share one exit code; the report is
  // written before either is looked at.
  return model.BudgetFails() || model.AbsentFails() ? kExitOverBudget : kExitDone;
}

}  // namespace pagetally::cli
