// SPDX-License-Identifier: MIT
#include "cli/ReportArguments.h"

#include "cli/ReportOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagetally::cli {
namespace {

// Each row is parsed on its own and compared field by field. Together the rows fix the syntax: the
// document may stand before or after the options, a value may follow a space or an equals sign,
// and of two --lang options the last wins. After "--" even "--lang" is a document, and so is a
// lone "-".
TEST(ParseReportArguments, Accepted) {
  struct Case {
    std::vector<std::string_view> args;
    std::string document;
    std::optional<std::string> lang;
    // Absent and zero are different results: "--budget=0" must give 0, while a row without the
    // option must give nullopt. The largest value here, 18446744073709551615, is the top of 64
    // bits; one more is refused in the Refused test.
    std::optional<std::uint64_t> budget;
  };
  const Case cases[] = {
      {{"index.html"}, "index.html", std::nullopt, std::nullopt},
      {{"a.html", "--lang", "Russian"}, "a.html", "Russian", std::nullopt},
      {{"--lang", "English", "a.html"}, "a.html", "English", std::nullopt},
      {{"--lang=Russian", "--budget=0", "a.html"}, "a.html", "Russian", 0},
      {{"a.html", "--budget", "18446744073709551615"},
       "a.html",
       std::nullopt,
       18446744073709551615u},
      {{"--lang", "English", "--lang", "Russian", "a.html"}, "a.html", "Russian", std::nullopt},
      {{"--", "--lang"}, "--lang", std::nullopt, std::nullopt},
      {{"-"}, "-", std::nullopt, std::nullopt},
      {{"/abs/dir/a b.html", "--budget", "900"}, "/abs/dir/a b.html", std::nullopt, 900},
  };
  for (const auto& c : cases) {
    const ParsedArguments parsed = ParseReportArguments(c.args);
    // ASSERT leaves the whole test at the first row that is refused, so the rows after it are not
    // run; the parser's own message says why.
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_FALSE(parsed.arguments.help);
    EXPECT_EQ(parsed.arguments.document, c.document);
    EXPECT_EQ(parsed.arguments.lang, c.lang);
    EXPECT_EQ(parsed.arguments.budget, c.budget);
  }
}

TEST(ParseReportArguments, PipelineOptions) {
  struct Case {
    std::vector<std::string_view> args;
    ReportFormat format;
    // The text after the equals sign is taken as it stands, even if it looks like an option:
    // "--why=--audit" gives the value "--audit" and must leave audit false.
    std::optional<std::string> why;
    bool audit;
    // Rows fill this by position, in the order absent, audit, budget, so {false, false, true} is
    // budget alone. Reordering those fields in FailOn would change what the rows mean. The order
    // of the words on the command line does not matter, and "budget,budget" equals one "budget".
    FailOn failOn;
  };
  const Case cases[] = {
      {{"a.html"}, ReportFormat::Text, std::nullopt, false, {}},
      {{"a.html", "--format", "json"}, ReportFormat::Json, std::nullopt, false, {}},
      {{"--format=csv", "a.html"}, ReportFormat::Csv, std::nullopt, false, {}},
      {{"a.html", "--format", "markdown", "--format", "text"},
       ReportFormat::Text,
       std::nullopt,
       false,
       {}},
      {{"a.html", "--format=markdown"}, ReportFormat::Markdown, std::nullopt, false, {}},
      {{"a.html", "--format=html"}, ReportFormat::Html, std::nullopt, false, {}},
      {{"a.html", "--why", "img/a.gif"}, ReportFormat::Text, "img/a.gif", false, {}},
      {{"a.html", "--why=--audit"}, ReportFormat::Text, "--audit", false, {}},
      {{"--audit", "a.html"}, ReportFormat::Text, std::nullopt, true, {}},
      {{"a.html", "--fail-on", "absent"}, ReportFormat::Text, std::nullopt, false, {true}},
      {{"a.html", "--fail-on=audit,absent"}, ReportFormat::Text, std::nullopt, false, {true, true}},
      {{"a.html", "--budget", "9", "--fail-on", "budget,budget"},
       ReportFormat::Text,
       std::nullopt,
       false,
       {false, false, true}},
      // A budget file serves the budget check as well as a total does.
      {{"a.html", "--fail-on", "budget", "--budgets", "budget.json"},
       ReportFormat::Text,
       std::nullopt,
       false,
       {false, false, true}},
  };
  for (const auto& c : cases) {
    const ParsedArguments parsed = ParseReportArguments(c.args);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.arguments.document, "a.html");
    // The failure message carries only the last argument of the row, enough to find the row in
    // most cases but not a full command line.
    EXPECT_EQ(parsed.arguments.format, c.format) << c.args.back();
    EXPECT_EQ(parsed.arguments.why, c.why) << c.args.back();
    EXPECT_EQ(parsed.arguments.audit, c.audit) << c.args.back();
    EXPECT_EQ(parsed.arguments.failOn, c.failOn) << c.args.back();
  }
}

