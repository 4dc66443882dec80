// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pagetally::cli::testing {

struct ProcessResult {
  int exitCode = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs `program` with `args` in the directory `workingDirectory`, with the locale
// variables set as given (name, value; an empty value unsets the variable), and collects
// what it writes.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingDirectory,
                         const std::vector<std::pair<std::string, std::string>>& environment);

// Where the program's standard output goes, and as whom it runs.
struct ProcessSetup {
  enum class Output { Pipe, Terminal, File };
  Output output = Output::Pipe;
  std::string outputFile;          // for Output::File; the result's `out` stays empty
  std::optional<unsigned> userId;  // run as this user and its group (the caller is root)
  // Limits on the program's address space and on the stack of each of its threads.
  std::optional<std::uint64_t> addressSpaceBytes;
  std::optional<std::uint64_t> stackBytes;
};

// RunProgram with the given setup. A terminal is a pseudo-terminal in raw mode, so the
// bytes read from it are the bytes written.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingDirectory,
                         const std::vector<std::pair<std::string, std::string>>& environment,
                         const ProcessSetup& setup);

}  // namespace pagetally::cli::testing
