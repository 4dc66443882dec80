#pragma once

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

}  // namespace pagetally::cli::testing
