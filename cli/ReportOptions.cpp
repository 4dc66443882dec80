// SPDX-License-Identifier: MIT
#include "cli/ReportOptions.h"

#include <algorithm>
#include <string>

#include "report/ReportFormat.h"

namespace pagetally::cli {
namespace {

// The formats as report/ registers them, so that a new writer needs no row here.
std::vector<OptionWord> FormatWords() {
  // The words are views copied out of the vector that FormatNames returns. That vector may go
  // after the loop, but the characters of the registered names must last as long as the option
  // table.
  std::vector<OptionWord> words;
  // Only the word itself is set, so by the defaults of OptionWord a format is allowed with a
  // document and with --site alike, and needs no other option beside it.
  for (const std::string_view name : report::FormatNames()) words.push_back({name});
  return words;
}

// "a, b, c or d"
std::string Listed(const std::vector<std::string_view>& names) {
  // No names give an empty text and a single name gives just itself; "or" appears from two names
  // on.
  std::string listed;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The separator goes in front of each name but the first, so the test asks whether the name
    // about to be added is the last. With three names, i = 1 compares 2 with 3 and adds ", ", then
    // i = 2 compares 3 with 3 and adds " or ".
    if (i > 0) listed += i + 1 == names.size() ? " or " : ", ";
    listed += names[i];
  }
  return listed;
}

// The option's row keeps only a view of its refusal, so the text needs an owner that outlives this
// call. A string returned by value would be gone once the row was built.
std::string_view FormatRefusal() {
  // Built on the first call and kept from then on. It starts with the verb because the option's
  // name is put in front of it, as in "--format must be a, b or c".
  static const std::string refusal = "must be " + Listed(report::FormatNames());
  return refusal;
}

// Like FormatRefusal, this hands out a view of a static string, since the row does not own its
// help text.
std::string_view FormatHelp() {
  static const std::string help = [] {
    // A copy of the list that can be changed here. At least one format must be registered, as
    // front() on an empty vector is undefined.
    std::vector<std::string_view> names = report::FormatNames();
    // The note is attached by position, not by name: whichever format is registered first is shown
    // as the default, so the order of registration matters to the help. Names a, b and c give "a
    // (the report lines, default), b or c".
    std::string first = std::string(names.front()) + " (the report lines, default)";
    // The element is a view, so the longer text has to live in a named string until Listed has
    // copied its bytes. Assigning the concatenation directly would leave the view pointing at a
    // destroyed temporary.
    names.front() = first;
    return Listed(names);
  }();
  return help;
}

}  // namespace

// The match is exact, letter case included, and a word given twice counts once. For kinds that
// fill no words the list is empty and the answer is false.
bool OptionValue::Has(std::string_view w) const {
  return std::find(words.begin(), words.end(), w) != words.end();
}