// --top and --only-failures cut the tables of the formats for people (and the summary of
// github's); the formats that scripts, baselines and CI systems read stay whole.
TEST(ParseReportArguments, TopAndOnlyFailures) {
  struct Case {
    std::vector<std::string_view> args;
    std::string error;  // empty: accepted
    // Counts only for accepted rows. A refused row still has to fill this and the next field, but
    // the loop does not look at them.
    std::optional<std::size_t> top;
    bool onlyFailures;
  };
  // Both options are refused with the same ending, each under its own name. When both are given
  // with an unsuitable format, the error is the one for --top, as the sarif row shows.
  const std::string needs = " needs --format markdown, csv or github";
  const Case cases[] = {
      {{"a.html", "--format", "markdown", "--top", "3"}, "", 3, false},
      {{"a.html", "--only-failures", "--format=csv"}, "", std::nullopt, true},
      {{"--site", "p", "--format", "github", "--top=1", "--only-failures"}, "", 1, true},
      {{"a.html", "--top", "3"}, "--top" + needs, std::nullopt, false},
      {{"a.html", "--format", "json", "--only-failures"},
       "--only-failures" + needs,
       std::nullopt,
       false},
      {{"--site", "p", "--format", "sarif", "--top", "2", "--only-failures"},
       "--top" + needs,
       std::nullopt,
       false},
      {{"a.html", "--format", "junit", "--only-failures"},
       "--only-failures" + needs,
       std::nullopt,
       false},
      {{"a.html", "--format", "html", "--top", "2"}, "--top" + needs, std::nullopt, false},
      {{"a.html", "--format", "markdown", "--top", "2", "--why", "x.gif"},
       "--top does not go with --why",
       std::nullopt,
       false},
      {{"a.html", "--format", "csv", "--top", "0"},
       "--top takes a number of rows from 1 to 1000000, not '0'",
       std::nullopt,
       false},
      {{"a.html", "--only-failures=yes"},
       "unknown option '--only-failures=yes'",
       std::nullopt,
       false},
  };
  for (const auto& c : cases) {
    const ParsedArguments parsed = ParseReportArguments(c.args);
    // One comparison serves both kinds of row: an accepted one expects the empty string, a refused
    // one its full message. It is an EXPECT, so a mismatch in one row does not keep the others
    // from running.
    EXPECT_EQ(parsed.error, c.error) << c.args.back();
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.arguments.top, c.top) << c.args.back();
    EXPECT_EQ(parsed.arguments.onlyFailures, c.onlyFailures) << c.args.back();
  }
}

// The budget is held against the raw size unless --budget-on says otherwise. Choosing gzip or br
// goes with that column being asked for in --compressed; raw needs nothing, as the last row shows.
// The list may come in either order, and "gzip,gzip" is the same as "gzip".
TEST(ParseReportArguments, CompressedColumnsAndTheBudgetColumn) {
  using Column = ReportArguments::BudgetColumn;
  struct Case {
    std::vector<std::string_view> args;
    bool gzip;
    bool br;
    Column budgetOn;
  };
  const Case cases[] = {
      {{"a.html"}, false, false, Column::Raw},
      {{"a.html", "--compressed", "gzip"}, true, false, Column::Raw},
      {{"a.html", "--compressed=br", "--budget-on=br"}, false, true, Column::Br},
      {{"--compressed", "br,gzip", "a.html", "--budget-on", "gzip"}, true, true, Column::Gzip},
      {{"a.html", "--compressed", "gzip,gzip", "--budget-on", "raw"}, true, false, Column::Raw},
      {{"a.html", "--budget-on", "raw"}, false, false, Column::Raw},
  };
  for (const auto& c : cases) {
    const ParsedArguments parsed = ParseReportArguments(c.args);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.arguments.compressed.gzip, c.gzip) << parsed.arguments.document;
    EXPECT_EQ(parsed.arguments.compressed.br, c.br);
    EXPECT_EQ(parsed.arguments.budgetOn, c.budgetOn);
  }
}

