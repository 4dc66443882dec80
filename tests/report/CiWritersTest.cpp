// SPDX-License-Identifier: MIT
// Names that a document may hold in the formats for CI systems: what would end a workflow
// command, break the XML or leave a URI is written so that it cannot.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "report/Checks.h"
#include "report/ReportWriter.h"

namespace pagetally::report {
namespace {

// A document whose folder holds "a,b:%c.html", which refers on line 2 to an absent entry.
DocumentReport OddNames(const std::string& absent) {
  DocumentReport report;
  report.lang = "English";
  ReportEntry page;
  page.index = 1;
  page.entry = page.reference = page.path = "a,b:%c.html";
  page.state = scan::EntryState::Found;
  ReportEntry missing;
  missing.index = 2;
  missing.entry = missing.reference = absent;
  missing.referrer = 1;
  missing.line = 2;
  missing.column = 9;
  report.entries = {page, missing};
  CheckOptions checks;
  checks.failOnAbsent = true;
  report.verdicts = CheckDocument(report, checks);
  return report;
}

std::string Written(ReportFormat format, const DocumentReport& report) {
  std::ostringstream out;
  WriterFor(format).WriteDocument(report, out);
  return out.str();
}

TEST(CiWritersTest, WorkflowCommandsEscapeWhatEndsThem) {
  EXPECT_EQ(Written(ReportFormat::Github, OddNames("x%0A\r\n::y\x1b.gif")),
            "::error file=a%2Cb%3A%25c.html,line=2,col=9,title=absent::'x%250A\\x0d\\x0a::"
            "y\\x1b.gif' is absent\n"
            "pagetally-report: absent failed: absent or unusable entries: 1\n");
}

TEST(CiWritersTest, JunitHoldsOnlyWhatXmlAllows) {
  const std::string xml = Written(ReportFormat::Junit, OddNames("<&\"'>\x01\xe9.gif"));
  EXPECT_NE(xml.find("<failure type=\"absent\" message=\"absent or unusable entries: 1\">"
                     "a,b:%c.html:2:9: &lt;&amp;&quot;&apos;&gt;\\x01\\xe9.gif (absent)"
                     "</failure>"),
            std::string::npos)
      << xml;
}

TEST(CiWritersTest, SarifLocationsAreUriReferences) {
  const std::string sarif = Written(ReportFormat::Sarif, OddNames("\xe9 t.gif"));
  EXPECT_NE(sarif.find("{\"uri\": \"a%2Cb%3A%25c.html\", \"uriBaseId\": \"SITEROOT\"}, "
                       "\"region\": {\"startLine\": 2, \"startColumn\": 9}"),
            std::string::npos)
      << sarif;
  // The message is text, with U+FFFD for the byte that is not UTF-8.
  EXPECT_NE(sarif.find("\"text\": \"'\xef\xbf\xbd t.gif' is absent\""), std::string::npos) << sarif;
}

}  // namespace
}  // namespace pagetally::report
