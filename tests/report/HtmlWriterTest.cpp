// SPDX-License-Identifier: MIT
// The HTML page from report models built here, one case per kind of document; the page as
// a browser draws it is checked by tests/report/check_html_report.py.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "report/ReportWriter.h"

namespace pagetally::report {
namespace {

// Counts occurrences that do not overlap. The text sought must not be empty, since the search
// would then never move on.
std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + what.size())) {
    ++count;
  }
  return count;
}

// The rows of the table in the section with this id; 0 when there is none.
std::size_t Rows(std::string_view html, std::string_view id) {
  const std::size_t start = html.find("<section id=\"" + std::string(id) + "\">");
  if (start == std::string_view::npos) return 0;
  // Cut at the end of the section, so that rows of later tables are not counted.
  const std::string_view table = html.substr(start, html.find("</section>", start) - start);
  // "<tr" also finds rows with attributes. The section must hold a head row, or the unsigned
  // result would wrap below 0.
  return Count(table, "<tr") - 1;  // less the head
}

ReportEntry Found(int index, std::string entry, std::uint64_t size, ResourceType type) {
  ReportEntry e;
  e.index = index;
  e.entry = entry;
  e.reference = entry;
  e.path = entry;
  e.state = scan::EntryState::Found;
  e.size = size;
  e.referrer = index > 1 ? 1 : 0;
  e.line = index > 1 ? 1 : 0;
  e.type = type;
  return e;
}

// An absent entry has no size and no path of a file on disk.
ReportEntry Absent(int index, std::string entry) {
  ReportEntry e = Found(index, std::move(entry), 0, ResourceType::Other);
  e.state = scan::EntryState::Absent;
  e.path.clear();
  return e;
}

// Fills in the counts and the raw total from the entries, so that they agree with the list.
// Compressed totals are left to the test that needs them.
DocumentReport Document(std::vector<ReportEntry> entries, std::string lang = "English") {
  DocumentReport model;
  model.lang = std::move(lang);
  for (const ReportEntry& e : entries) {
    model.processed += e.found() ? 1 : 0;
    model.absent += e.found() ? 0 : 1;
    model.totalBytes += e.size;
  }
  // Moved only after the loop above has read the entries.
  model.entries = std::move(entries);
  return model;
}

std::string Page(const DocumentReport& model) {
  std::ostringstream out;
  WriterFor(ReportFormat::Html).WriteDocument(model, out);
  return out.str();
}

