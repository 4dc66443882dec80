// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pagetally::refs {

// A file that PHP's include, include_once, require or require_once pulls in by a literal
// path ("include 'header.php';", "require_once('lib/db.php')"): a path on the server's
// disk, relative to the file that holds it, never an address.
struct PhpInclude {
  std::string path;
  std::string_view rule;   // one of ReferenceRules.h
  std::size_t offset = 0;  // where the path starts in the file, past its quote
};

// Reads a PHP source: calls `found` with its includes in order and returns the page that a
// browser is sent around the code, each byte of code ("<?php ... ?>", "<?= ... ?>", "<? ... ?>")
// replaced by a NUL, so that the page keeps its offsets and an address that the code
// computes ("<img src='<?= $pic ?>'>") holds what names no file. The code is read as PHP's
// lexer reads it: "?>" ends it except in a string, a block comment or a heredoc.
std::string PhpPage(std::string_view source, const std::function<void(PhpInclude)>& found);

}  // namespace pagetally::refs
