// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ReportArguments.h"

namespace pagetally::cli {

// Where an option or one of its words may be given: with a document, with --site, or both.
enum class OptionModes { Both, Document, Site };

// What an option's value is, and so how it is read and checked.
enum class ValueKind {
  None,        // the option stands alone: --audit
  Word,        // exactly one of the option's words: --format json
  WordList,    // one or more of its words, separated by commas: --compressed br,gzip
  Bytes,       // a whole number up to the largest 64-bit one: --budget 512000
  Count,       // a whole number from 1 to the option's `most`: --jobs 4
  CodePage,    // the name of a code page of one byte a character: --codepage koi8-r
  Extensions,  // file extensions without the dot, separated by commas: --ext html,htm
  Folder,      // any text but the empty one: --site public
  Text,        // any text: --why img/a.gif
};

// One allowed word of a Word or WordList option.
struct OptionWord {
  std::string_view word;
  OptionModes modes = OptionModes::Both;
  // Another option (and, when not empty, one of its words) that must be given as well.
  std::string_view needsOption = {};
  std::string_view needsWord = {};
  // An option that serves instead of needsOption, when not empty.
  std::string_view orOption = {};
};

// A value as the parser checked it, handed to the option's `store`.
struct OptionValue {
  std::string_view text;                // as given
  std::size_t word = 0;                 // Word: the index of the word in the option's list
  std::vector<std::string_view> words;  // Word, WordList: the words given
  std::uint64_t number = 0;             // Bytes, Count
  std::string name;                     // CodePage: the page's own spelling of its name
  std::vector<std::string> list;        // Extensions
  bool Has(std::string_view w) const;
};

// One row of the option table: --help, parsing and every check of a value come from it.
struct ReportOption {
  std::string_view name;            // "--lang"
  std::string_view alias = {};      // another spelling of a stand-alone option: "-h"
  std::string_view valueName = {};  // what --help shows after the name ("" for None)
  ValueKind kind = ValueKind::None;
  std::vector<OptionWord> words = {};  // Word, WordList: the allowed words
  std::uint64_t most = 0;              // Count: the largest number allowed
  // The refusal of a bad value: "--NAME <refusal>, not 'VALUE'" ("--NAME <refusal>" for an
  // empty Folder).
  std::string_view refusal = {};
  std::string_view help = {};  // --help's text; lines after the first are indented under it
  OptionModes modes = OptionModes::Both;
  void (*store)(ReportArguments&, const OptionValue&) = nullptr;
};

// Every option of pagetally-report, in the order that --help lists them.
const std::vector<ReportOption>& ReportOptions();

}  // namespace pagetally::cli
