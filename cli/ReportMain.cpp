// SPDX-License-Identifier: MIT
#include "cli/ReportMain.h"

#include <cstring>
#include <ostream>
#include <string>

#include "cli/BuildFeatures.h"
#include "cli/ConfigFile.h"
#include "cli/DescriptorOutput.h"
#include "cli/ReportArguments.h"
#include "cli/ReportCommand.h"
#if PAGETALLY_WITH_SITE
#include "cli/SiteCommand.h"
#endif
#include "cli/TerminalEscaper.h"

namespace pagetally::cli {
namespace {

int UsageError(std::ostream& err, const std::string& message) {
  // The message may quote an argument, whose bytes may be controls: shown escaped.
  err << "pagetally-report: " << EscapedForTerminal(message) << '\n';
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
               bool progressOnTerminal, bool leaveToExit) {
  const auto fileSystem = HostFileSystem();
  const WithConfig withConfig = ArgumentsWithConfig(args, *fileSystem);
  if (!withConfig.error.empty()) return UsageError(err, withConfig.error);
  const std::vector<std::string_view> all(withConfig.args.begin(), withConfig.args.end());
  const ParsedArguments parsed = ParseReportArguments(all);
  if (!parsed.ok()) return UsageError(err, parsed.error + " (see --help)");
  if (parsed.arguments.help) {
    out << ReportUsage() << MissingFeaturesHelp();
    return FinishOutput(out, err, kExitDone);
  }
  if (const std::optional<std::string> missing = MissingFeature(parsed.arguments)) {
    return UsageError(err, *missing + " (see --help)");
  }
#if PAGETALLY_WITH_SITE
  if (parsed.arguments.site) {
    const site::FileSystemFactory perWorker = [] { return HostFileSystem(); };
    return FinishOutput(
        out, err, RunSiteReport(parsed.arguments, *fileSystem, perWorker, out, err, leaveToExit));
  }
#else
  (void)leaveToExit;  // only a site run has structures to leave
#endif
  return FinishOutput(out, err,
                      RunReport(parsed.arguments, *fileSystem, out, err, progressOnTerminal));
}

}  // namespace pagetally::cli
