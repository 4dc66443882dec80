// SPDX-License-Identifier: MIT
#include "refs/ReferenceEmitter.h"

#include <utility>
#include <vector>

#include "platform/fs/NameFolding.h"

namespace pagetally::refs {
namespace {

// A file remembers its addresses' outcomes from this many references on, in up to this
// many bytes.
constexpr std::size_t kRememberAfter = 64;
constexpr std::size_t kRememberedBytes = std::size_t{1} << 20;

bool HoldsNothingComputed(std::string_view text) {
  return text.find('\0') == std::string_view::npos &&
         text.find("\xEF\xBF\xBD") == std::string_view::npos;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

// Whether `address` resolves, from the folder it is relative to, to itself: a relative
// path of plain segments, nothing in it that the URL rules change (a scheme, a query or a
// fragment, an escape, "\", a blank or a control, a "." or ".." segment). Most addresses
// of real pages are such ("logo.gif", "img/a.gif", "news.html").
bool IsPlainPath(std::string_view address) {
  if (address.empty() || address.front() == '/') return false;
  std::size_t segment = 0;
  for (std::size_t i = 0; i <= address.size(); ++i) {
    if (i == address.size() || address[i] == '/') {
      const std::string_view piece = address.substr(segment, i - segment);
      if (piece == "." || piece == "..") return false;
      segment = i + 1;
      continue;
    }
    const auto c = static_cast<unsigned char>(address[i]);
    if (c <= 0x20 || c == '%' || c == '\\' || c == '?' || c == '#' || c == ':') return false;
  }
  return true;
}

// What a plain path from the root ("/css/site.css" without the "/", IsPlainPath) comes to
// from `folder`: RelativePath of its resolved segments, the root's and then its own, told
// without building them. Stylesheets and scripts of whole sites are often named so.
std::string FromRoot(std::string_view plain, const SitePath& root, const SitePath& folder) {
  std::vector<std::string_view> target(root.begin(), root.end());
  for (std::size_t at = 0;;) {
    const std::size_t slash = plain.find('/', at);
    target.push_back(plain.substr(at, slash == std::string_view::npos ? slash : slash - at));
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  std::size_t common = 0;
  // The target's last segment is its name, never a folder to share.
  while (common < folder.size() && common + 1 < target.size() && target[common] == folder[common]) {
    ++common;
  }
  std::string path;
  for (std::size_t i = common; i < folder.size(); ++i) path += "../";
  for (std::size_t i = common; i < target.size(); ++i) {
    path += target[i];
    if (i + 1 < target.size()) path += '/';
  }
  return path;
}

}  // namespace

ReferenceEmitter::ReferenceEmitter(std::string_view bytes, const SitePath& folder,
                                   const SitePath& addressFolder, const SitePath& root,
                                   scan::ReferenceSink& sink, bool php, bool links)
    : bytes_(bytes),
      folder_(folder),
      addressFolder_(addressFolder),
      root_(root),
      base_{false, addressFolder, root},
      samePlace_(folder == addressFolder),
      sink_(sink),
      php_(php),
      links_(links) {}

ReferenceEmitter::Outcome ReferenceEmitter::Resolve(std::string_view address) const {
  Outcome outcome;
  // From the file's own folder, with no <base>, a plain path is the path itself.
  if (ownBase_ && samePlace_ && IsPlainPath(address)) {
    outcome.kind = Outcome::Kind::Local;
    outcome.text = address;
  } else if (ownBase_ && address.starts_with('/') && IsPlainPath(address.substr(1))) {
    outcome.kind = Outcome::Kind::Local;
    outcome.text = FromRoot(address.substr(1), root_, folder_);
  } else {
    const PageAddress resolved = ResolveAddress(address, base_);
    if (resolved.kind == PageAddress::Kind::None) return outcome;
    if (resolved.kind == PageAddress::Kind::External) {
      outcome.kind = Outcome::Kind::External;
      outcome.text = Trimmed(address);
    } else {
      outcome.kind = Outcome::Kind::Local;
      outcome.text = RelativePath(resolved.path, folder_);
    }
  }
  outcome.rewritten = outcome.text != address;
  // In a PHP source, code that writes part of an address leaves it naming no file.
  if (outcome.kind == Outcome::Kind::Local && php_ && !HoldsNothingComputed(outcome.text)) {
    outcome.kind = Outcome::Kind::Nothing;
  }
  return outcome;
}

const ReferenceEmitter::Outcome& ReferenceEmitter::Remembered(const std::string& address) {
  if (++references_ <= kRememberAfter) return scratch_ = Resolve(address);
  if (const auto known = remembered_.find(address); known != remembered_.end()) {
    return known->second;
  }
  Outcome outcome = Resolve(address);
  // The texts, and the table's node that holds them.
  const std::size_t cost = address.size() + outcome.text.size() + sizeof(std::string) +
                           sizeof(Outcome) + 4 * sizeof(void*);
  if (cost > kRememberedBytes - rememberedBytes_) return scratch_ = std::move(outcome);
  rememberedBytes_ += cost;
  return remembered_.emplace(address, std::move(outcome)).first->second;
}

void ReferenceEmitter::Address(RuleReference reference) {
  if (reference.use == ReferenceUse::Base) {
    base_ = BaseOf(reference.address, {false, addressFolder_, root_});
    ownBase_ = false;
    remembered_.clear();  // what they resolved to held for the old base
    rememberedBytes_ = 0;
    return;
  }
  if (reference.use == ReferenceUse::Link && !links_) return;
  const Outcome& outcome = Remembered(reference.address);
  if (outcome.kind == Outcome::Kind::Nothing) return;
  scan::Reference out;
  out.rule = reference.rule;
  out.link = reference.use == ReferenceUse::Link;
  out.external = outcome.kind == Outcome::Kind::External;
  if (!out.external && outcome.rewritten) out.written = reference.address;
  Send(out, outcome.text, reference.offset);
}

void ReferenceEmitter::Include(PhpInclude include) {
  scan::Reference out;
  out.rule = include.rule;
  std::string path = include.path;
  if (path.starts_with('/')) {
    out.external = true;  // a path on the server, not in the site
  } else if (addressFolder_ != folder_) {
    // The way from the file's folder to the page's, through the folders they share.
    std::size_t common = 0;
    while (common < folder_.size() && common < addressFolder_.size() &&
           folder_[common] == addressFolder_[common]) {
      ++common;
    }
    std::string way;
    for (std::size_t i = common; i < folder_.size(); ++i) way += "../";
    for (std::size_t i = common; i < addressFolder_.size(); ++i) way += addressFolder_[i] + "/";
    path = way + path;
    out.written = include.path;
  }
  Send(out, path, include.offset);
}

void ReferenceEmitter::Send(scan::Reference& out, std::string_view text, std::size_t offset) {
  if (text.size() > scan::kMaxReferenceLength) return;
  out.text = text;
  if (sink_.WantsLineNumbers()) {
    // Telling the page's UTF-8 from an 8-bit one costs a pass, which only positions need.
    if (!positions_) positions_.emplace(bytes_, fs::IsValidUtf8(bytes_));
    const TextPosition at = positions_->At(offset);
    out.line = at.line;
    out.column = at.column;
  }
  sink_.OnReference(out);
}

}  // namespace pagetally::refs
