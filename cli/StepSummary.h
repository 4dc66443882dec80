// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace pagetally::cli {

// A GitHub Actions runner names in GITHUB_STEP_SUMMARY a file that a step appends Markdown
// to, shown on the run's page. With --format github the report's Markdown goes there.
// Appends what `write` writes to the file at `path` (none or empty: nothing to do); the
// reason when the file cannot be opened or written, else empty.
std::string AppendStepSummary(const char* path, const std::function<void(std::ostream&)>& write);

}  // namespace pagetally::cli
