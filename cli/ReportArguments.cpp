#include "cli/ReportArguments.h"

#include "platform/fs/CodePage.h"

#include <charconv>

namespace pagetally::cli {
namespace {

// More workers than this would only queue for the same disks and cores.
constexpr unsigned kMaxJobs = 1024;

struct ParsedBytes {
  std::optional<std::uint64_t> value;
  bool tooLarge = false;  // a whole number, but past the largest 64-bit one
};

ParsedBytes ParseBytes(std::string_view text) {
  std::uint64_t value = 0;
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) return {std::nullopt, true};
  if (error != std::errc() || end != text.data() + text.size()) return {};
  return {value};
}

// "gzip", "br" or both, comma-separated, in any order.
std::optional<transfer::Encodings> ParseEncodings(std::string_view text) {
  transfer::Encodings encodings;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    if (name == "gzip") {
      encodings.gzip = true;
    } else if (name == "br") {
      encodings.br = true;
    } else {
      return std::nullopt;
    }
    if (comma == std::string_view::npos) return encodings;
    text.remove_prefix(comma + 1);
  }
}

std::optional<ReportArguments::BudgetColumn> ParseBudgetColumn(std::string_view text) {
  using Column = ReportArguments::BudgetColumn;
  if (text == "raw") return Column::Raw;
  if (text == "gzip") return Column::Gzip;
  if (text == "br") return Column::Br;
  return std::nullopt;
}

std::optional<ReportFormat> ParseFormat(std::string_view text) {
  if (text == "text") return ReportFormat::Text;
  if (text == "json") return ReportFormat::Json;
  if (text == "csv") return ReportFormat::Csv;
  if (text == "markdown") return ReportFormat::Markdown;
  return std::nullopt;
}

// "absent,budget": any subset of the three names, each at most once in effect.
std::optional<FailOn> ParseFailOn(std::string_view text) {
  FailOn failOn;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string_view name = text.substr(start, comma - start);
    if (name == "absent") {
      failOn.absent = true;
    } else if (name == "audit") {
      failOn.audit = true;
    } else if (name == "budget") {
      failOn.budget = true;
    } else {
      return std::nullopt;
    }
    if (comma == std::string_view::npos) return failOn;
    start = comma + 1;
  }
}

// Options that take a value; every other option stands alone.
bool TakesValue(std::string_view name) {
  return name == "--lang" || name == "--codepage" || name == "--budget" || name == "--compressed" ||
         name == "--budget-on" || name == "--site" || name == "--ext" || name == "--jobs" ||
         name == "--format" || name == "--why" || name == "--fail-on" || name == "--refs";
}

