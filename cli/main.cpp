// pagetally-report: the size report of one document, without the window.
#include <unistd.h>

#include <iostream>
#include <new>
#include <string_view>
#include <vector>

#include "cli/DescriptorOutput.h"
#include "cli/ReportMain.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // On a terminal the report's control characters are shown escaped; a file or a pipe
  // gets its bytes exactly.
  pagetally::cli::DescriptorOutput standardOutput(STDOUT_FILENO, isatty(STDOUT_FILENO) == 1);
  std::ostream out(&standardOutput);
  try {
    return pagetally::cli::ReportMain(args, out, std::cerr, isatty(STDERR_FILENO) == 1);
  } catch (const std::bad_alloc&) {
    // The memory ran out (under a limit on the address space, say) with no worker left
    // that could take the work on: no report, and a word why.
    std::cerr << "pagetally-report: out of memory\n";
    return pagetally::cli::kExitUsage;
  }
}