TEST(ParseReportArguments, SiteFolderExtensionsAndJobs) {
  struct Case {
    std::vector<std::string_view> args;
    std::string site;
    // --ext replaces the default list instead of adding to it: "--ext shtml" leaves only shtml,
    // without html, htm and php. Letter case is kept as typed, so "HTML,Htm" comes back unchanged.
    std::vector<std::string> extensions;
    // nullopt means that no number of workers was asked for; the parser does not put a default in
    // its place.
    std::optional<unsigned> jobs;
    // The defaults here and below let the rows that concern neither field stop after jobs.
    bool followLinks = false;
    FailOn failOn = {};
  };
  const Case cases[] = {
      {{"--site", "public"}, "public", {"html", "htm", "php"}, std::nullopt},
      {{"--site=public", "--ext", "shtml", "--jobs", "3"}, "public", {"shtml"}, 3},
      {{"--ext=HTML,Htm", "--site", "-"}, "-", {"HTML", "Htm"}, std::nullopt},
      {{"--site", "a", "--site", "b", "--budget", "10"}, "b", {"html", "htm", "php"}, std::nullopt},
      {{"--site", "p", "--format", "csv", "--fail-on", "absent"},
       "p",
       {"html", "htm", "php"},
       std::nullopt,
       false,
       {true}},
      {{"--follow-links", "--site", "p", "--fail-on", "skipped"},
       "p",
       {"html", "htm", "php"},
       std::nullopt,
       true,
       {.skipped = true}},
  };
  for (const auto& c : cases) {
    const ParsedArguments parsed = ParseReportArguments(c.args);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.arguments.site, c.site);
    EXPECT_EQ(parsed.arguments.extensions, c.extensions);
    EXPECT_EQ(parsed.arguments.jobs, c.jobs);
    EXPECT_EQ(parsed.arguments.followLinks, c.followLinks);
    EXPECT_EQ(parsed.arguments.failOn, c.failOn);
    // A folder takes the place of the document, so the document must stay empty. Giving both is an
    // error, covered in the Refused test.
    EXPECT_EQ(parsed.arguments.document, "");
  }
}

// Classic is what a command line without --refs gets, and a later --refs overrides an earlier one:
// extended followed by classic ends as classic.
TEST(ParseReportArguments, ReferenceRules) {
  using Refs = ReportArguments::Refs;
  EXPECT_EQ(ParseReportArguments({"a.html"}).arguments.refs, Refs::Classic);
  EXPECT_EQ(ParseReportArguments({"a.html", "--refs", "extended"}).arguments.refs, Refs::Extended);
  EXPECT_EQ(ParseReportArguments({"--refs=extended", "--refs=classic", "a.html"}).arguments.refs,
            Refs::Classic);
}

// Help sets aside the checks that would otherwise refuse the line: "--help" alone passes without a
// document, and the unknown "--bogus" after "-h" is not reported.
TEST(ParseReportArguments, Help) {
  // The element type is spelled out because a range-for cannot deduce one from nested braces
  // alone.
  for (const auto& args : {std::vector<std::string_view>{"--help"},
                           std::vector<std::string_view>{"a.html", "-h", "--bogus"}}) {
    const ParsedArguments parsed = ParseReportArguments(args);
    EXPECT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed.arguments.help);
  }
  EXPECT_NE(ReportUsage().find("--budget BYTES"), std::string_view::npos);
}

