// SPDX-License-Identifier: MIT
// Legacy code pages as Windows reads them (MultiByteToWideChar), for the labels that
// documents use for one-byte charsets.
#include "platform/fs/Win32Api.h"

#include <array>
#include <map>
#include <memory>

#include "platform/fs/CodePage.h"
#include "platform/fs/Win32Text.h"

namespace pagetally::fs {

namespace {

// Turns bytes of a legacy one-byte charset into UTF-8 with the tables that Windows holds. A label
// goes through SingleByteCodePage, which folds Latin-1 and ASCII names into windows-1252 and drops
// what the system lacks, then through CodePageOf to a number for which ReadHighHalf asks the
// system byte by byte. TableFor keeps the result per thread and label, so DecodeLegacyBytes pays
// for those calls only on a label's first use in a thread. Text that is already well-formed UTF-8
// passes through unchanged.
struct Label {
  std::string_view label;  // lower case
  UINT codePage;
};

// The one-byte charsets that Windows has a code page for, by the labels that documents
// and browsers give them.
constexpr std::array kLabels{
    Label{"windows-1250", 1250}, Label{"cp1250", 1250},       Label{"x-cp1250", 1250},
    Label{"windows-1251", 1251}, Label{"cp1251", 1251},       Label{"x-cp1251", 1251},
    Label{"windows-1252", 1252}, Label{"cp1252", 1252},       Label{"x-cp1252", 1252},
    Label{"windows-1253", 1253}, Label{"cp1253", 1253},       Label{"windows-1254", 1254},
    Label{"cp1254", 1254},       Label{"windows-1255", 1255}, Label{"cp1255", 1255},
    Label{"windows-1256", 1256}, Label{"cp1256", 1256},       Label{"windows-1257", 1257},
    Label{"cp1257", 1257},       Label{"windows-1258", 1258}, Label{"cp1258", 1258},
    Label{"windows-874", 874},   Label{"cp874", 874},         Label{"tis-620", 874},
    Label{"koi8-r", 20866},      Label{"koi8r", 20866},       Label{"koi8", 20866},
    Label{"cskoi8r", 20866},     Label{"koi8-u", 21866},      Label{"koi8-ru", 21866},
    Label{"ibm866", 866},        Label{"cp866", 866},         Label{"866", 866},
    Label{"csibm866", 866},      Label{"ibm437", 437},        Label{"cp437", 437},
    Label{"ibm850", 850},        Label{"cp850", 850},         Label{"ibm852", 852},
    Label{"cp852", 852},         Label{"iso-8859-2", 28592},  Label{"iso8859-2", 28592},
    Label{"latin2", 28592},      Label{"iso-8859-3", 28593},  Label{"iso-8859-4", 28594},
    Label{"iso-8859-5", 28595},  Label{"iso8859-5", 28595},   Label{"iso-8859-6", 28596},
    Label{"iso-8859-7", 28597},  Label{"iso-8859-8", 28598},  Label{"iso-8859-9", 28599},
    Label{"latin5", 28599},      Label{"iso-8859-13", 28603}, Label{"iso-8859-15", 28605},
    Label{"iso8859-15", 28605},  Label{"latin9", 28605},      Label{"macintosh", 10000},
    Label{"mac", 10000},         Label{"x-mac-roman", 10000}, Label{"x-mac-cyrillic", 10007},
};

// `lowerCase` must already be in lower case, since only `label` is folded: "KOI8-R" equals
// "koi8-r". Folding A to Z alone keeps the answer independent of the locale.
bool IsAsciiLabel(std::string_view label, std::string_view lowerCase) {
  if (label.size() != lowerCase.size()) return false;
  for (std::size_t i = 0; i < label.size(); ++i) {
    char c = label[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerCase[i]) return false;
  }
  return true;
}

// 0 means unknown. Windows itself reads 0 as the system's default code page, so callers test for
// it before they pass the number on.
UINT CodePageOf(std::string_view label) {
  for (const Label& known : kLabels) {
    if (IsAsciiLabel(label, known.label)) return known.codePage;
  }
  return 0;
}

// The UTF-8 text of each byte 0x80..0xFF in one code page; empty where it defines none.
using HighHalf = std::array<std::string, 128>;

HighHalf ReadHighHalf(UINT codePage) {
  HighHalf table;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const char in = static_cast<char>(byte);
    wchar_t out[2];
    // A byte that the code page does not define makes the call fail and leaves its entry empty. In
    // windows-1252, 0x80 is the euro sign, so entry 0 holds its three UTF-8 bytes.
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &in, 1, out, 2) != 1) continue;
    table[static_cast<std::size_t>(byte - 0x80)] = Utf8FromWide(std::wstring_view(out, 1));
  }
  return table;
}

// Null means that the label names no usable code page; that answer is kept too, so it is worked
// out once. Being thread-local, the map needs no lock, and as entries are never removed the
// pointer holds until the thread ends.
const HighHalf* TableFor(std::string_view codePage) {
  thread_local std::map<std::string, std::unique_ptr<HighHalf>, std::less<>> tables;
  if (auto found = tables.find(codePage); found != tables.end()) return found->second.get();
  std::unique_ptr<HighHalf> table;
  if (const UINT number = CodePageOf(SingleByteCodePage(codePage)); number != 0) {
    table = std::make_unique<HighHalf>(ReadHighHalf(number));
  }
  return tables.emplace(std::string(codePage), std::move(table)).first->second.get();
}

}  // namespace

std::string SingleByteCodePage(std::string_view label) {
  for (std::string_view latin1 :
       {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1", "us-ascii", "ascii"}) {
    // The two charsets differ only at 0x80 to 0x9F, where Latin-1 has control characters and
    // windows-1252 mostly printable ones.
    if (IsAsciiLabel(label, latin1)) return "windows-1252";
  }
  const UINT number = CodePageOf(label);
  // A label that the system has no table for is no code page here.
  if (number == 0 || !IsValidCodePage(number)) return std::string();
  return std::string(label);
}

std::string DecodeLegacyBytes(std::string_view text, std::string_view codePage) {
  const HighHalf* table = TableFor(codePage);
  if (table == nullptr) return std::string(text);
  std::string out;
  out.reserve(text.size() * 2);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    // Well-formed sequences win over the code page: the bytes C3 A9 stay one "é", while a lone E9
    // in windows-1252 is looked up and becomes "é".
    if (NextUtf8(text, i) != kIllFormed) {
      out.append(text.substr(start, i - start));
      continue;
    }
    // Each byte of an ill-formed sequence is a character of its own in the code page.
    const auto byte = static_cast<unsigned char>(text[start]);
    const std::string& decoded = byte >= 0x80 ? (*table)[byte - 0x80] : std::string();
    if (decoded.empty()) {
      // A byte without an entry is copied as it is, so the result can still hold ill-formed UTF-8.
      out.push_back(text[start]);
    } else {
      out.append(decoded);
    }
  }
  return out;
}

}  // namespace pagetally::fs
