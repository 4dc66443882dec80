// SPDX-License-Identifier: MIT
// What ExtendedReferenceScanner hands the scan for each address a page writes: the path
// from the page's folder, the address as written where that differs, and whether it lies
// off this disk.
#include "refs/ExtendedReferenceScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/InputFiles.h"

namespace pagetally::refs {
namespace {

struct Seen {
  std::string text;
  std::string written;
  bool external = false;
  bool link = false;
  std::uint64_t line = 0;
  friend bool operator==(const Seen&, const Seen&) = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << "{\"" << seen.text << "\", \"" << seen.written << "\", " << seen.external << ", "
             << seen.link << ", line " << seen.line << "}";
}

class Collected final : public scan::ReferenceSink {
 public:
  explicit Collected(bool lines = false) : lines_(lines) {}
  void OnReference(const scan::Reference& reference) override {
    seen.push_back({std::string(reference.text), std::string(reference.written), reference.external,
                    reference.link, reference.line});
  }
  bool WantsLineNumbers() const override { return lines_; }
  std::vector<Seen> seen;

 private:
  bool lines_;
};

// The references of `page`, a document in the folder "sub" of the site.
std::vector<Seen> ReferencesOf(const std::string& page, bool lines = false, bool links = true) {
  ExtendedReferenceScanner scanner;
  scanner.SetDocumentFolder({"sub"}, {});
  scanner.KeepLinks(links);
  testsupport::MemoryInputFile file(page);
  Collected sink(lines);
  EXPECT_TRUE(scanner.Scan(file, scan::ScannedFile{"page.html", "", "", ""}, sink));
  return sink.seen;
}

TEST(ExtendedReferenceScannerTest, EachAddressAsTheScanTakesIt) {
  struct Case {
    const char* address;
    Seen seen;  // text, written, external
  };
  const Case cases[] = {
      // Paths that resolve to themselves.
      {"a.gif", {"a.gif", ""}},
      {"img/a.gif", {"img/a.gif", ""}},
      {"img//a.gif", {"img//a.gif", ""}},
      {"dir/", {"dir/", ""}},
      {"\xC3\xBC.gif", {"\xC3\xBC.gif", ""}},
      {"../img/a.gif", {"../img/a.gif", ""}},
      // What the URL rules change.
      {"a.gif?v=2", {"a.gif", "a.gif?v=2"}},
      {"a.gif#top", {"a.gif", "a.gif#top"}},
      {"a%20b.gif", {"a b.gif", "a%20b.gif"}},
      {"./a.gif", {"a.gif", "./a.gif"}},
      {"img/./a.gif", {"img/a.gif", "img/./a.gif"}},
      {"img/../a.gif", {"a.gif", "img/../a.gif"}},
      {"../sub/a.gif", {"a.gif", "../sub/a.gif"}},
      {"%2e%2e/a.gif", {"../a.gif", "%2e%2e/a.gif"}},
      {"/img/a.gif", {"../img/a.gif", "/img/a.gif"}},
      {"/a.gif", {"../a.gif", "/a.gif"}},
      {"/sub/a.gif", {"a.gif", "/sub/a.gif"}},
      {"/sub/x/a.gif", {"x/a.gif", "/sub/x/a.gif"}},
      {"/sub", {"../sub", "/sub"}},
      {"/img//a.gif", {"../img//a.gif", "/img//a.gif"}},
      {"/img/./a.gif", {"../img/a.gif", "/img/./a.gif"}},
      {"/sub/%61.gif", {"a.gif", "/sub/%61.gif"}},
      {"img\\a.gif", {"img/a.gif", "img\\a.gif"}},
      {" a.gif ", {"a.gif", " a.gif "}},
      {"a\tb.gif", {"ab.gif", "a\tb.gif"}},
      // Off this disk.
      {"mailto:me@example.org", {"mailto:me@example.org", "", true}},
      {"//cdn.example.org/x.js", {"//cdn.example.org/x.js", "", true}},
      {"a:b.gif", {"a:b.gif", "", true}},
  };
  std::string page;
  std::vector<Seen> expected;
  for (const Case& c : cases) {
    page += std::string("<img src=\"") + c.address + "\">";
    expected.push_back(c.seen);
  }
  // The page itself names no file.
  page += "<img src=\"?page=2\"><img src=\"#top\">";
  EXPECT_EQ(ReferencesOf(page), expected);
}

// A page that writes one address on every row resolves it once; what it comes to changes
// with the base, and the rule and the place stay each reference's own.
TEST(ExtendedReferenceScannerTest, RepeatedAddressesKeepTheirOwnUseAndPlace) {
  std::string page;
  std::vector<Seen> expected;
  std::uint64_t line = 0;
  const auto add = [&](const std::string& tag, Seen seen) {
    page += tag + "\n";
    seen.line = ++line;
    expected.push_back(seen);
  };
  for (int row = 0; row < 300; ++row) {
    if (row % 50 == 7) {
      add("<a href=\"x.gif?v=1\">", {"x.gif", "x.gif?v=1", false, true});
    } else {
      add("<td background=\"x.gif?v=1\">", {"x.gif", "x.gif?v=1"});
    }
    add("<img src=\"p" + std::to_string(row % 3) + ".gif\">",
        {"p" + std::to_string(row % 3) + ".gif", ""});
  }
  page += "<base href=\"/other/\">\n";
  ++line;
  add("<img src=\"x.gif?v=1\">", {"../other/x.gif", "x.gif?v=1"});
  add("<img src=\"p0.gif\">", {"../other/p0.gif", "p0.gif"});
  EXPECT_EQ(ReferencesOf(page, true), expected);
  // Where no audit wants the links, they alone are left out.
  std::erase_if(expected, [](const Seen& seen) { return seen.link; });
  EXPECT_EQ(ReferencesOf(page, true, false), expected);
}

// A file is read whole, in reads of any size, up to kExtendedReadLimit bytes; a larger
// one is only measured, and a read that fails says so.
TEST(ExtendedReferenceScannerTest, ReadsAFileWholeUpToTheLimit) {
  const std::string head = "<img src=a.gif>";
  const std::string tail = "<img src=b.gif>";
  const std::uint64_t fits = kExtendedReadLimit - head.size() - tail.size();
  const std::vector<Seen> both = {{"a.gif", ""}, {"b.gif", ""}};
  struct Case {
    std::uint64_t fill;
    std::size_t mostPerRead;  // 0: as much as asked for
    std::vector<Seen> expected;
  };
  const Case cases[] = {{0, 1, both},
                        {fits, 0, both},
                        {fits, 100'000, both},
                        {fits + 1, 0, {}},
                        {fits + 1, 7'777, {}}};
  for (const Case& c : cases) {
    testsupport::StretchedFile stretched(head, ' ', c.fill, tail);
    testsupport::RaggedReads file(stretched, c.mostPerRead, 12345);
    ExtendedReferenceScanner scanner;
    Collected sink;
    EXPECT_TRUE(scanner.Scan(file, scan::ScannedFile{"page.html", "", "", ""}, sink));
    EXPECT_EQ(sink.seen, c.expected) << c.fill << " " << c.mostPerRead;
  }
  testsupport::MemoryInputFile failing(head + tail, 4, 20);
  ExtendedReferenceScanner scanner;
  Collected sink;
  EXPECT_FALSE(scanner.Scan(failing, scan::ScannedFile{"page.html", "", "", ""}, sink));
}

}  // namespace
}  // namespace pagetally::refs
