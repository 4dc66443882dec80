// SPDX-License-Identifier: MIT
#include "report/ReportWriter.h"

#include <array>

#include "report/ReportWriters.h"

namespace pagetally::report {
namespace {

struct Registered {
  ReportFormat format;
  std::string_view name;
  const ReportWriter& (*writer)();
};

// Every format: a new one is a writer file and a row here.
constexpr std::array<Registered, 8> kFormats{{
    {ReportFormat::Text, "text", TextWriter},
    {ReportFormat::Json, "json", JsonWriter},
    {ReportFormat::Csv, "csv", CsvWriter},
    {ReportFormat::Markdown, "markdown", MarkdownWriter},
    {ReportFormat::Html, "html", HtmlWriter},
    {ReportFormat::Sarif, "sarif", SarifWriter},
    {ReportFormat::Junit, "junit", JunitWriter},
    {ReportFormat::Github, "github", GithubWriter},
}};

const Registered& Row(ReportFormat format) {
  for (const Registered& row : kFormats) {
    if (row.format == format) return row;
  }
  return kFormats.front();
}

}  // namespace

const ReportWriter& WriterFor(ReportFormat format) {
  return Row(format).writer();
}

std::optional<ReportFormat> FormatNamed(std::string_view name) {
  for (const Registered& row : kFormats) {
    if (row.name == name) return row.format;
  }
  return std::nullopt;
}

std::vector<std::string_view> FormatNames() {
  std::vector<std::string_view> names;
  for (const Registered& row : kFormats) names.push_back(row.name);
  return names;
}

}  // namespace pagetally::report
