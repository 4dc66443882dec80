// SPDX-License-Identifier: MIT
// Prints the references that the page reader finds in each file named on the command
// line, one a line: the file's index, the rule, and the address in hex, so that the
// differential check (html5lib_differential.py) can hold them against another reading.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "refs/HtmlReferences.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 2;
    }
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    pagetally::refs::HtmlReferences(page, [i](pagetally::refs::RuleReference reference) {
      std::printf("%d\t%.*s\t", i, static_cast<int>(reference.rule.size()), reference.rule.data());
      for (const char c : reference.address) std::printf("%02x", static_cast<unsigned char>(c));
      std::printf("\n");
    });
  }
  return 0;
}
