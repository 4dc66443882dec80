// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/ReportFormat.h"
#include "transfer/TransferSizes.h"

namespace pagetally::cli {

using report::ReportFormat;

// Findings that make the run fail with exit status 1.
struct FailOn {
  bool absent = false;   // an entry absent or unusable
  bool audit = false;    // a portability finding
  bool budget = false;   // the total over --budget (which --budget alone fails as well)
  bool growth = false;   // a total grown past --max-growth since --baseline
  bool skipped = false;  // with --site, a folder or page that could not be read or reached
  bool operator==(const FailOn&) const = default;
};

// The command line of pagetally-report:
//   pagetally-report DOCUMENT [--lang English|Russian] [--budget BYTES] [--budgets FILE]
//                    [--compressed gzip,br] [--budget-on raw|gzip|br]
//                    [--refs classic|extended] [--root DIR]
//                    [--format text|json|csv|markdown|html|sarif|junit|github]
//                    [--top N] [--only-failures] [--why NAME] [--audit]
//                    [--fail-on absent,audit,budget,growth,skipped]
//                    [--baseline OLD.json] [--max-growth BYTES|N%] [--config FILE]
//   pagetally-report --site DIR [--ext html,htm,php] [--exclude GLOB]... [--jobs N]
//                    [--follow-links] [the options above but
//                    --why, --audit and --fail-on audit]
//   pagetally-report --help
struct ReportArguments {
  // Which total --budget is compared with.
  using BudgetColumn = transfer::SizeColumn;
  // Which rules find references: the five tokens, or today's forms as well.
  enum class Refs { Classic, Extended };

  std::string document;             // host path, absolute or relative to the working dir
  std::optional<std::string> lang;  // "English" or "Russian"; none: the user's language
  // --codepage: the code page that names which are not UTF-8 are read in; none: each
  // page's declared charset, else the one of the report's language.
  std::optional<std::string> codePage;
  std::optional<std::uint64_t> budget;   // bytes the total may reach without exit code 1
  std::optional<std::string> budgets;    // --budgets: a budget file by path and resource type
  std::optional<std::string> baseline;   // --baseline: an earlier JSON report to compare with
  std::optional<std::string> maxGrowth;  // --max-growth: BYTES or N%, read with the baseline
  transfer::Encodings compressed;        // the transfer-size columns to add
  BudgetColumn budgetOn = BudgetColumn::Raw;
  Refs refs = Refs::Classic;
  // --root DIR: with --refs extended, the folder that root-relative addresses ("/x")
  // start at; none: the --site folder, or the document's own folder.
  std::optional<std::string> root;
  ReportFormat format = ReportFormat::Text;
  // --top N and --only-failures: the rows that the tables of Markdown and CSV show.
  std::optional<std::size_t> top;
  bool onlyFailures = false;
  std::optional<std::string> why;  // an entry whose chain of references is printed instead
  bool audit = false;              // portability findings beside the report
  FailOn failOn;
  // --site DIR: every document of `extensions` in DIR and below, in place of `document`.
  std::optional<std::string> site;
  std::vector<std::string> extensions{"html", "htm", "php"};
  // --exclude GLOB, each time it is given: documents below the site folder left out.
  std::vector<std::string> excludes;
  std::optional<unsigned> jobs;  // workers for --site; none: one per core
  bool followLinks = false;      // --follow-links: --site follows links to folders
  bool help = false;
};

struct ParsedArguments {
  ReportArguments arguments;
  std::string error;  // a one-line reason when the command line is not usable
  bool ok() const { return error.empty(); }
};

// The options and their checks come from the table of cli/ReportOptions.h.
// Options may stand before or after the document and take their value as the next
// argument or after "=" (--lang=Russian); "--" ends the options. A repeated option keeps
// its last value.
ParsedArguments ParseReportArguments(const std::vector<std::string_view>& args);

// The text that --help prints.
std::string_view ReportUsage();

}  // namespace pagetally::cli
