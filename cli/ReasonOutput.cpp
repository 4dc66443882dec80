// SPDX-License-Identifier: MIT
#include "cli/ReasonOutput.h"

#include <ostream>
#include <string>

#include "cli/TerminalEscaper.h"
#include "report/FailureReasons.h"

namespace pagetally::cli {

void WriteFailureReasons(const std::vector<report::Verdict>& verdicts, std::string_view lang,
                         bool site, std::ostream& err) {
  const std::string reasons = report::FailureReasons(verdicts, lang, site, "pagetally-report: ");
  TerminalEscaper escaper;
  std::string safe;
  // One escaper takes the whole text byte by byte, so Finish has to follow the last byte. The cast
  // keeps bytes above 0x7F from being passed as negative numbers where char is signed.
  for (const char byte : reasons) escaper.Put(static_cast<unsigned char>(byte), safe);
  escaper.Finish(safe);
  err << safe;
}

}  // namespace pagetally::cli
