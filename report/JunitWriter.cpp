// SPDX-License-Identifier: MIT
#include <algorithm>
#include <map>
#include <ostream>
#include <string>

#include "report/ByteText.h"
#include "report/FailureReasons.h"
#include "report/ReportWriters.h"

namespace pagetally::report {
namespace {

// Text for an attribute or an element: odd bytes and control characters as "\xHH" (XML
// 1.0 has no form for most of them), then the five markup characters as entities.
std::string Xml(std::string_view bytes) {
  // VisibleText has to run first, while the bytes are still raw. Each character is then replaced
  // once in a single pass, so the & of an entity just added is not escaped again: a<b&c becomes
  // a&lt;b&amp;c.
  std::string xml;
  for (const char c : VisibleText(bytes)) {
    switch (c) {
      case '&':
        xml += "&amp;";
        break;
      case '<':
        xml += "&lt;";
        break;
      case '>':
        xml += "&gt;";
        break;
      case '"':
        xml += "&quot;";
        break;
      case '\'':
        xml += "&apos;";
        break;
      default:
        xml += c;
    }
  }
  return xml;
}

// One line of a failure's text: where it stands and what fails.
std::string FailureLine(const CheckFailure& f, const Verdict& verdict) {
  // The page is named if there is one, else the entry, as in "app.js: +120 bytes, limit 100
  // bytes".
  if (verdict.kind == CheckKind::Growth) {
    return (f.page.empty() ? f.entry : f.page) + ": +" + std::to_string(f.figure) +
           " bytes, limit " + std::to_string(f.limit) + " bytes";
  }
  if (verdict.kind == CheckKind::Budget) {
    const std::string unit = verdict.counts ? " files" : " bytes";
    std::string line = (f.page.empty() ? f.entry : f.page) + ": " + std::to_string(f.figure) + unit;
    // Only a budget for a resource repeats its limit on the line. A count leaves the unit off the
    // limit: "a.html: 12 files, limit 10".
    if (!verdict.resource.empty()) {
      line += ", limit " + std::to_string(f.limit) + (verdict.counts ? "" : " bytes");
    }
    return line;
  }
  return FailurePlace(f) + f.entry.str() + " (" + f.detail + ")";
}

// A suite's test cases: one per verdict, failed with the failures that belong to it.
struct Suite {
  std::string name;
  // Has one slot for each verdict, in the same order, even for those that passed, because
  // WriteSuites indexes it by verdict. The pointers refer into the model's verdicts, which must
  // outlive the suite.
  std::vector<std::vector<const CheckFailure*>> failures;  // per verdict
};

void WriteSuites(const std::vector<Suite>& suites, const std::vector<Verdict>& verdicts, bool site,
                 std::ostream& out) {
  // Counts failed test cases, not single failures: a case with five failures adds 1. The sum is
  // needed before the loop below, as it goes into the opening tag.
  std::size_t failed = 0;
  for (const Suite& suite : suites) {
    for (const auto& failures : suite.failures) failed += failures.empty() ? 0 : 1;
  }
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"pagetally-report\" "
         "tests=\""
      << suites.size() * verdicts.size() << "\" failures=\"" << failed << "\">\n";
  for (const Suite& suite : suites) {
    std::size_t suiteFailed = 0;
    for (const auto& failures : suite.failures) suiteFailed += failures.empty() ? 0 : 1;
    const std::string name = Xml(suite.name);
    out << "  <testsuite name=\"" << name << "\" tests=\"" << verdicts.size() << "\" failures=\""
        << suiteFailed << "\" errors=\"0\" skipped=\"0\">\n";
    for (std::size_t v = 0; v < verdicts.size(); ++v) {
      const Verdict& verdict = verdicts[v];
      out << "    <testcase classname=\"" << name << "\" name=\"" << CheckKey(verdict.kind) << '"';
      const std::vector<const CheckFailure*>& failures = suite.failures[v];
      if (failures.empty()) {
        out << "/>\n";
        continue;
      }
      // A site's budget is a page's own total; the other checks count the page's entries.
      std::string message;
      // A page's growth comes from its own failure, not from the site's verdict. Taking front() is
      // possible because empty lists were dealt with above.
      if (site && verdict.kind == CheckKind::Growth) {
        message = "growth " + std::to_string(failures.front()->figure) + " bytes, limit " +
                  std::to_string(failures.front()->limit) + " bytes";
      } else if (site && verdict.kind == CheckKind::Budget && !verdict.resource.empty()) {
        // The summary is made from a copy carrying this page's figure and limit, so the shared
        // verdict stays as it is for the next suites.
        Verdict own = verdict;
        own.figure = failures.front()->figure;
        own.limit = failures.front()->limit;
        message = VerdictSummary(own, "English", false);
      } else if (site && verdict.kind == CheckKind::Budget) {
        // The figure is the page's own, but the limit is taken from the verdict.
        message = "total size " + std::to_string(failures.front()->figure) + " bytes, limit " +
                  std::to_string(verdict.limit) + " bytes";
      } else if (site) {
        Verdict own = verdict;
        // The figure becomes this page's number of failures: if the site has 9 and this page 2,
        // the message is built with 2.
        own.figure = failures.size();
        message = VerdictSummary(own, "English", false);
      } else {
        message = VerdictSummary(verdict, "English", false);
      }
      out << ">\n      <failure type=\"" << CheckKey(verdict.kind) << "\" message=\""
          << Xml(message) << "\">";
      for (std::size_t i = 0; i < failures.size(); ++i) {
        out << (i ? "\n" : "") << Xml(FailureLine(*failures[i], verdict));
      }
      out << "</failure>\n    </testcase>\n";
    }
    out << "  </testsuite>\n";
  }
  out << "</testsuites>\n";
}

class Junit final : public ReportWriter {
 public:
  void WriteDocument(const DocumentReport& model, std::ostream& out) const override {
    Suite suite;
    // The single suite is named after the first entry, or has an empty name when there are none.
    suite.name = model.entries.empty() ? "" : model.entries.front().entry;
    for (const Verdict& verdict : model.verdicts) {
      // A slot is added for a passed verdict too; skipping it would shift later failures to the
      // wrong check.
      std::vector<const CheckFailure*>& failures = suite.failures.emplace_back();
      for (const CheckFailure& f : verdict.failures) failures.push_back(&f);
    }
    WriteSuites({suite}, model.verdicts, false, out);
  }

