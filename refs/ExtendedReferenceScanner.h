// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>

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
// to their path (LocalAddress), each with the rule that found it.
class ExtendedReferenceScanner final : public scan::ReferenceScanner {
 public:
  explicit ExtendedReferenceScanner(scan::ReferenceScanner& classic) : classic_(classic) {}

  using scan::ReferenceScanner::Scan;
  bool Scan(fs::InputFile& file, const scan::ScannedFile& scanned,
            scan::ReferenceSink& sink) override;
  // A file is read by the rules of its kind, which its name tells.
  int ReadingKey(const scan::ScannedFile& scanned) const override;

 private:
  scan::ReferenceScanner& classic_;
};

}  // namespace pagetally::refs
