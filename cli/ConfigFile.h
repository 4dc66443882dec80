// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/FileSystem.h"

namespace pagetally::cli {

// The name of the configuration file looked for in the working folder.
inline constexpr std::string_view kConfigFileName = "pagetally.json";

// A configuration file read as the options it stands for.
struct ConfigArguments {
  std::vector<std::string> args;  // "--budget", "512000", ...: before the command line's
  std::string error;              // why the file is not usable; empty when it is
};

// A JSON object whose keys are the option names without "--" (docs/config.schema.json):
// true for an option that stands alone, a string or a whole number for a value, an array
// of strings for a list (joined by commas) or for --exclude (one option each). Unknown
// keys, "config", "help" and values of another kind are errors.
ConfigArguments ConfigFileArguments(std::string_view text);

// The command line with the configuration file's options before it, so that the command
// line wins: --config FILE names the file, else pagetally.json in the working folder is
// read when it is there. An --exclude on the command line replaces the file's. The file is
// read through `fileSystem`; one that is there but cannot be read is an error.
struct WithConfig {
  std::vector<std::string> args;
  std::string error;
};
WithConfig ArgumentsWithConfig(const std::vector<std::string_view>& args,
                               const fs::FileSystem& fileSystem);

}  // namespace pagetally::cli
