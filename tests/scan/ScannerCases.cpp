// SPDX-License-Identifier: MIT
#include "tests/scan/ScannerCases.h"

#include "tests/support/InputFiles.h"

namespace pagetally::scan::testing {
namespace {

using namespace std::string_literals;  // "\0" inside a case needs a sized literal

// Holds the inputs and expected references that scanner tests share, and runs a scanner over bytes
// in memory so that its output can be compared with them. MakeCases builds the table, and
// ScannerCases hands out the single copy of it. ScanBytes wraps the bytes in a memory file, lets
// the scanner report into a Recorder and returns what was recorded, in order of reporting.
class Recorder final : public ReferenceSink {
 public:
  // Builds an owned string from each text, so the list outlives the scan. Empty and repeated
  // references are kept too, since the cases tell {""} (one empty reference) from {} (none).
  void OnReference(const Reference& reference) override { references.emplace_back(reference.text); }
  std::vector<std::string> references;
};

std::vector<ScannerCase> MakeCases() {
  // Puts the token beyond a signed 16-bit position: the run fills offsets 0 to 39999, a space
  // follows, and "src=" starts at 40001.
  const std::string longRun(40000, 'x');
  // Must stay longer than kCaseCap, or the cut case would cut nothing. With 40000 against 32768,
  // the last 7232 characters are dropped, and the "src=b" after the quote must still be found.
  const std::string longName(40000, 'a');
  // Expected lists follow the order in which references start, so "src=a/src=b" gives the outer
  // "a/src=b" before the inner "b". In "src=  a.gif" the first space is skipped as the opening
  // character and the second ends the reference at once, hence {""}.
  return {
      // The worked examples.
      {"quoted value", "src=\"img/logo.gif\"", {"img/logo.gif"}},
      {"unquoted value to '>'", "<body background=back.jpg>", {"back.jpg"}},
      {"address then local file",
       "<img src=\"http://example.org/a.gif\"><img SRC='b.gif'>",
       {"b.gif"}},
      {"include, quoted", "include (\"menu.inc\");", {"menu.inc"}},
      {"include, unquoted to ')'", "include (menu.inc);", {"menu.inc"}},
      {"include without the space is no token", "include(\"menu.inc\");", {}},
      {"two references on one line", "<img src=\"a.gif\"><img src=\"b.gif\">", {"a.gif", "b.gif"}},

      // Opening characters: one is skipped, and only one.
      {"space then quote gives an empty reference", "<img src= \"a.gif\">", {""}},
      {"two spaces give an empty reference", "src=  a.gif", {""}},
      {"single quotes", "src='a.gif'", {"a.gif"}},
      {"empty quotes", "<img src=\"\">", {""}},
      {"token at the end of the line", "<img src=", {""}},
      {"lone opening quote at the end", "src='", {""}},
      {"delimiter right after the token", "src=)x", {""}},
      {"'>' right after an opening quote", "src=\">", {""}},

      // Delimiters end a reference; anything else belongs to it.
      {"space ends a quoted name", "src=\"a b.gif\"", {"a"}},
      {"mixed quotes end at the first quote", "src=\"a'b\"", {"a"}},
      {"query and anchor stay", "src=\"a.gif?v=1#top\"", {"a.gif?v=1#top"}},
      {"separators and parent components stay", "src=\"..\\img/x.gif\"", {"..\\img/x.gif"}},
      {"unquoted value to the end of the line", "SRC=pic.png", {"pic.png"}},
      {"NUL byte is a character", "src=\"a\0b\""s, {"a\0b"s}},
      {"8-bit bytes are characters", "src=\"\xe9t\xe9.gif\"", {"\xe9t\xe9.gif"}},

      // Tokens: exact letter case, all five, and what a token swallows.
      {"other letter case is no token",
       "<img Src=\"a.gif\"><td Background=\"b.gif\"><img sRC=c><a href=\"d.html\">",
       {}},
      {"upper-case tokens", "<td BACKGROUND=\"bg.png\"><img SRC=\"p.png\">", {"bg.png", "p.png"}},
      {"background", "<table background='t.gif'>", {"t.gif"}},
      {"absorption: src=SRC= is one reference", "src=SRC=a.gif", {"a.gif"}},
      {"absorption through all five tokens", "src=SRC=background=BACKGROUND=include (x)", {"x"}},
      {"absorption only in table order", "SRC=src=a", {"src=a"}},
      {"character after a token is not a token start", "src=src=a", {"src=a"}},
      {"tokens inside a reference are found later", "src=a/src=b", {"a/src=b", "b"}},
      {"token split by a line end", "sr\r\nc=a", {}},

      // The address filter: the four small letters only.
      {"http address", "src=\"http://example.org/x.gif\"", {}},
      {"local name beginning with http", "src=httpd.gif", {}},
      {"exactly http", "src=http", {}},
      {"HTTP in capitals is local",
       "src=\"HTTP://example.org/x.gif\"",
       {"HTTP://example.org/x.gif"}},
      {"Http is local", "src=Http.gif", {"Http.gif"}},
      {"shorter than http", "src=\"htt\"", {"htt"}},
      {"address then the scan goes on", "src=\"http://a/b src=c.gif\"", {"c.gif"}},

      // Lines.
      {"empty file", "", {}},
      {"only line ends", "\r\n\r\r\n", {}},
      {"CR LF ends a line", "src=a\r\nsrc=b\r\n", {"a", "b"}},
      {"CR alone ends a line", "src=a\rsrc=b", {"a", "b"}},
      {"CR at the end of the file", "src=a\r", {"a"}},
      {"LF alone is a character: one line", "src=a\nsrc=b", {"a\nsrc=b", "b"}},
      {"LF-only file, quoted references",
       "<img src=\"a.gif\">\n<img src=\"b.gif\">\n",
       {"a.gif", "b.gif"}},
      {"LF inside a quoted reference", "src=\"a\nb\"", {"a\nb"}},
      {"LF CR is a character then a line end", "src=a\n\rsrc=b", {"a\n", "b"}},
      {"reference cut by CR", "src=\"a\rb\"", {"a"}},
      {"same reference twice is reported twice", "src=a src=a", {"a", "a"}},

      // Lengths beyond 16-bit positions.
      {"token past position 32767", longRun + " src=\"far.gif\"", {"far.gif"}},
      {"reference cut to the cap",
       "src=" + longName + "\" src=b",
       {std::string(kCaseCap, 'a'), "b"}},
      {"reference of exactly the cap",
       "src=" + longName.substr(0, kCaseCap),
       {longName.substr(0, kCaseCap)}},
  };
}

}  // namespace

const std::vector<ScannerCase>& ScannerCases() {
  // Built on the first call, which C++ makes thread-safe, and kept until the program ends, so
  // callers may hold references into the table.
  static const std::vector<ScannerCase> cases = MakeCases();
  return cases;
}

// The chunk limits what the file hands out per read and is separate from any chunk size the
// scanner was built with. The result of Scan is not passed on, so tests of read errors call Scan
// themselves.
std::vector<std::string> ScanBytes(ReferenceScanner& scanner, const std::string& bytes,
                                   std::size_t chunk) {
  testsupport::MemoryInputFile file(bytes, chunk);
  // A new recorder for each call keeps the lists apart when one scanner is run over several files.
  Recorder recorder;
  scanner.Scan(file, recorder);
  return recorder.references;
}

}  // namespace pagetally::scan::testing
