// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace pagetally::report {

// The forms a report is written in: the report lines as the window shows them, or the
// same facts for machines (JSON, CSV) and for people reading a pipeline's comments
// (Markdown), one page to look at in a browser (HTML), and the findings for CI systems:
// SARIF for code scanning, JUnit XML for test reports, workflow commands for annotations.
// Keys, states and column names are the same in every language.
enum class ReportFormat { Text, Json, Csv, Markdown, Html, Sarif, Junit, Github };

// The format of a name as --format takes it, and every name in the order registered.
std::optional<ReportFormat> FormatNamed(std::string_view name);
std::vector<std::string_view> FormatNames();

}  // namespace pagetally::report
