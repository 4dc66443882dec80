// SPDX-License-Identifier: MIT
// The portability audit on entries whose on-disk paths are given, as any name resolver
// could have found them: each finding alone and together, the spelling to write instead,
// and case twins on disk.
#include "report/PortabilityAudit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempTree.h"

namespace pagetally::report {
namespace {

using Findings = std::vector<std::string>;

struct AuditCase {
  const char* entry;
  const char* reference;  // the tail of the entry that its referrer wrote
  const char* path;       // where it resolved to, from the document's directory
  Findings findings;
  const char* write;
  std::vector<std::string> twins;
};

TEST(PortabilityAuditTest, FindingsAndTheSpellingToWrite) {
  testsupport::TempTree tree;
  tree.WriteFile("site/img/logo.gif");
  tree.WriteFile("site/sub/logo.gif");
  tree.WriteFile("site/f\xc3\xb8rs\xc3\xb8k/a.gif");
  tree.WriteFile("site/T.gif");
  tree.WriteFile("site/t.gif");
  tree.WriteFile("site/Twins/a.gif");
  tree.WriteFile("site/twins/b.gif");
  const auto fileSystem = testsupport::MakeFileSystem(tree, "site");

  const AuditCase cases[] = {
      {"img/logo.gif", "img/logo.gif", "img/logo.gif", {}, "", {}},
      {"IMG/Logo.GIF", "IMG/Logo.GIF", "img/logo.gif", {"case"}, "img/logo.gif", {}},
      {"img\\logo.gif", "img\\logo.gif", "img/logo.gif", {"backslash"}, "img/logo.gif", {}},
      {"img./logo.gif. ", "img./logo.gif. ", "img/logo.gif", {"trailing-dot"}, "img/logo.gif", {}},
      {"f\xf8rs\xf8k/a.gif",
       "f\xf8rs\xf8k/a.gif",
       "f\xc3\xb8rs\xc3\xb8k/a.gif",
       {"code-page"},
       "f\xc3\xb8rs\xc3\xb8k/a.gif",
       {}},
      {"IMG\\Logo.gif.",
       "IMG\\Logo.gif.",
       "img/logo.gif",
       {"backslash", "case", "trailing-dot"},
       "img/logo.gif",
       {}},
      // Only what the reference spells is judged: "Sub/" came from the referrer's own entry.
      {"Sub/Logo.gif", "Logo.gif", "sub/logo.gif", {"case"}, "logo.gif", {}},
      {"PAGES\\../img/logo.gif", "../img/logo.gif", "img/logo.gif", {}, "", {}},
      // "." and ".." stay as written; a component that ".." takes away is not judged.
      {"../site/./X/../IMG/logo.gif",
       "../site/./X/../IMG/logo.gif",
       "img/logo.gif",
       {"case"},
       "../site/./X/../img/logo.gif",
       {}},
      {"/site/IMG/logo.gif",
       "/site/IMG/logo.gif",
       "img/logo.gif",
       {"case"},
       "/site/img/logo.gif",
       {}},
      // Twins: a file name, and a directory that the path leads through.
      {"t.gif", "t.gif", "t.gif", {}, "", {"T.gif", "t.gif"}},
      {"TWINS/a.gif", "TWINS/a.gif", "Twins/a.gif", {"case"}, "Twins/a.gif", {"Twins", "twins"}},
  };
  DocumentReport model;
  for (const AuditCase& c : cases) {
    ReportEntry e;
    e.index = static_cast<int>(model.entries.size()) + 1;
    e.entry = c.entry;
    e.reference = c.reference;
    e.path = c.path;
    e.state = scan::EntryState::Found;
    model.entries.push_back(e);
  }
  ReportEntry absent;
  absent.entry = absent.reference = "MISSING.gif";
  model.entries.push_back(absent);

  AuditPortability(model, *fileSystem, "C:\\site");
  EXPECT_TRUE(model.audited);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const AuditCase& c = cases[i];
    const ReportEntry& e = model.entries[i];
    ASSERT_TRUE(e.audit) << c.entry;
    Findings findings;
    for (const AuditFinding f : e.audit->findings) findings.emplace_back(FindingKey(f));
    EXPECT_EQ(findings, c.findings) << c.entry;
    EXPECT_EQ(e.audit->write, c.write) << c.entry;
    EXPECT_EQ(e.audit->twins, c.twins) << c.entry;
  }
  ASSERT_TRUE(model.entries.back().audit);
  EXPECT_TRUE(model.entries.back().audit->empty());
}

}  // namespace
}  // namespace pagetally::report