// To add an option: one row here (and its field in ReportArguments). Words of a Word
// option stand in the order of the enum that `store` casts the index to.
const std::vector<ReportOption>& ReportOptions() {
  using Kind = ValueKind;
  using Modes = OptionModes;
  using Args = ReportArguments;
  using Value = OptionValue;
  // Built once, on the first call. The rows hold views, so their texts must be literals or strings
  // of static life. Designated initializers have to follow the order of the fields in
  // ReportOption, and a field left out keeps its default: a row without .kind takes no value, one
  // without .modes goes with a document or a site. The stores capture nothing, which lets them
  // convert to plain function pointers. --exclude appends to its list, while the other stores that
  // keep a value overwrite the field.
  static const std::vector<ReportOption> options = {
      {.name = "--lang",
       .valueName = "LANG",
       .kind = Kind::Word,
       .words = {{"English"}, {"Russian"}},
       .refusal = "must be English or Russian",
       .help = "language of the report (default: the user's locale)",
       .store = [](Args& a, const Value& v) { a.lang = std::string(v.text); }},
      {.name = "--codepage",
       .valueName = "NAME",
       .kind = Kind::CodePage,
       .refusal = "needs a code page of one byte a character, such as windows-1251",
       .help = "read names that are not UTF-8 in code page NAME\n"
               "(default: the page's charset, else by the language)",
       .store = [](Args& a, const Value& v) { a.codePage = v.name; }},
      {.name = "--budget",
       .valueName = "BYTES",
       .kind = Kind::Bytes,
       .refusal = "needs a whole number of bytes",
       .help = "exit with status 1 when the total size exceeds BYTES",
       .store = [](Args& a, const Value& v) { a.budget = v.number; }},
      {.name = "--budgets",
       .valueName = "FILE",
       .kind = Kind::Folder,
       .refusal = "needs a budget file",
       .help = "check each page against the budget of FILE (budget.json)\n"
               "that its path matches: sizes in KB of --budget-on's column\n"
               "and counts, by resource type",
       .store = [](Args& a, const Value& v) { a.budgets = std::string(v.text); }},
      {.name = "--compressed",
       .valueName = "LIST",
       .kind = Kind::WordList,
       .words = {{"gzip"}, {"br"}},
       .refusal = "takes gzip, br or gzip,br",
       .help = "add each file's size after gzip -9 and Brotli q11\n"
               "(gzip, br or gzip,br) and the totals of each",
       .store =
           [](Args& a, const Value& v) {
             // The flags are filled by position, gzip first, whatever the order on the command
             // line: "br" gives {false, true}, and "br,gzip" gives {true, true}. Both are
             // assigned, so the value replaces an earlier one instead of adding to it.
             a.compressed = {v.Has("gzip"), v.Has("br")};
           }},
      {.name = "--budget-on",
       .valueName = "COLUMN",
       .kind = Kind::Word,
       .words = {{"raw"},
                 {"gzip", Modes::Both, "--compressed", "gzip"},
                 {"br", Modes::Both, "--compressed", "br"}},
       .refusal = "takes raw, gzip or br",
       .help = "the total that --budget checks: raw (default), gzip, br",
       .store = [](Args& a, const Value& v) { a.budgetOn = Args::BudgetColumn(v.word); }},
      {.name = "--refs",
       .valueName = "extended",
       .kind = Kind::Word,
       .words = {{"classic"}, {"extended"}},
       .refusal = "takes classic or extended",
       .help = "read pages as a browser does (what it loads, addresses as\n"
               "URLs, off-disk ones listed as external); label each entry",
       .store = [](Args& a, const Value& v) { a.refs = Args::Refs(v.word); }},
      {.name = "--root",
       .valueName = "DIR",
       .kind = Kind::Folder,
       .refusal = "needs a folder",
       .help = "with --refs extended: where addresses from \"/\" start\n"
               "(default: the --site folder, else the document's own)",
       .store = [](Args& a, const Value& v) { a.root = std::string(v.text); }},
      {.name = "--site",
       .valueName = "DIR",
       .kind = Kind::Folder,
       .refusal = "needs a folder",
       .help = "weigh every document in DIR and below, one line a page,\n"
               "heaviest first; --budget and --fail-on absent then apply\n"
               "to each page; --format as for a document; not with\n"
               "--why, --audit or --fail-on audit",
       .modes = Modes::Site,
       .store = [](Args& a, const Value& v) { a.site = std::string(v.text); }},
      {.name = "--ext",
       .valueName = "LIST",
       .kind = Kind::Extensions,
       .refusal = "takes extensions without the dot, such as html,htm",
       .help = "the extensions of those documents (default html,htm,php)",
       .modes = Modes::Site,
       .store = [](Args& a, const Value& v) { a.extensions = v.list; }},
      {.name = "--exclude",
       .valueName = "GLOB",
       .kind = Kind::Folder,
       .refusal = "needs a pattern of paths, such as '**/_vti_cnf/**'",
       .help = "leave out the documents whose path below DIR matches GLOB\n"
               "(\"*\" and \"?\" in a name, \"**\" for any folders); repeatable",
       .modes = Modes::Site,
       .store = [](Args& a, const Value& v) { a.excludes.emplace_back(v.text); }},
      {.name = "--jobs",
       .valueName = "N",
       .kind = Kind::Count,
       // More workers than this would only queue for the same disks and cores.
       .most = 1024,
       .refusal = "takes a number of workers from 1 to 1024",
       .help = "pages scanned at once (default: one per core)",
       .modes = Modes::Site,
       .store = [](Args& a, const Value& v) { a.jobs = static_cast<unsigned>(v.number); }},
      {.name = "--follow-links",
       .help = "follow links to folders below DIR (never out of DIR's\n"
               "real path, never into proc, sysfs and their kin)",
       .modes = Modes::Site,
       .store = [](Args& a, const Value&) { a.followLinks = true; }},
      {.name = "--format",
       .valueName = "FORMAT",
       .kind = Kind::Word,
       .words = FormatWords(),
       .refusal = FormatRefusal(),
       .help = FormatHelp(),
       .store =
           [](Args& a, const Value& v) {
             // The format is looked up by name and not cast from v.word, because the words come in
             // the order of registration, which need not be that of the enum. A Word option has
             // exactly one word, so front() is valid here. A name that finds no format falls back
             // to Text.
             a.format = report::FormatNamed(v.words.front()).value_or(ReportFormat::Text);
           }},
      {.name = "--top",
       .valueName = "N",
       .kind = Kind::Count,
       .most = 1000000,
       .refusal = "takes a number of rows from 1 to 1000000",
       .help = "with --format markdown, csv or github (its summary): show\n"
               "only the N largest entries (pages), heaviest first",
       .store = [](Args& a, const Value& v) { a.top = static_cast<std::size_t>(v.number); }},
      {.name = "--only-failures",
       .help = "with --format markdown, csv or github (its summary): show\n"
               "only the entries (pages) that a check fails",
       .store = [](Args& a, const Value&) { a.onlyFailures = true; }},
      {.name = "--why",
       .valueName = "NAME",
       .kind = Kind::Text,
       .help = "print the chain of references that brought in the entry\n"
               "NAME (as the report writes it, or its path on disk)",
       .modes = Modes::Document,
       .store = [](Args& a, const Value& v) { a.why = std::string(v.text); }},
      {.name = "--audit",
       .help = "report names that work only where letter case, \"\\\",\n"
               "trailing dots or a legacy code page are forgiven",
       .modes = Modes::Document,
       .store = [](Args& a, const Value&) { a.audit = true; }},
      {.name = "--fail-on",
       .valueName = "LIST",
       .kind = Kind::WordList,
       .words = {{"absent"},
                 {"audit", Modes::Document},
                 {"budget", Modes::Both, "--budget", {}, "--budgets"},
                 {"growth", Modes::Both, "--baseline"},
                 {"skipped", Modes::Site}},
       .refusal = "takes absent, audit, budget, growth and skipped, separated by commas",
       .help = "exit with status 1 on absent entries, audit findings,\n"
               "the budget, growth or folders and pages that --site\n"
               "skipped: any of absent,audit,budget,growth,skipped",
       .store =
           [](Args& a, const Value& v) {
             // These are filled by position too, so the order must stay that of the fields of
             // failOn; as all are flags, a swapped pair would still compile. "absent,skipped"
             // gives {true, false, false, false, true}, a check not named being set to false.
             a.failOn = {v.Has("absent"), v.Has("audit"), v.Has("budget"), v.Has("growth"),
                         v.Has("skipped")};
           }},
      {.name = "--baseline",
       .valueName = "OLD.json",
       .kind = Kind::Folder,
       .refusal = "needs an earlier JSON report",
       .help = "compare with an earlier --format json report of the same\n"
               "document or site: changes per entry or page and of each total",
       .store = [](Args& a, const Value& v) { a.baseline = std::string(v.text); }},
      {.name = "--max-growth",
       .valueName = "LIMIT",
       .kind = Kind::Text,
       .help = "with --fail-on growth: the growth allowed, BYTES or N%\n"
               "of the baseline (default 0), on --budget-on's column",
       .store = [](Args& a, const Value& v) { a.maxGrowth = std::string(v.text); }},
      {.name = "--config",
       .valueName = "FILE",
       .kind = Kind::Folder,
       .refusal = "needs a configuration file",
       .help = "read options from FILE (default: pagetally.json in the\n"
               "working folder, if it is there); the command line wins",
       .store = [](Args&, const Value&) {}},
      {.name = "--help",
       .alias = "-h",
       .help = "show this text",
       .store = [](Args& a, const Value&) { a.help = true; }},
  };
  // Callers share this one table by reference, so a pointer to a row stays valid between calls.
  return options;
}

}  // namespace pagetally::cli
