#include "cli/ReportMain.h"

#include <cstring>
#include <ostream>
#include <string>

#include "cli/DescriptorOutput.h"
#include "cli/ReportArguments.h"
#include "cli/ReportCommand.h"
#include "cli/SiteCommand.h"
#include "platform/fs/LinuxFileSystem.h"

namespace pagetally::cli {
namespace {

int UsageError(std::ostream& err, const std::string& message) {
  err << "pagetally-report: " << message << '\n';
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
