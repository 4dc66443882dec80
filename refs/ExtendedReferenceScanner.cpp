// SPDX-License-Identifier: MIT
#include "refs/ExtendedReferenceScanner.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/fs/NameFolding.h"
#include "refs/HtmlReferences.h"
#include "refs/PhpSource.h"
#include "refs/ReferenceRules.h"
#include "refs/ScriptImports.h"
#include "refs/TextPositions.h"

namespace pagetally::refs {
namespace {

enum class FileKind { Other, Page, Php, Stylesheet, Script };

std::string ExtensionOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.find_last_of("/\\");
  if (dot == std::string_view::npos || (slash != std::string_view::npos && slash > dot)) return {};
  std::string extension;
  for (const char c : name.substr(dot + 1)) {
    extension += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  return extension;
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
  for (const std::string_view w : words) {
    if (word == w) return true;
  }
  return false;
}

FileKind KindByName(std::string_view name) {
  const std::string extension = ExtensionOf(name);
  if (IsOneOf(extension, {"php", "php3", "php4", "php5", "phtml"})) return FileKind::Php;
  if (IsOneOf(extension, {"html", "htm", "xhtml", "shtml", "asp", "aspx", "jsp"})) {
    return FileKind::Page;
  }
  if (extension == "css") return FileKind::Stylesheet;
  if (extension == "js" || extension == "mjs") return FileKind::Script;
  return FileKind::Other;
}

// A folder from the site root: the document's folder, then the way from there (one of the
// scanned file's directory parts).
SitePath FolderFromRoot(const SitePath& documentFolder, std::string_view way) {
  std::string path;
  for (const std::string& segment : documentFolder) path += segment + "/";
  path.append(way);
  return FolderOfPath(path);
}

bool IsPhpInclude(std::string_view rule) {
  return IsOneOf(
      rule, {rule::kPhpInclude, rule::kPhpIncludeOnce, rule::kPhpRequire, rule::kPhpRequireOnce});
}

// What a file is to a browser: the rule that found it says how it is loaded, and where
// that leaves it open (a frame, a <link>), its name.
FileKind KindOf(const scan::ScannedFile& scanned) {
  const std::string_view by = scanned.foundBy;
  if (by.empty()) {  // the document
    const FileKind kind = KindByName(scanned.name);
    return kind == FileKind::Other ? FileKind::Page : kind;
  }
  if (by == rule::kScriptSrc || by == rule::kScriptImport) return FileKind::Script;
  if (by == rule::kCssImport) return FileKind::Stylesheet;
  if (IsPhpInclude(by)) return FileKind::Php;
  if (by == rule::kLinkHref) {
    // A stylesheet, or a preloaded script; icons, fonts and manifests are measured only.
    const FileKind kind = KindByName(scanned.name);
    if (kind == FileKind::Script) return kind;
    return ExtensionOf(scanned.name).empty() || kind == FileKind::Stylesheet ? FileKind::Stylesheet
                                                                             : FileKind::Other;
  }
  if (IsOneOf(by, {rule::kIframeSrc, rule::kFrameSrc, rule::kEmbedSrc, rule::kObjectData})) {
    const FileKind kind = KindByName(scanned.name);
    return kind == FileKind::Page || kind == FileKind::Php ? kind : FileKind::Other;
  }
  return FileKind::Other;
}

// One more value mixed into a reading key (SplitMix64's finaliser), so that the keys of
// different folders meet no more often than two random 64-bit numbers: readings are shared
// by the pages of a whole site, and a key that two readings share gives one the other's
// references.
std::uint64_t Mixed(std::uint64_t key, std::uint64_t value) {
  std::uint64_t z = key ^ (value + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2));
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t WithFolder(std::uint64_t key, const SitePath& folder) {
  key = Mixed(key, folder.size());
  for (const std::string& segment : folder) key = Mixed(key, std::hash<std::string>{}(segment));
  return key;
}

bool HoldsNothingComputed(std::string_view text) {
  return text.find('\0') == std::string_view::npos &&
         text.find("\xEF\xBF\xBD") == std::string_view::npos;
}

// Turns the references of one file into the scan's, with their places.
class Emitter {
 public:
  // `folder`: the file's own, which the scan's entries continue from; `addressFolder`:
  // the one its addresses are relative to.
  Emitter(std::string_view bytes, const SitePath& folder, const SitePath& addressFolder,
          const SitePath& root, scan::ReferenceSink& sink, bool php)
      : folder_(folder),
        addressFolder_(addressFolder),
        root_(root),
        base_{false, addressFolder, root},
        sink_(sink),
        php_(php),
        positions_(bytes, fs::IsValidUtf8(bytes)) {}

