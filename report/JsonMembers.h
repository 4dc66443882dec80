// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace pagetally::report {

// `bytes` as a JSON string: U+FFFD for each byte that is not well-formed UTF-8, control
// characters escaped.
std::string JsonQuoted(std::string_view bytes);

// Writes the members of one JSON object on one line, ", " between them; the caller writes
// the braces.
class JsonMembers {
 public:
  explicit JsonMembers(std::ostream& out) : out_(out) {}
  void Key(std::string_view key);
  // A text, and beside it, when it is not UTF-8, the key followed by "Bytes" with its
  // exact bytes in hex.
  void Text(std::string_view key, std::string_view bytes);
  template <class Value>
  void Number(std::string_view key, Value value) {
    Key(key);
    out_ << value;
  }
  void Bool(std::string_view key, bool value);
  void Null(std::string_view key);

 private:
  std::ostream& out_;
  bool first_ = true;
};

}  // namespace pagetally::report
