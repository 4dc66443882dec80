// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/FileSystem.h"

namespace pagetally::cli {

// The whole text of a file that an option names by a host path (--budgets, --baseline,
// --config), read through the program's file system like the documents themselves.
struct OptionFileText {
  std::string text;
  bool missing = false;  // nothing is there by that name
  std::string error;     // why it could not be read, in the host's words; empty when it was
  bool ok() const { return error.empty(); }
};

OptionFileText ReadOptionFile(const fs::FileSystem& fileSystem, std::string_view hostPath);

// Why the file `name` that `option` gave could not be read, for status 2:
// "--budgets: 'b.json' does not exist", "--budgets: cannot read 'b.json': Permission denied";
// no option names a file found without one.
std::string UnreadableOptionFile(std::string_view option, std::string_view name,
                                 const OptionFileText& read);

}  // namespace pagetally::cli