// Each option of the table is read as itself: a value missing or refused is reported under
// the option's own name, and --help shows every option.
TEST(ParseReportArguments, EveryOptionOfTheTableIsReadAsItself) {
  // The loop runs over the parser's own table, so an option added there is checked here without a
  // new row.
  for (const ReportOption& option : ReportOptions()) {
    const std::string name(option.name);
    // The line break and two spaces tie the match to the start of a line of the help, and the
    // space after the name keeps "--budget" from being found in "--budgets" or "--budget-on".
    EXPECT_NE(ReportUsage().find("\n  " + name + " "), std::string_view::npos) << name;
    if (option.kind == ValueKind::None) continue;
    // The option stands last, so there is nothing left for it to take as its value.
    EXPECT_EQ(ParseReportArguments({"a.html", option.name}).error, name + " needs a value");
    // An option without a refusal text has no bad value to try, so the check of the missing value
    // is all it gets.
    if (option.refusal.empty()) continue;
    // "*," is meant to be wrong for the other kinds of value: it is no number, no known word and
    // no clean list. It could still name a folder, so for that kind only the empty value is tried,
    // as in "--site=".
    const std::string bad = name + (option.kind == ValueKind::Folder ? "=" : "=*,");
    const ParsedArguments parsed = ParseReportArguments({"a.html", bad});
    // rfind with position 0 matches only at the very start of the message. The space after the
    // name matters here too: an error about "--budgets" must not pass for one about "--budget".
    EXPECT_EQ(parsed.error.rfind(name + " ", 0), 0u) << parsed.error;
  }
}

