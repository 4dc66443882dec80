// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>

#include "report/DocumentReport.h"
#include "report/ReportFormat.h"
#include "report/SiteReport.h"

namespace pagetally::report {

// Writes a document's or a site's report in one format. The writers read the report
// models alone; each format is one writer.
class ReportWriter {
 public:
  virtual ~ReportWriter() = default;
  virtual void WriteDocument(const DocumentReport& report, std::ostream& out) const = 0;
  virtual void WriteSite(const SiteReport& report, std::ostream& out) const = 0;
};

// The writer of `format`.
const ReportWriter& WriterFor(ReportFormat format);

}  // namespace pagetally::report
