// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "report/ReportNames.h"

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
  void Key(const ReportName& name) { Key(name.key); }
  // A text, and beside it, when it is not UTF-8, the key followed by "Bytes" with its
  // exact bytes in hex.
  void Text(std::string_view key, std::string_view bytes);
  template <class Value>
  void Number(std::string_view key, Value value) {
    Key(key);
    out_ << value;
  }
  void Text(const ReportName& name, std::string_view bytes) { Text(name.key, bytes); }
  template <class Value>
  void Number(const ReportName& name, Value value) {
    Number(name.key, value);
  }
  void Bool(std::string_view key, bool value);
  void Bool(const ReportName& name, bool value) { Bool(name.key, value); }
  void Null(std::string_view key);
  void Null(const ReportName& name) { Null(name.key); }

 private:
  std::ostream& out_;
  bool first_ = true;
};

// A JSON array, one item a line, each `indent` spaces in and the closing bracket two
// spaces less; "[]" when there are none. The caller writes each item after Next().
class JsonList {
 public:
  JsonList(std::ostream& out, std::size_t indent)
      : out_(out), itemStart_("\n" + std::string(indent, ' ')) {
    out_ << '[';
  }
  void Next() {
    out_ << (first_ ? "" : ",") << itemStart_;
    first_ = false;
  }
  void End() {
    if (first_) {
      out_ << ']';
    } else {
      out_ << std::string_view(itemStart_).substr(0, itemStart_.size() - 2) << ']';
    }
  }

 private:
  std::ostream& out_;
  std::string itemStart_;
  bool first_ = true;
};

// The same array of `items`; `write` writes one item.
template <class Items, class WriteItem>
void WriteJsonList(std::ostream& out, const Items& items, std::size_t indent, WriteItem write) {
  JsonList list(out, indent);
  for (const auto& item : items) {
    list.Next();
    write(item);
  }
  list.End();
}

}  // namespace pagetally::report