// Messages are compared whole, so a change of wording in the parser has to be made here as well.
// The rows cover missing and unknown arguments, malformed values, numbers just outside their
// range, and options that need or exclude one another.
TEST(ParseReportArguments, Refused) {
  struct Case {
    std::vector<std::string_view> args;
    std::string error;
  };
  // The large budgets guard against overflow. 18446744073709551616 is one past the limit, and
  // 1180591620717411303424 is 2 to the power 70, which would wrap around to 0 in 64 bits.
  // "99999999999999999999x" is both too long and no number, and must be reported as no number, so
  // a stray character counts even after the value has overflowed.
  const Case cases[] = {
      {{}, "no document given"},
      {{""}, "no document given"},
      {{"--lang", "Russian"}, "no document given"},
      {{"a.html", "--verbose"}, "unknown option '--verbose'"},
      {{"-x", "a.html"}, "unknown option '-x'"},
      {{"a.html", "--language=English"}, "unknown option '--language=English'"},
      {{"a.html", "--lang"}, "--lang needs a value"},
      {{"a.html", "--budget"}, "--budget needs a value"},
      {{"a.html", "--lang", "english"}, "--lang must be English or Russian, not 'english'"},
      {{"a.html", "--lang", "German"}, "--lang must be English or Russian, not 'German'"},
      {{"a.html", "--lang="}, "--lang must be English or Russian, not ''"},
      {{"a.html", "--codepage", "utf-8"},
       "--codepage needs a code page of one byte a character, such as windows-1251, not 'utf-8'"},
      {{"a.html", "--codepage=nonesuch"},
       "--codepage needs a code page of one byte a character, such as windows-1251, not "
       "'nonesuch'"},
      {{"a.html", "--budget", "1e3"}, "--budget needs a whole number of bytes, not '1e3'"},
      {{"a.html", "--budget", "-5"}, "--budget needs a whole number of bytes, not '-5'"},
      {{"a.html", "--budget", " 5"}, "--budget needs a whole number of bytes, not ' 5'"},
      {{"a.html", "--budget", "18446744073709551616"},
       "--budget 18446744073709551616 is too large: at most 18446744073709551615 bytes"},
      {{"a.html", "--budget=1180591620717411303424"},
       "--budget 1180591620717411303424 is too large: at most 18446744073709551615 bytes"},
      {{"a.html", "--budget", "99999999999999999999x"},
       "--budget needs a whole number of bytes, not '99999999999999999999x'"},
      {{"a.html", "b.html"}, "more than one document: 'b.html'"},
      {{"a.html", "--compressed", "zip"}, "--compressed takes gzip, br or gzip,br, not 'zip'"},
      {{"a.html", "--compressed="}, "--compressed takes gzip, br or gzip,br, not ''"},
      {{"a.html", "--compressed", "gzip,"}, "--compressed takes gzip, br or gzip,br, not 'gzip,'"},
      {{"a.html", "--compressed", "GZIP"}, "--compressed takes gzip, br or gzip,br, not 'GZIP'"},
      {{"a.html", "--budget-on", "brotli"}, "--budget-on takes raw, gzip or br, not 'brotli'"},
      {{"a.html", "--budget-on", "gzip"}, "--budget-on gzip needs --compressed gzip"},
      {{"a.html", "--compressed", "gzip", "--budget-on", "br"},
       "--budget-on br needs --compressed br"},
      {{"a.html", "--format", "JSON"},
       "--format must be text, json, csv, markdown, html, sarif, junit or github, not 'JSON'"},
      {{"a.html", "--format"}, "--format needs a value"},
      {{"a.html", "--why"}, "--why needs a value"},
      {{"a.html", "--audit=yes"}, "unknown option '--audit=yes'"},
      {{"a.html", "--fail-on", "absent,"},
       "--fail-on takes absent, audit, budget, growth and skipped, separated by commas, not "
       "'absent,'"},
      {{"a.html", "--fail-on", "size"},
       "--fail-on takes absent, audit, budget, growth and skipped, separated by commas, not "
       "'size'"},
      {{"a.html", "--fail-on", "budget"},
       "--fail-on budget needs --budget BYTES or --budgets FILE"},
      {{"--site", "p", "--fail-on", "budget,absent", "--baseline", "old.json"},
       "--fail-on budget needs --budget BYTES or --budgets FILE"},
      {{"a.html", "--site", "public"}, "--site weighs a folder; give no document with it"},
      {{"a.html", "--refs", "modern"}, "--refs takes classic or extended, not 'modern'"},
      {{"a.html", "--refs"}, "--refs needs a value"},
      {{"--site", "p", "--why", "a.gif"},
       "--why, --audit and --fail-on audit take one document, not --site"},
      {{"--site", "p", "--audit"},
       "--why, --audit and --fail-on audit take one document, not --site"},
      {{"--site", "p", "--format", "json", "--fail-on", "absent,audit"},
       "--why, --audit and --fail-on audit take one document, not --site"},
      {{"--site="}, "--site needs a folder"},
      {{"a.html", "--ext", "html"}, "--ext needs --site"},
      {{"a.html", "--jobs", "2"}, "--jobs needs --site"},
      {{"a.html", "--follow-links"}, "--follow-links needs --site"},
      {{"a.html", "--fail-on", "absent,skipped"}, "--fail-on skipped needs --site"},
      {{"a.html", "--root", "site"}, "--root needs --refs extended"},
      {{"--site", "p", "--root", "s", "--refs", "classic"}, "--root needs --refs extended"},
      {{"a.html", "--refs", "extended", "--root", ""}, "--root needs a folder"},
      {{"--site", "p", "--ext", ".html"},
       "--ext takes extensions without the dot, such as html,htm, not '.html'"},
      {{"--site", "p", "--ext", "html,"},
       "--ext takes extensions without the dot, such as html,htm, not 'html,'"},
      {{"--site", "p", "--ext", "*"},
       "--ext takes extensions without the dot, such as html,htm, not '*'"},
      {{"--site", "p", "--jobs", "0"}, "--jobs takes a number of workers from 1 to 1024, not '0'"},
      {{"--site", "p", "--jobs", "many"},
       "--jobs takes a number of workers from 1 to 1024, not 'many'"},
      {{"--site", "p", "--jobs", "1025"},
       "--jobs takes a number of workers from 1 to 1024, not '1025'"},
  };
  for (const auto& c : cases) {
    const ParsedArguments parsed = ParseReportArguments(c.args);
    // The message shows the expected error and not args.back() as elsewhere, because the first row
    // has no arguments and back() on an empty vector is undefined.
    EXPECT_FALSE(parsed.ok()) << c.error;
    EXPECT_EQ(parsed.error, c.error);
    // An error must fit on one line, whatever value it quotes.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace pagetally::cli