// Extensions without their dot, comma-separated: "html,htm". None when one is empty or
// holds a character that a file pattern would take otherwise.
std::optional<std::vector<std::string>> ParseExtensions(std::string_view text) {
  std::vector<std::string> extensions;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    if (name.empty() ||
        name.find_first_of(std::string_view("*?\\/.\0", 6)) != std::string_view::npos) {
      return std::nullopt;
    }
    extensions.emplace_back(name);
    if (comma == std::string_view::npos) return extensions;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

std::string_view ReportUsage() {
  return "Usage: pagetally-report DOCUMENT [OPTION...]\n"
         "       pagetally-report --site DIR [--ext html,htm,php] [--jobs N] [OPTION...]\n"
         "Prints the size report of DOCUMENT and of every local file that it pulls in,\n"
         "one line per file, then the counts and the total size.\n"
         "  --lang LANG          language of the report (default: the user's locale)\n"
         "  --codepage NAME      read names that are not UTF-8 in code page NAME\n"
         "                       (default: the page's charset, else by the language)\n"
         "  --budget BYTES       exit with status 1 when the total size exceeds BYTES\n"
         "  --compressed LIST    add each file's size after gzip -9 and Brotli q11\n"
         "                       (gzip, br or gzip,br) and the totals of each\n"
         "  --budget-on COLUMN   the total that --budget checks: raw (default), gzip, br\n"
         "  --refs extended      also follow <link href>, srcset, <source>, poster, CSS\n"
         "                       url() and @import, script imports; label each entry\n"
         "  --site DIR           weigh every document in DIR and below, one line a page,\n"
         "                       heaviest first; --budget and --fail-on absent then apply\n"
         "                       to each page; --format as for a document; not with\n"
         "                       --why, --audit or --fail-on audit\n"
         "  --ext LIST           the extensions of those documents (default html,htm,php)\n"
         "  --jobs N             pages scanned at once (default: one per core)\n"
         "  --format FORMAT      text (the report lines, default), json, csv or markdown\n"
         "  --why NAME           print the chain of references that brought in the entry\n"
         "                       NAME (as the report writes it, or its path on disk)\n"
         "  --audit              report names that work only where letter case, \"\\\",\n"
         "                       trailing dots or a legacy code page are forgiven\n"
         "  --fail-on LIST       exit with status 1 on absent entries, audit findings or\n"
         "                       the budget: any of absent,audit,budget\n"
         "  --help               show this text\n"
         "Exit status: 0 done, 1 a check of --budget or --fail-on failed, 2 bad usage, a\n"
         "document that cannot be used, a --why NAME not in the report, or a report that\n"
         "cannot be written.\n";
}

ParsedArguments ParseReportArguments(const std::vector<std::string_view>& args) {
  ParsedArguments parsed;
  ReportArguments& out = parsed.arguments;
  bool haveDocument = false;
  bool haveExtensions = false;
  bool optionsEnded = false;
  const auto fail = [&parsed](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      if (haveDocument) return fail("more than one document: '" + std::string(arg) + "'");
      out.document = std::string(arg);
      haveDocument = true;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      out.help = true;
      return parsed;
    }
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    if (arg == "--audit") {
      out.audit = true;
      continue;
    }
    if (!TakesValue(name)) return fail("unknown option '" + std::string(arg) + "'");
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return fail(std::string(name) + " needs a value");
    }
    if (name == "--lang") {
      if (value != "English" && value != "Russian") {
        return fail("--lang must be English or Russian, not '" + std::string(value) + "'");
      }
      out.lang = std::string(value);
    } else if (name == "--codepage") {
      std::string codePage = fs::SingleByteCodePage(value);
      if (codePage.empty()) {
        return fail(
            "--codepage needs a code page of one byte a character, such as "
            "windows-1251, not '" +
            std::string(value) + "'");
      }
      out.codePage = std::move(codePage);
    } else if (name == "--compressed") {
      const std::optional<transfer::Encodings> encodings = ParseEncodings(value);
      if (!encodings) {
        return fail("--compressed takes gzip, br or gzip,br, not '" + std::string(value) + "'");
      }
      out.compressed = *encodings;
    } else if (name == "--refs") {
      if (value == "classic") {
        out.refs = ReportArguments::Refs::Classic;
      } else if (value == "extended") {
        out.refs = ReportArguments::Refs::Extended;
      } else {
        return fail("--refs takes classic or extended, not '" + std::string(value) + "'");
      }
    } else if (name == "--site") {
      if (value.empty()) return fail("--site needs a folder");
      out.site = std::string(value);
    } else if (name == "--ext") {
      std::optional<std::vector<std::string>> extensions = ParseExtensions(value);
      if (!extensions) {
        return fail("--ext takes extensions without the dot, such as html,htm, not '" +
                    std::string(value) + "'");
      }
      out.extensions = std::move(*extensions);
      haveExtensions = true;
    } else if (name == "--jobs") {
      const ParsedBytes count = ParseBytes(value);
      if (!count.value || *count.value == 0 || *count.value > kMaxJobs) {
        return fail("--jobs takes a number of workers from 1 to " + std::to_string(kMaxJobs) +
                    ", not '" + std::string(value) + "'");
      }
      out.jobs = static_cast<unsigned>(*count.value);
    } else if (name == "--budget-on") {
      const std::optional<ReportArguments::BudgetColumn> column = ParseBudgetColumn(value);
      if (!column) {
        return fail("--budget-on takes raw, gzip or br, not '" + std::string(value) + "'");
      }
      out.budgetOn = *column;
    } else if (name == "--format") {
      const std::optional<ReportFormat> format = ParseFormat(value);
      if (!format) {
        return fail("--format must be text, json, csv or markdown, not '" + std::string(value) +
                    "'");
      }
      out.format = *format;
    } else if (name == "--why") {
      out.why = std::string(value);
    } else if (name == "--fail-on") {
      const std::optional<FailOn> failOn = ParseFailOn(value);
      if (!failOn) {
        return fail("--fail-on takes absent, audit and budget, separated by commas, not '" +
                    std::string(value) + "'");
      }
      out.failOn = *failOn;
    } else {
      const ParsedBytes bytes = ParseBytes(value);
      if (bytes.tooLarge) {
        return fail("--budget " + std::string(value) + " is too large: at most " +
                    std::to_string(UINT64_MAX) + " bytes");
      }
      if (!bytes.value) {
        return fail("--budget needs a whole number of bytes, not '" + std::string(value) + "'");
      }
      out.budget = bytes.value;
    }
  }
  if (out.site) {
    if (haveDocument) return fail("--site weighs a folder; give no document with it");
    // A chain of references and the audit's findings belong to one document's entries;
    // the site report has pages.
    if (out.why || out.audit || out.failOn.audit) {
      return fail("--why, --audit and --fail-on audit take one document, not --site");
    }
  } else {
    if (haveExtensions) return fail("--ext needs --site");
    if (out.jobs) return fail("--jobs needs --site");
    if (!haveDocument || out.document.empty()) return fail("no document given");
  }
  if (out.failOn.budget && !out.budget) return fail("--fail-on budget needs --budget BYTES");
  if (out.budgetOn == ReportArguments::BudgetColumn::Gzip && !out.compressed.gzip) {
    return fail("--budget-on gzip needs --compressed gzip");
  }
  if (out.budgetOn == ReportArguments::BudgetColumn::Br && !out.compressed.br) {
    return fail("--budget-on br needs --compressed br");
  }
  return parsed;
}

}  // namespace pagetally::cli
