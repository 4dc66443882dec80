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

// A large file's reading is held in the run's memory while it lasts: where that much is
// not free, the scan stops before reading (the caller runs it again with the bytes taken),
// and bytes taken beforehand serve it. A small file is read within what a worker keeps.
TEST(ExtendedReferenceScannerTest, ALargeFileIsReadWithinTheRunsMemory) {
  const std::string large =
      "<img src=a.gif>" + std::string(std::size_t{1} << 20, ' ') + "<img src=b.gif>";
  const std::vector<Seen> both = {{"a.gif", ""}, {"b.gif", ""}};
  const scan::ScannedFile page{"page.html", "", "", ""};
  // What the budget holds when each reference is found.
  class Watching final : public scan::ReferenceSink {
   public:
    explicit Watching(const scan::MemoryBudget& budget) : budget_(budget) {}
    void OnReference(const scan::Reference& reference) override {
      seen.push_back({std::string(reference.text), std::string(reference.written)});
      held.push_back(budget_.held());
    }
    std::vector<Seen> seen;
    std::vector<std::uint64_t> held;

   private:
    const scan::MemoryBudget& budget_;
  };
  scan::MemoryBudget budget(std::uint64_t{16} << 20);
  ExtendedReferenceScanner scanner;
  scanner.ShareMemory(&budget);
  {
    testsupport::MemoryInputFile file(large, 100'000);
    Watching sink(budget);
    EXPECT_TRUE(scanner.Scan(file, page, sink));
    EXPECT_EQ(sink.seen, both);
    for (const std::uint64_t held : sink.held) EXPECT_GT(held, large.size());
    EXPECT_EQ(budget.held(), 0u);
  }
  std::uint64_t need = 0;
  {
    const scan::MemoryBudget::Hold other = budget.Take(budget.limit() - large.size());
    testsupport::MemoryInputFile file(large);
    Watching sink(budget);
    try {
      scanner.Scan(file, page, sink);
      ADD_FAILURE() << "read with the memory taken";
    } catch (const scan::OverBudget& over) {
      need = over.bytes();
    }
    EXPECT_GT(need, large.size());
    EXPECT_TRUE(sink.seen.empty());
    EXPECT_EQ(budget.held(), other.bytes());
    // Taken beforehand, the bytes serve the reading, which takes nothing more. A file that
    // tells no size asks again as its buffer grows, each time for more.
    for (;;) {
      testsupport::MemoryInputFile again(large);
      scanner.ShareMemory(&budget, need);
      try {
        EXPECT_TRUE(scanner.Scan(again, page, sink));
        break;
      } catch (const scan::OverBudget& over) {
        ASSERT_GT(over.bytes(), need);
        need = over.bytes();
      }
    }
    EXPECT_EQ(sink.seen, both);
    for (const std::uint64_t held : sink.held) EXPECT_EQ(held, other.bytes());
  }
  scanner.ShareMemory(&budget);
  const scan::MemoryBudget::Hold all = budget.Take(budget.limit());
  testsupport::MemoryInputFile small("<img src=a.gif>" + std::string(200'000, ' '));
  Watching sink(budget);
  EXPECT_TRUE(scanner.Scan(small, page, sink));
  EXPECT_EQ(sink.seen, (std::vector<Seen>{{"a.gif", ""}}));
}

}  // namespace
}  // namespace pagetally::refs
