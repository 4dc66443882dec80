// SPDX-License-Identifier: MIT
#include <ostream>
#include <string>

#include "report/Findings.h"
#include "report/JsonMembers.h"
#include "report/ReportWriters.h"
#include "report/VerdictJson.h"

namespace pagetally::report {
namespace {

// A path as a URI reference: unreserved characters and "/" as they are, every other byte
// (8-bit ones included, so the exact name survives) as %XX.
std::string UriPath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                       byte == '~' || byte == '/';
    if (plain) {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    }
  }
  return uri;
}

std::size_t RuleIndex(CheckKind kind) {
  const std::vector<FindingRule>& rules = FindingRules();
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (rules[i].kind == kind) return i;
  }
  return 0;
}

void WriteRules(std::ostream& out) {
  out << "\"rules\": ";
  WriteJsonList(out, FindingRules(), 8, [&out](const FindingRule& rule) {
    out << "{\"id\": \"" << CheckKey(rule.kind) << "\", \"name\": \"" << rule.name
        << "\", \"shortDescription\": {\"text\": " << JsonQuoted(rule.summary)
        << "}, \"help\": {\"text\": " << JsonQuoted(rule.help)
        << "}, \"defaultConfiguration\": {\"level\": \"error\"}}";
  });
}

void WriteResult(const Finding& finding, std::ostream& out) {
  out << "{\"ruleId\": \"" << CheckKey(finding.kind)
      << "\", \"ruleIndex\": " << RuleIndex(finding.kind) << ", \"level\": \""
      << (finding.failsRun ? "error" : "warning")
      << "\", \"message\": {\"text\": " << JsonQuoted(finding.message)
      << "}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": "
      << JsonQuoted(UriPath(finding.where.file)) << ", \"uriBaseId\": \"SITEROOT\"}";
  if (finding.where.line > 0) {
    out << ", \"region\": {\"startLine\": " << finding.where.line;
    if (finding.where.column > 0) out << ", \"startColumn\": " << finding.where.column;
    out << '}';
  }
  out << "}}]}";
}

// `visitFindings` visits the results in turn, each written as it comes.
template <class VisitFindings>
void WriteLog(const VisitFindings& visitFindings, const std::vector<Verdict>& verdicts,
              const std::string& folder, std::ostream& out) {
  out << "{\n  \"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\",\n"
         "  \"version\": \"2.1.0\",\n  \"runs\": [{\n"
         "    \"tool\": {\"driver\": {\"name\": \"pagetally-report\", ";
  WriteRules(out);
  out << "}},\n";
  if (folder.starts_with('/')) {
    out << "    \"originalUriBaseIds\": {\"SITEROOT\": {\"uri\": "
        << JsonQuoted("file://" + UriPath(folder.ends_with('/') ? folder : folder + "/"))
        << "}},\n";
  }
  out << "    \"results\": ";
  JsonList results(out, 6);
  visitFindings([&](const Finding& finding) {
    results.Next();
    WriteResult(finding, out);
  });
  results.End();
  // The verdicts of the checks asked for, with the members that the JSON report gives them;
  // their failures are the results above.
  out << ",\n    \"properties\": {\"checks\": ";
  WriteJsonList(out, verdicts, 6, [&out](const Verdict& verdict) {
    out << '{';
    JsonMembers members(out);
    WriteVerdictMembers(verdict, members);
    out << '}';
  });
  out << "}\n  }]\n}\n";
}

class Sarif final : public ReportWriter {
 public:
  void WriteDocument(const DocumentReport& model, std::ostream& out) const override {
    WriteLog([&](const FindingVisitor& visit) { VisitDocumentFindings(model, visit); },
             model.verdicts, model.folder, out);
  }
  void WriteSite(const SiteReport& model, std::ostream& out) const override {
    WriteLog([&](const FindingVisitor& visit) { VisitSiteFindings(model, visit); }, model.verdicts,
             model.folder, out);
  }
};

}  // namespace

const ReportWriter& SarifWriter() {
  static const Sarif writer;
  return writer;
}

}  // namespace pagetally::report
