// SPDX-License-Identifier: MIT
#include <ostream>
#include <string>

#include "report/ByteText.h"
#include "report/FailureReasons.h"
#include "report/Findings.h"
#include "report/ReportWriters.h"

namespace pagetally::report {
namespace {

// A workflow command's message: "%", CR and LF would end or change the command. Odd
// bytes and other control characters are shown as "\xHH".
std::string CommandData(std::string_view bytes) {
  std::string data;
  for (const char c : VisibleText(bytes)) {
    if (c == '%') {
      data += "%25";
    } else {
      data += c;
    }
  }
  return data;
}

// A property value: as a message, and "," and ":" too, which end a property.
std::string CommandProperty(std::string_view bytes) {
  std::string property;
  for (const char c : CommandData(bytes)) {
    if (c == ',') {
      property += "%2C";
    } else if (c == ':') {
      property += "%3A";
    } else {
      property += c;
    }
  }
  return property;
}

// The runner places an annotation by the file's path from the working folder (the
// checkout), so the folder as the command line named it goes before the path.
void WriteCommand(const Finding& f, const std::string& givenFolder, std::ostream& out) {
  out << "::" << (f.failsRun ? "error" : "warning")
      << " file=" << CommandProperty(givenFolder + f.where.file);
  if (f.where.line > 0) out << ",line=" << f.where.line;
  if (f.where.line > 0 && f.where.column > 0) out << ",col=" << f.where.column;
  out << ",title=" << CheckKey(f.kind) << "::" << CommandData(f.message) << '\n';
}

void WriteVerdictLines(const std::vector<Verdict>& verdicts, bool site, std::ostream& out) {
  for (const Verdict& v : verdicts) {
    out << "pagetally-report: " << VerdictName(v) << ' ' << (v.failed ? "failed" : "passed") << ": "
        << VerdictSummary(v, "English", site) << '\n';
  }
}

class Github final : public ReportWriter {
 public:
  void WriteDocument(const DocumentReport& model, std::ostream& out) const override {
    VisitDocumentFindings(model,
                          [&](const Finding& f) { WriteCommand(f, model.givenFolder, out); });
    WriteVerdictLines(model.verdicts, false, out);
  }
  void WriteSite(const SiteReport& model, std::ostream& out) const override {
    VisitSiteFindings(model, [&](const Finding& f) { WriteCommand(f, model.givenFolder, out); });
    WriteVerdictLines(model.verdicts, true, out);
  }
};

}  // namespace

const ReportWriter& GithubWriter() {
  static const Github writer;
  return writer;
}

}  // namespace pagetally::report