// Each case pairs a model with its own checks, and the loop at the end adds those that hold for
// every page.
TEST(HtmlWriterTest, DocumentPages) {
  std::vector<ReportEntry> thousand{Found(1, "index.html", 5000, ResourceType::Document)};
  // Twenty images, one in fifty, weigh 40000 bytes, and the other images about 100 to 1100. The
  // large ones must get tiles of their own, while most small ones are too light to be drawn
  // singly.
  for (int i = 2; i <= 1000; ++i) {
    thousand.push_back(Found(i, "img/p" + std::to_string(i) + ".gif",
                             static_cast<std::uint64_t>(i % 50 == 0 ? 40000 : 100 + i),
                             ResourceType::Image));
  }
  struct Case {
    const char* name;
    DocumentReport model;
    std::function<void(const std::string& html)> check;
  };
  const Case cases[] = {
      {"one entry", Document({Found(1, "index.html", 265, ResourceType::Document)}),
       [](const std::string& html) {
         EXPECT_EQ(Count(html, "<rect class=\"tile document\""), 1u);
         EXPECT_EQ(Count(html, "data-entry=\"1\" data-bytes=\"265\""), 1u);
         EXPECT_EQ(Rows(html, "files"), 1u);
         EXPECT_EQ(Rows(html, "absent"), 0u);
         EXPECT_NE(html.find("<li><span class=\"swatch document\"></span>document</li>"),
                   std::string::npos);
         // The legend lists one type here, as one type has a tile.
         EXPECT_EQ(Count(html, "class=\"swatch"), 1u);  // only the types drawn
       }},
      {"a thousand entries", Document(thousand),
       [](const std::string& html) {
         const std::size_t tiles = Count(html, "<rect class=\"tile");
         EXPECT_GT(tiles, 20u);
         EXPECT_LE(tiles, 400u);
         // One tile stands for all the gathered files and each other tile for one entry. With 101
         // tiles, say, 900 files would be gathered. The test derives the number, so it does not
         // depend on where the drawing draws the limit.
         const std::size_t gathered = 1000 - (tiles - 1);
         EXPECT_NE(html.find("data-files=\"" + std::to_string(gathered) + "\""), std::string::npos);
         EXPECT_NE(html.find(std::to_string(gathered) + " small files"), std::string::npos);
         // Gathering affects the drawing only: the table still lists each entry.
         EXPECT_EQ(Rows(html, "files"), 1000u);
         EXPECT_EQ(Count(html, "<div class=\"rows\""), 2u);  // blocks of 500 rows
         // The second block of rows does not repeat the table's head.
         EXPECT_EQ(Count(html, "<thead>"), 1u);
         // Less than 1 MiB, which leaves about a kilobyte for each entry.
         EXPECT_LT(html.size(), 1u << 20);
       }},
      {"all absent", Document({Absent(1, "index.html")}),
       [](const std::string& html) {
         // Nothing has a weight, so no drawing is made, not even an empty one.
         EXPECT_EQ(Count(html, "<svg"), 0u);
         EXPECT_EQ(Rows(html, "files"), 0u);
         EXPECT_EQ(Rows(html, "absent"), 1u);
       }},
      {"a 0-byte entry",
       Document({Found(1, "index.html", 300, ResourceType::Document),
                 Found(2, "empty.gif", 0, ResourceType::Image),
                 Found(3, "a.css", 100, ResourceType::Stylesheet), Absent(4, "gone.js")}),
       [](const std::string& html) {
         // An area of 0 cannot be drawn, so of the three files found only index.html and a.css
         // have tiles. The empty file still has its row in the table.
         EXPECT_EQ(Count(html, "<rect class=\"tile"), 2u);
         EXPECT_EQ(Count(html, "<rect class=\"tile image\""), 0u);
         EXPECT_NE(html.find("<tr data-entry=\"2\">"), std::string::npos);
         EXPECT_EQ(Rows(html, "files"), 3u);
         EXPECT_EQ(Rows(html, "absent"), 1u);
       }},
      {"names with markup",
       Document({Found(1, "<b>index</b>.html", 300, ResourceType::Document),
                 Found(2, "\"><script>alert(1)</script>.gif", 200, ResourceType::Image),
                 Absent(3, "x' onmouseover='alert(2)"),
                 Found(4, "a&amp;b.gif", 50, ResourceType::Image)}),
       [](const std::string& html) {
         // The page has no script of its own, so a single "<script" could come only from a name.
         EXPECT_EQ(Count(html, "<script"), 0u);
         EXPECT_EQ(Count(html, "<b>"), 0u);
         // The quote must be escaped too, as names also stand where a bare quote could end an
         // attribute.
         EXPECT_EQ(Count(html, "' onmouseover"), 0u);
         // As text in the table, in the tile's title, and as the title of the page.
         EXPECT_EQ(Count(html, "&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;.gif"), 3u);
         EXPECT_NE(html.find("<title>Weight of &lt;b&gt;index&lt;/b&gt;.html</title>"),
                   std::string::npos);
         EXPECT_NE(html.find("a&amp;amp;b.gif"), std::string::npos);
       }},
      {"Russian texts",
       Document({Found(1, "Главная.html", 300, ResourceType::Document),
                 Found(2, "шрифт.woff", 100, ResourceType::Font), Absent(3, "нет.gif")},
                "Russian"),
       [](const std::string& html) {
         EXPECT_NE(html.find("<html lang=\"ru\">"), std::string::npos);
         EXPECT_NE(html.find("<h2>Куда уходит вес</h2>"), std::string::npos);
         // The names of the types in the legend are translated as well.
         EXPECT_NE(html.find("</span>шрифт</li>"), std::string::npos);
         EXPECT_NE(html.find("<h2>Не учтены</h2>"), std::string::npos);
         EXPECT_NE(html.find("Главная.html"), std::string::npos);
         // A text left in English would show here.
         EXPECT_EQ(Count(html, "Where the weight goes"), 0u);
       }},
  };
  for (const Case& c : cases) {
    // The checks run inside lambdas, so without the trace a failure would not tell which case it
    // belongs to.
    SCOPED_TRACE(c.name);
    const std::string html = Page(c.model);
    EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n"));
    EXPECT_TRUE(html.ends_with("</html>\n"));
    // Nothing that a browser would fetch.
    EXPECT_EQ(Count(html, "src="), 0u);
    EXPECT_EQ(Count(html, "href="), 0u);
    EXPECT_EQ(Count(html, "url("), 0u);
    c.check(html);
  }
}

