#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "scan/DocumentScan.h"
#include "scan/ReferenceScanner.h"

namespace pagetally::refs {

// Files larger than this are read by the classic rules only: the extended ones need a
// file whole in memory, and no page or stylesheet comes near it.
inline constexpr std::size_t kExtendedReadLimit = std::size_t{64} << 20;

// The reference scanner of --refs extended: every file is read by the classic rules as
// always; pages (by their extension: html, htm, xhtml, shtml, php, asp, aspx, jsp) are
// also read by an HTML parser for today's forms, stylesheets (css) for url() and @import,
// and scripts (js, mjs) for plain relative imports. Only local addresses are reported, cut
// to their path (LocalAddress).
//
// It also records, for each candidate entry, the rule that found it first, which is the
// one whose candidate the work list stored. For that it reads the scan it serves: the
// name of the file being read and the folder part that makes its references entries.
class ExtendedReferenceScanner final : public scan::ReferenceScanner {
 public:
  explicit ExtendedReferenceScanner(scan::ReferenceScanner& classic) : classic_(classic) {}

  // The scan whose files this scanner reads; call before its ScanSize, and Reset between
  // scans.
  void Attach(const scan::ScanFields& fields) { fields_ = &fields; }
  void Reset() { rules_.clear(); }

  bool Scan(fs::InputFile& file, scan::ReferenceSink& sink) override;

  // The rule that found `entry`, which must be a later entry than the first (the
  // document, which no rule found).
  std::string_view RuleOf(const std::string& entry) const;

 private:
  void Record(std::string_view reference, std::string_view rule);

  scan::ReferenceScanner& classic_;
  const scan::ScanFields* fields_ = nullptr;
  std::unordered_map<std::string, std::string_view> rules_;
};

}  // namespace pagetally::refs
