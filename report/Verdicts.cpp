// SPDX-License-Identifier: MIT
#include "report/Verdicts.h"

#include <algorithm>

namespace pagetally::report {

// Turns check kinds into fixed keys, builds verdict names on those keys, and searches lists of
// verdicts.
std::string_view CheckKey(CheckKind kind) {
  switch (kind) {
    case CheckKind::Budget:
      return "budget";
    case CheckKind::Absent:
      return "absent";
    case CheckKind::Audit:
      return "audit";
    case CheckKind::Growth:
      return "growth";
  }
  // Reached only by a value outside the enumerators; without a default, compilers can warn of an
  // unhandled kind.
  return "";
}

std::string VerdictName(const Verdict& verdict) {
  std::string name(CheckKey(verdict.kind));
  if (!verdict.resource.empty()) name += " " + verdict.resource + (verdict.counts ? " count" : "");
  return name;
}

// An empty list gives false.
bool AnyFailed(const std::vector<Verdict>& verdicts) {
  return std::any_of(verdicts.begin(), verdicts.end(), [](const Verdict& v) { return v.failed; });
}

// Returns the first match in list order, as a pointer into the caller's vector that lasts only
// until its elements move or go.
const Verdict* VerdictOf(const std::vector<Verdict>& verdicts, CheckKind kind) {
  for (const Verdict& verdict : verdicts) {
    if (verdict.kind == kind) return &verdict;
  }
  return nullptr;
}

}  // namespace pagetally::report
