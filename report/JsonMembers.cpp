// SPDX-License-Identifier: MIT
#include "report/JsonMembers.h"

#include "report/ByteText.h"

namespace pagetally::report {

std::string JsonQuoted(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char b : Utf8OrReplacement(bytes)) {
    const auto c = static_cast<unsigned char>(b);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += b;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      quoted += "\\u00";
      quoted += kHex[c >> 4];
      quoted += kHex[c & 15];
    } else {
      quoted += b;
    }
  }
  quoted += '"';
  return quoted;
}

void JsonMembers::Key(std::string_view key) {
  out_ << (first_ ? "" : ", ") << '"' << key << "\": ";
  first_ = false;
}

void JsonMembers::Text(std::string_view key, std::string_view bytes) {
  Key(key);
  out_ << JsonQuoted(bytes);
  // The quoted form has lost the odd bytes, so a second member, such as "pathBytes" beside "path",
  // keeps them recoverable.
  if (!IsUtf8(bytes)) {
    Key(std::string(key) + "Bytes");
    out_ << '"' << HexBytes(bytes) << '"';
  }
}

void JsonMembers::Bool(std::string_view key, bool value) {
  Key(key);
  out_ << (value ? "true" : "false");
}

void JsonMembers::Null(std::string_view key) {
  Key(key);
  out_ << "null";
}

}  // namespace pagetally::report
