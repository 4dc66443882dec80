// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "refs/HtmlReferences.h"
#include "refs/PageAddress.h"
#include "refs/PhpSource.h"
#include "refs/TextPositions.h"
#include "scan/ReferenceScanner.h"

namespace pagetally::refs {

// Turns the references that the readers find in one file into the scan's: each address
// resolved as a URL against the file's place in the site (or its <base href>), then
// written as a path from the file's own folder, with its line and column where the sink
// wants them.
class ReferenceEmitter {
 public:
  // `folder`: the file's own, which the scan's entries continue from; `addressFolder`:
  // the one its addresses are relative to; `php`: the file is a PHP source; `links`: its
  // links are wanted, else they are dropped unresolved. The folders and the sink must
  // outlive the emitter.
  ReferenceEmitter(std::string_view bytes, const SitePath& folder, const SitePath& addressFolder,
                   const SitePath& root, scan::ReferenceSink& sink, bool php, bool links = true);

  void Address(RuleReference reference);
  // PHP looks for a relative path first from the folder of the script that runs, the
  // including page's; the path is one on disk, taken as it stands.
  void Include(PhpInclude include);

 private:
  // What an address comes to, the same for every reference that writes it until the base
  // changes.
  struct Outcome {
    enum class Kind { Nothing, External, Local } kind = Kind::Nothing;
    std::string text;
    bool rewritten = false;  // text is not the address as written
  };
  Outcome Resolve(std::string_view address) const;
  // The outcome of `address`, from the file's earlier references where one wrote it too.
  const Outcome& Remembered(const std::string& address);
  void Send(scan::Reference& out, std::string_view text, std::size_t offset);

  std::string_view bytes_;
  const SitePath& folder_;
  const SitePath& addressFolder_;
  const SitePath& root_;
  AddressBase base_;
  bool ownBase_ = true;  // no <base href> has moved base_ from the address folder
  bool samePlace_;       // the file's addresses are relative to its own folder
  scan::ReferenceSink& sink_;
  bool php_;
  bool links_;
  std::optional<TextPositions> positions_;  // made when the sink first wants one
  // Pages that repeat their addresses (a picture on every row of a table) resolve each
  // once; a file's first references are resolved one by one, as most files hold few.
  std::size_t references_ = 0;
  std::unordered_map<std::string, Outcome> remembered_;
  std::size_t rememberedBytes_ = 0;
  Outcome scratch_;
};

}  // namespace pagetally::refs
