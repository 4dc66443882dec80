// pagetally-report: the size report of one document, without the window.
#include <iostream>
#include <string_view>
#include <vector>

#include "cli/ReportCommand.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return pagetally::cli::ReportMain(args, std::cout, std::cerr);
}
