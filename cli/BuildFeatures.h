// SPDX-License-Identifier: MIT
#pragma once

// What a build of pagetally-report goes without (a library or a system service that its
// target lacks), said in --help and as the refusal of asking for it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cli/ReportArguments.h"
#include "platform/fs/FileSystem.h"

namespace pagetally::cli {

// The lines that --help adds after the options; empty for a build that has everything.
std::string_view MissingFeaturesHelp();

// The usage error for the first thing that `arguments` asks for and this build lacks.
std::optional<std::string> MissingFeature(const ReportArguments& arguments);

// The host's file system: this process's drives and current directories.
std::unique_ptr<fs::FileSystem> HostFileSystem();

}  // namespace pagetally::cli
