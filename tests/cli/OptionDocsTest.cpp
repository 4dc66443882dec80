// SPDX-License-Identifier: MIT
// The README's synopsis and the manual page list the options that the option table holds,
// each option's words as the table spells them; the manual page lists the names that the
// writers use, each with its label.
#include "cli/ReportOptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "report/ReportNames.h"

namespace pagetally::cli {
namespace {

std::string ReadSourceFile(const std::string& path) {
  std::ifstream in(std::string(PAGETALLY_SOURCE_DIR) + "/" + path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text between the first line that begins with `from` and the next that begins with
// `to` after it.
std::string Section(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find("\n" + from);
  EXPECT_NE(start, std::string::npos) << from;
  const std::size_t end = text.find("\n" + to, start + 1);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Roff's escapes for the hyphen, the fonts and the places a long value may break taken
// out: "\-\-lang English\fR|\:\fPRussian" reads "--lang English|Russian".
std::string PlainRoff(std::string text) {
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  text = std::regex_replace(text, std::regex(R"(\\:)"), "");
  return std::regex_replace(text, std::regex(R"(\\f[RPBI])"), "");
}

// Option name -> the value written after it ("" when none), for each match of `pattern`,
// whose first group is the name and second the value.
std::map<std::string, std::string> Listed(const std::string& text, const std::string& pattern) {
  std::map<std::string, std::string> listed;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    listed[(*it)[1]] = (*it)[2];
  }
  return listed;
}

// The value a synopsis shows for an option of words: "English|Russian", "gzip,br".
std::string WordsAsListed(const ReportOption& option) {
  std::string joined;
  for (const OptionWord& word : option.words) {
    if (!joined.empty()) joined += option.kind == ValueKind::WordList ? "," : "|";
    joined += word.word;
  }
  return joined;
}

void ExpectTableListed(const std::map<std::string, std::string>& listed, const std::string& where,
                       bool withValues) {
  std::map<std::string, std::string> expected;
  for (const ReportOption& option : ReportOptions()) {
    expected[std::string(option.name)] = "";
  }
  std::map<std::string, std::string> names;
  for (const auto& [name, value] : listed) names[name] = "";
  EXPECT_EQ(names, expected) << where;
  if (!withValues) return;
  for (const ReportOption& option : ReportOptions()) {
    const auto it = listed.find(std::string(option.name));
    if (it == listed.end()) continue;
    if (option.kind == ValueKind::None) {
      EXPECT_EQ(it->second, "") << where << ": " << option.name;
    } else if (option.words.empty()) {
      EXPECT_NE(it->second, "") << where << ": " << option.name << " shows no value";
    } else {
      EXPECT_EQ(it->second, WordsAsListed(option)) << where << ": " << option.name;
    }
  }
}

TEST(OptionDocs, ReadmeSynopsisListsTheTable) {
  const std::string synopsis = Section(ReadSourceFile("README.md"),
                                       "## Using pagetally-report in scripts", "prints the report");
  // "[--name value]", or "pagetally-report --name value" at the head of a line.
  ExpectTableListed(Listed(synopsis, R"((?:\[|pagetally-report )(--[a-z-]+)(?: ([^\]\[\s]+))?)"),
                    "README.md", true);
}

TEST(OptionDocs, ManualPageListsTheTable) {
  const std::string page = PlainRoff(ReadSourceFile("packaging/pagetally-report.1.in"));
  // ".OP --name value", and ".B --name" with its value on a line ".I value", in the synopsis.
  ExpectTableListed(Listed(Section(page, ".SH SYNOPSIS", ".SH "),
                           R"(\n\.(?:OP|B) (--[a-z-]+)(?:(?: |\n\.I )(\S+))?)"),
                    "manual page synopsis", true);
  // Each ".TP" of the options is followed by a line that names the option.
  ExpectTableListed(Listed(Section(page, ".SH OPTIONS", ".SH "),
                           R"(\n\.TP\n\.B[IR]? (?:-h ", " )?(--[a-z-]+)())"),
                    "manual page options", false);
}

// Section NAMES holds each name of the writers once, ".TP", ".B key" and its label in
// quotes where Markdown shows one.
TEST(OptionDocs, ManualPageListsTheNames) {
  const std::string names =
      PlainRoff(Section(ReadSourceFile("packaging/pagetally-report.1.in"), ".SH NAMES", ".SH "));
  std::vector<std::pair<std::string, std::string>> listed;
  const std::regex item(R"(\n\.TP\n\.B (\S+)\n(?:\\\(lq(.*?)\\\(rq)?)");
  for (auto it = std::sregex_iterator(names.begin(), names.end(), item);
       it != std::sregex_iterator(); ++it) {
    listed.emplace_back((*it)[1], (*it)[2]);
  }
  std::vector<std::pair<std::string, std::string>> expected;
  for (const report::ReportName& name : report::AllReportNames()) {
    expected.emplace_back(name.key, name.label);
  }
  EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace pagetally::cli