  void Address(RuleReference reference) {
    if (reference.use == ReferenceUse::Base) {
      base_ = BaseOf(reference.address, {false, addressFolder_, root_});
      return;
    }
    const PageAddress address = ResolveAddress(reference.address, base_);
    if (address.kind == PageAddress::Kind::None) return;
    scan::Reference out;
    out.rule = reference.rule;
    out.link = reference.use == ReferenceUse::Link;
    std::string text;
    if (address.kind == PageAddress::Kind::External) {
      out.external = true;
      text = Trimmed(reference.address);
    } else {
      text = RelativePath(address.path, folder_);
      // In a PHP source, code that writes part of an address leaves it naming no file.
      if (php_ && !HoldsNothingComputed(text)) return;
      if (text != reference.address) out.written = reference.address;
    }
    Send(out, text, reference.offset);
  }

  // PHP looks for a relative path first from the folder of the script that runs, the
  // including page's; the path is one on disk, taken as it stands.
  void Include(PhpInclude include) {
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

 private:
  static std::string Trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
    return std::string(text);
  }

  void Send(scan::Reference& out, const std::string& text, std::size_t offset) {
    if (text.size() > scan::kMaxReferenceLength) return;
    out.text = text;
    if (sink_.WantsLineNumbers()) {
      const TextPosition at = positions_.At(offset);
      out.line = at.line;
      out.column = at.column;
    }
    sink_.OnReference(out);
  }

  const SitePath& folder_;
  const SitePath& addressFolder_;
  const SitePath& root_;
  AddressBase base_;
  scan::ReferenceSink& sink_;
  bool php_;
  TextPositions positions_;
};

}  // namespace

std::uint64_t ExtendedReferenceScanner::ReadingKey(const scan::ScannedFile& scanned) const {
  const FileKind kind = KindOf(scanned);
  // A file of no kind that is read is only measured, from wherever it is named.
  if (kind == FileKind::Other) return 0;
  // Addresses come out relative to the file's folder and resolve from its address folder
  // and the root, so a file read from other folders (a link to it, another including page)
  // is another reading.
  std::uint64_t key = static_cast<std::uint64_t>(kind);
  key = WithFolder(key, FolderFromRoot(documentFolder_, scanned.folder));
  key = WithFolder(key, FolderFromRoot(documentFolder_, scanned.addressFolder));
  return WithFolder(key, root_);
}

bool ExtendedReferenceScanner::IsIncluded(const scan::ScannedFile& scanned) const {
  return IsPhpInclude(scanned.foundBy);
}

bool ExtendedReferenceScanner::Scan(fs::InputFile& file, const scan::ScannedFile& scanned,
                                    scan::ReferenceSink& sink) {
  const FileKind kind = KindOf(scanned);
  if (kind == FileKind::Other) return true;
  const std::optional<fs::FileIdentity> identity = file.IdentityAtOpen();
  if (identity && identity->size > kExtendedReadLimit) return true;

  std::string bytes;
  std::vector<char> chunk(std::size_t{1} << 16);
  while (bytes.size() <= kExtendedReadLimit) {
    const std::int64_t count = file.Read(chunk.data(), chunk.size());
    if (count < 0) return false;
    if (count == 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(count));
  }
  if (bytes.size() > kExtendedReadLimit) return true;  // it grew past the limit meanwhile
  // Text formats hold no NUL: a file that does is a picture or data of some other kind.
  if (std::memchr(bytes.data(), '\0', std::min<std::size_t>(bytes.size(), 1024))) return true;

  const SitePath folder = FolderFromRoot(documentFolder_, scanned.folder);
  const SitePath addressFolder = FolderFromRoot(documentFolder_, scanned.addressFolder);
  Emitter emitter(bytes, folder, addressFolder, root_, sink, kind == FileKind::Php);
  const auto address = [&](RuleReference reference) { emitter.Address(std::move(reference)); };
  switch (kind) {
    case FileKind::Page:
      HtmlReferences(bytes, address);
      break;
    case FileKind::Php: {
      // The includes and the page's references go in the order they stand in the file.
      std::vector<PhpInclude> includes;
      const std::string page =
          PhpPage(bytes, [&](PhpInclude include) { includes.push_back(std::move(include)); });
      std::size_t next = 0;
      HtmlReferences(page, [&](RuleReference reference) {
        for (; next < includes.size() && includes[next].offset < reference.offset; ++next) {
          emitter.Include(std::move(includes[next]));
        }
        emitter.Address(std::move(reference));
      });
      for (; next < includes.size(); ++next) emitter.Include(std::move(includes[next]));
      break;
    }
    case FileKind::Stylesheet:
      StylesheetReferences(bytes, address);
      break;
    case FileKind::Script:
      ScriptImports(bytes, [&](ScriptImport import) {
        address({std::move(import.specifier), rule::kScriptImport, import.offset + 1});
      });
      break;
    case FileKind::Other:
      break;
  }
  return true;
}

}  // namespace pagetally::refs