  void WriteSite(const SiteReport& model, std::ostream& out) const override {
    // The pages are found by path only for failures to hang on them.
    const bool anyFailure = std::any_of(model.verdicts.begin(), model.verdicts.end(),
                                        [](const Verdict& v) { return !v.failures.empty(); });
    std::map<std::string, std::size_t> byPage;
    std::vector<Suite> suites;
    suites.reserve(model.pages.size());
    for (const site::SitePage& page : model.pages) {
      // The index is taken before push_back, so it is that of the suite about to be added. If two
      // pages show the same name, emplace keeps the first and failures go there.
      if (anyFailure) byPage.emplace(page.document->shown, suites.size());
      suites.push_back({page.document->shown, {}});
      suites.back().failures.resize(model.verdicts.size());
    }
    for (std::size_t v = 0; v < model.verdicts.size(); ++v) {
      for (const CheckFailure& f : model.verdicts[v].failures) {
        const auto page = byPage.find(f.page);
        // A failure is matched by the page's exact shown name; one that matches no page appears in
        // no suite.
        if (page != byPage.end()) suites[page->second].failures[v].push_back(&f);
      }
    }
    WriteSuites(suites, model.verdicts, true, out);
  }
};

}  // namespace

const ReportWriter& JunitWriter() {
  static const Junit writer;
  return writer;
}

}  // namespace pagetally::report