// With gzip as the column, the areas, the label and the verdict all have to use gzip sizes. The
// raw sizes, 1000 and 3000, differ from the gzip ones, so a mix-up would show.
TEST(HtmlWriterTest, AreasAndVerdictsFollowTheBudgetColumn) {
  DocumentReport model = Document({Found(1, "index.html", 1000, ResourceType::Document),
                                   Found(2, "a.js", 3000, ResourceType::Script)});
  model.entries[0].gzip = 400;
  model.entries[1].gzip = 600;
  // Set by hand, since Document sums raw sizes only: 400 + 600.
  model.gzipBytes = 1000;
  model.column = transfer::SizeColumn::Gzip;
  model.budget = 900;
  model.audited = true;
  model.entries[1].audit = EntryAudit{{AuditFinding::LetterCase}, "A.js", {}};
  const std::string html = Page(model);
  EXPECT_NE(html.find("data-entry=\"1\" data-bytes=\"400\""), std::string::npos);
  EXPECT_NE(html.find("data-entry=\"2\" data-bytes=\"600\""), std::string::npos);
  EXPECT_NE(html.find("Area: bytes, gzip"), std::string::npos);
  // 1000 - 900 is 100 over. The number is grouped with the narrow space of GroupedDigits.
  EXPECT_NE(html.find("(gzip), 1\u202f000 bytes: <span class=\"fail\">over by 100 bytes"),
            std::string::npos);
  // The audit finding names the entry and gives the spelling to write instead.
  EXPECT_NE(html.find("<li>a.js: case; write <code>A.js</code></li>"), std::string::npos);

  // A weight equal to the budget is within it.
  model.budget = 1000;
  EXPECT_NE(Page(model).find("<span class=\"pass\">within</span>"), std::string::npos);
}

TEST(HtmlWriterTest, SitePage) {
  // The pages of the model point into this vector, so it must outlive the model and must not grow
  // while the model is in use.
  std::vector<site::SiteDocument> documents{{"C:\\s", "index.html", "index.html"},
                                            {"C:\\s", "a.html", "news/a.html"},
                                            {"C:\\s", "b.html", "news/<b>.html"}};
  SiteReport model;
  model.lang = "English";
  model.folder = "/srv/site";
  const std::uint64_t totals[] = {900, 500, 100};
  for (std::size_t i = 0; i < documents.size(); ++i) {
    site::SitePage page;
    page.document = &documents[i];
    page.entries = 3;
    page.total = totals[i];
    model.pages.push_back(page);
  }
  model.pages[1].absent = 1;
  // The model's summary figures are not worked out from its pages, so the test sets them to agree.
  model.absentPages = 1;
  // Each shared entry has its name, the number of pages that use it, and its size.
  model.shared = {{"img/logo.gif", 3, 300}, {"css/site.css", 2, 40}};
  // Only the page of 900 bytes exceeds 600, which is why one tile is marked as over and two are
  // plain.
  model.budget = SiteBudget{.bytes = 600, .column = transfer::SizeColumn::Raw, .over = 1};
  std::ostringstream out;
  WriterFor(ReportFormat::Html).WriteSite(model, out);
  const std::string html = out.str();
  // One drawing for the pages and one for the shared files.
  EXPECT_EQ(Count(html, "<svg"), 2u);
  EXPECT_EQ(Count(html, "<rect class=\"tile over\""), 1u);
  EXPECT_EQ(Count(html, "<rect class=\"tile page\""), 2u);
  // A shared file is drawn by its size times the pages that use it: 300 * 3 is 900, and 40 * 2
  // below is 80.
  EXPECT_NE(html.find("data-shared=\"1\" data-bytes=\"900\""), std::string::npos);
  EXPECT_NE(html.find("data-shared=\"2\" data-bytes=\"80\""), std::string::npos);
  // No type is given for css/site.css in the model, yet its tile has the class of a stylesheet.
  EXPECT_NE(html.find("<rect class=\"tile stylesheet\""), std::string::npos);
  EXPECT_EQ(Rows(html, "pages"), 3u);
  EXPECT_EQ(Rows(html, "shared"), 2u);
  // Heaviest first, as the model holds them.
  const std::size_t index = html.find("<tr><td>index.html</td>");
  const std::size_t a = html.find("<tr><td>news/a.html</td>");
  const std::size_t b = html.find("<tr><td>news/&lt;b&gt;.html</td>");
  // Only this position needs the check: npos is the largest value, so a missing last row would
  // pass the comparisons below, while a missing row before it makes one of them fail.
  ASSERT_NE(b, std::string::npos);
  EXPECT_LT(index, a);
  EXPECT_LT(a, b);
  EXPECT_EQ(Count(html, "<b>"), 0u);
  EXPECT_NE(html.find("Over the budget: 1"), std::string::npos);

  // The areas measure --budget-on's column.
  model.column = transfer::SizeColumn::Gzip;
  // The column now differs from the raw 900 of the same page, so the area drawn shows which of the
  // two was used.
  model.pages[0].gzipTotal = 90;
  std::ostringstream gzip;
  WriterFor(ReportFormat::Html).WriteSite(model, gzip);
  EXPECT_NE(gzip.str().find("data-page=\"1\" data-bytes=\"90\""), std::string::npos);
  EXPECT_NE(gzip.str().find("Area: bytes, gzip"), std::string::npos);
}

}  // namespace
}  // namespace pagetally::report
