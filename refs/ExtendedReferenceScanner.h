// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "refs/PageAddress.h"
#include "scan/MemoryBudget.h"
#include "scan/ReferenceScanner.h"

namespace pagetally::refs {

// Files larger than this are measured, not read: the extended rules hold a file whole,
// and no page, stylesheet or script of a site comes near it.
inline constexpr std::size_t kExtendedReadLimit = std::size_t{64} << 20;

// The reference scanner of --refs extended, which reads files as a browser (and, for PHP
// sources, the server) does. Only what a browser parses is read: pages by the HTML
// tokenizer, PHP sources for their includes and for the page around their code,
// stylesheets by the CSS tokenizer, scripts for their static imports; which a file is, the
// rule that found it tells, and for the document its name. Pictures, media, fonts and
// everything else are measured only, as is any file whose first bytes hold a NUL.
//
// Each address is resolved as a URL against the file's place in the site (or the page's
// <base href>): what lies off this disk is reported external, a root-relative "/x" is
// taken from the site root, and every other reference reaches the scan as a path relative
// to the file's own folder, with the address as written beside it. Links (<a href>,
// <area href>) are reported as links, which nothing weighs.
class ExtendedReferenceScanner final : public scan::ReferenceScanner {
 public:
  // The folder of the next scans' document and the site root that addresses from "/"
  // start at, both as segments from one place: the site root itself, or where the root is
  // only the document's own folder, the drive's root, so that ".." may still climb above
  // it. Both are that place until this is called.
  void SetDocumentFolder(SitePath folder, SitePath root) {
    documentFolder_ = std::move(folder);
    root_ = std::move(root);
  }

  // Whether the next scans report links; without them a page's links are not resolved.
  void KeepLinks(bool keep) { links_ = keep; }

  // From now on a large file's bytes, and what reading them takes besides, are held in
  // `memory` with the rest of a run's while the file is read (null: in none). Where they
  // are not free, Scan throws scan::OverBudget with the bytes that the reading needs; its
  // caller takes them, waiting with nothing held, and scans again with them `prepaid`:
  // readings of at most that many bytes then take nothing more.
  void ShareMemory(scan::MemoryBudget* memory, std::uint64_t prepaid = 0) {
    memory_ = memory;
    prepaid_ = prepaid;
  }
  using scan::ReferenceScanner::Scan;
  bool Scan(fs::InputFile& file, const scan::ScannedFile& scanned,
            scan::ReferenceSink& sink) override;
  // A file is read by the rules of its kind and relative to its folder.
  std::uint64_t ReadingKey(const scan::ScannedFile& scanned) const override;
  // What PHP includes is part of the including page, whose addresses it shares.
  bool IsIncluded(const scan::ScannedFile& scanned) const override;

  // The bytes of the last document (the file that no rule found) that this scanner read
  // whole, and the identity that its file had before and after the read: what another
  // reading of the same document may take instead of reading it again. Null when the
  // document was not read whole, or changed meanwhile. Valid until the next Scan of a
  // document or ForgetDocument; a large document's bytes stay in the run's memory until
  // then.
  struct ReadDocument {
    std::string_view bytes;
    fs::FileIdentity identity;
  };
  std::optional<ReadDocument> LastDocument() const;
  // Forgets the last document's bytes, giving back the memory of a large one.
  void ForgetDocument();

 private:
  SitePath documentFolder_;
  SitePath root_;
  bool links_ = true;
  std::string bytes_;  // the file being read
  std::string documentBytes_;
  mutable std::vector<std::string_view> pieces_;      // ReadingKey's folders
  std::optional<fs::FileIdentity> documentIdentity_;  // while documentBytes_ tell it
  scan::MemoryBudget::Hold documentHeld_;             // what documentBytes_ hold of memory_
  scan::MemoryBudget* memory_ = nullptr;
  std::uint64_t prepaid_ = 0;
};

}  // namespace pagetally::refs
