// SPDX-License-Identifier: MIT
#include "report/Findings.h"

#include "report/Checks.h"

namespace pagetally::report {
namespace {

// Turns reports into findings with English messages and hands them to a visitor one at a time.
// Absent and audit findings are read from the entries, so they are visited even when no check
// asked for them; the verdict, looked up here, only decides whether they fail the run, and a
// missing verdict counts as not failing. Budget and growth findings come from the failures listed
// in the verdicts and follow the others. A site gets no audit findings of its own. FindingRules
// holds the fixed description of each kind.
bool Fails(const std::vector<Verdict>& verdicts, CheckKind kind) {
  const Verdict* verdict = VerdictOf(verdicts, kind);
  return verdict != nullptr && verdict->failed;
}

std::string Quoted(const std::string& name) {
  return "'" + name + "'";
}

std::string AbsentMessage(const CheckFailure& where) {
  return Quoted(where.entry) + (where.detail == "absent" ? " is absent" : " is " + where.detail);
}

std::string BudgetMessage(const Verdict& budget, std::uint64_t total, const std::string& page) {
  std::string message = Quoted(page) + " weighs " + std::to_string(total) + " bytes";
  if (budget.column != transfer::SizeColumn::Raw) {
    message += " (" + std::string(transfer::SizeColumnKey(budget.column)) + ")";
  }
  // The limit is the verdict's, one for all pages, whereas ResourceMessage takes it from the
  // failure, where it can differ by page. A result is "'index.html' weighs 721 bytes, over the
  // budget of 720 bytes".
  return message + ", over the budget of " + std::to_string(budget.limit) + " bytes";
}

// A limit of a budget file: "'index.html' pulls in 130000 bytes of script, over its
// budget of 131072 bytes".
std::string ResourceMessage(const Verdict& budget, const CheckFailure& failure,
                            const std::string& page) {
  // The resource "total" has its own wording, as "of total" would not read as a sentence: "pulls
  // in 900 bytes in all", but "900 bytes of script".
  const std::string what = budget.resource == "total" ? "in all" : "of " + budget.resource;
  // Returns before the column is named, since a number of files is the same in every encoding.
  if (budget.counts) {
    return Quoted(page) + " pulls in " + std::to_string(failure.figure) + " files " + what +
           ", over its budget of " + std::to_string(failure.limit);
  }
  std::string message =
      Quoted(page) + " pulls in " + std::to_string(failure.figure) + " bytes " + what;
  if (budget.column != transfer::SizeColumn::Raw) {
    message += " (" + std::string(transfer::SizeColumnKey(budget.column)) + ")";
  }
  return message + ", over its budget of " + std::to_string(failure.limit) + " bytes";
}

// Findings here are marked as failing the run without a look at verdict.failed, so a budget or
// growth verdict must list failures only when it has failed.
void VisitBudget(const std::vector<Verdict>& verdicts, const FindingVisitor& visit) {
  for (const Verdict& budget : verdicts) {
    if (budget.kind == CheckKind::Growth) {
      for (const CheckFailure& failure : budget.failures) {
        Finding finding;
        finding.kind = CheckKind::Growth;
        finding.failsRun = true;
        finding.where = failure;
        // A failure without a page is named by its entry, here and for budgets below.
        finding.message = Quoted(failure.page.empty() ? failure.entry : failure.page) +
                          " grew by " + std::to_string(failure.figure) +
                          " bytes since the baseline, past the limit of " +
                          std::to_string(failure.limit) + " bytes";
        visit(finding);
      }
    }
    // Growth verdicts, already handled above, are passed over here, as are absent and audit
    // verdicts, whose findings come from the entries.
    if (budget.kind != CheckKind::Budget) continue;
    for (const CheckFailure& failure : budget.failures) {
      Finding finding;
      finding.kind = CheckKind::Budget;
      finding.failsRun = true;
      finding.where = failure;
      const std::string page = failure.page.empty() ? failure.entry : failure.page;
      finding.message = budget.resource.empty() ? BudgetMessage(budget, failure.figure, page)
                                                : ResourceMessage(budget, failure, page);
      visit(finding);
    }
  }
}

}  // namespace

void VisitDocumentFindings(const DocumentReport& report, const FindingVisitor& visit) {
  const bool absentFails = Fails(report.verdicts, CheckKind::Absent);
  const bool auditFails = Fails(report.verdicts, CheckKind::Audit);
  // One Finding is reused for both loops, so every field has to be set again before each visit, or
  // the value of an earlier entry would go out with the new one.
  Finding finding;
  for (const ReportEntry& entry : report.entries) {
    if (entry.state != scan::EntryState::Absent && entry.state != scan::EntryState::Unusable) {
      continue;
    }
    finding.kind = CheckKind::Absent;
    finding.failsRun = absentFails;
    finding.where = EntryFailure(report, entry);
    // Must be set before AbsentMessage is called, because the message ends with this detail.
    finding.where.detail = StateDetail(entry.state, entry.reason);
    finding.message = AbsentMessage(finding.where);
    visit(finding);
  }
  // A second pass over the same entries, so that all absent findings reach the visitor before the
  // first audit finding.
  for (const ReportEntry& entry : report.entries) {
    // `audit` has no value where the audit did not run. An audit with twins but no findings is not
    // empty, so it is still reported.
    if (!entry.audit || entry.audit->empty()) continue;
    finding.kind = CheckKind::Audit;
    finding.failsRun = auditFails;
    finding.where = EntryFailure(report, entry);
    finding.where.detail = AuditDetail(*entry.audit);
    finding.message =
        Quoted(entry.entry) + " works only where names are forgiven: " + finding.where.detail;
    visit(finding);
  }
  VisitBudget(report.verdicts, visit);
}

void VisitSiteFindings(const SiteReport& report, const FindingVisitor& visit) {
  const bool absentFails = Fails(report.verdicts, CheckKind::Absent);
  Finding finding;
  for (const site::SitePage& page : report.pages) {
    for (const site::SiteAbsentEntry& entry : page.absentEntries) {
      finding.kind = CheckKind::Absent;
      finding.failsRun = absentFails;
      // The detail is not set here as it is for a document, so AbsentMessage relies on
      // SiteEntryFailure to have filled it.
      finding.where = SiteEntryFailure(report, page, entry);
      finding.message = AbsentMessage(finding.where);
      // When the reference stands in another file than the page, such as a style sheet, the page
      // is added: "'x.png' is absent (page 'index.html')".
      if (finding.where.file != finding.where.page) {
        finding.message += " (page " + Quoted(finding.where.page) + ")";
      }
      visit(finding);
    }
  }
  VisitBudget(report.verdicts, visit);
}

const std::vector<FindingRule>& FindingRules() {
  // Built on the first call and kept until the program ends, so callers may hold the returned
  // reference. Each kind that the visitors above put in a Finding has one row; a new kind needs a
  // row as well.
  static const std::vector<FindingRule> rules = {
      {CheckKind::Absent, "AbsentFile", "A referenced local file is absent or cannot be used",
       "The reference names a local file that is not on disk, or names a directory, a device, "
       "a hidden file, a pattern or a file that cannot be read. Put the file in place or "
       "correct the reference; --fail-on absent makes such entries fail the run."},
      {CheckKind::Audit, "ForgivingName", "A name that works only where the volume forgives it",
       "The reference finds its file only by ignoring letter case, through \"\\\" separators, "
       "by dropping trailing dots or blanks, or as 8-bit bytes read in a legacy code page; a "
       "server that compares names byte for byte will not find it. Write it as the finding "
       "says; --fail-on audit makes such names fail the run."},
      {CheckKind::Budget, "OverBudget", "A page heavier than its budget",
       "The page and the local files that it pulls in weigh more than the budget of --budget "
       "or of the budget file of --budgets, in the column of --budget-on. Make the files "
       "smaller, pull in fewer, or raise the budget."},
      {CheckKind::Growth, "Growth", "A page grown past --max-growth since the baseline",
       "The page and the files that it pulls in weigh more than in the earlier report of "
       "--baseline, by more than --max-growth allows. Find the files that grew in the "
       "report's comparison with the baseline."},
  };
  return rules;
}

}  // namespace pagetally::report
