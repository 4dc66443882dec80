// SPDX-License-Identifier: MIT
#include "refs/ExtendedReferenceScanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "refs/HtmlReferences.h"
#include "refs/PhpSource.h"
#include "refs/ReferenceEmitter.h"
#include "refs/ReferenceRules.h"
#include "refs/ScriptImports.h"

namespace pagetally::refs {
namespace {

enum class FileKind { Other, Page, Php, Stylesheet, Script, Svg };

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
  if (extension == "svg") return FileKind::Svg;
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
  if (by == rule::kCssImport || by == rule::kXmlStylesheet) return FileKind::Stylesheet;
  if (IsPhpInclude(by)) return FileKind::Php;
  if (by == rule::kLinkHref) {
    // A stylesheet, or a preloaded script; icons, fonts and manifests are measured only.
    const FileKind kind = KindByName(scanned.name);
    if (kind == FileKind::Script) return kind;
    return ExtensionOf(scanned.name).empty() || kind == FileKind::Stylesheet ? FileKind::Stylesheet
                                                                             : FileKind::Other;
  }
  if (by == rule::kSvgScriptHref) return FileKind::Script;
  // A document in a frame or <object> is read; an SVG that <img> or CSS loads is a
  // picture, which the HTML standard lets load nothing more.
  if (IsOneOf(by, {rule::kIframeSrc, rule::kFrameSrc, rule::kEmbedSrc, rule::kObjectData})) {
    const FileKind kind = KindByName(scanned.name);
    return kind == FileKind::Page || kind == FileKind::Php || kind == FileKind::Svg
               ? kind
               : FileKind::Other;
  }
  if (by == rule::kUseHref) return FileKind::Svg;  // its elements are cloned, <image> and all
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

template <typename Segments>
std::uint64_t WithFolder(std::uint64_t key, const Segments& folder) {
  key = Mixed(key, folder.size());
  for (const std::string_view segment : folder) {
    key = Mixed(key, std::hash<std::string_view>{}(segment));
  }
  return key;
}

// FolderFromRoot's segments as views into its arguments, in `pieces`: a reading's key is
// asked for every entry, and needs no copies of them.
void FolderPiecesFromRoot(const SitePath& documentFolder, std::string_view way,
                          std::vector<std::string_view>& pieces) {
  pieces.clear();
  // The pieces of `path` up to its last separator, and the piece after it where `whole`.
  const auto take = [&pieces](std::string_view path, bool whole) {
    std::size_t at = 0;
    while (at <= path.size()) {
      std::size_t end = path.find_first_of("/\\", at);
      if (end == std::string_view::npos) {
        if (!whole) break;
        end = path.size();
      }
      const std::string_view segment = path.substr(at, end - at);
      if (segment == "..") {
        if (!pieces.empty()) pieces.pop_back();
      } else if (!segment.empty() && segment != ".") {
        pieces.push_back(segment);
      }
      at = end + 1;
    }
  };
  for (const std::string& segment : documentFolder) take(segment, true);
  take(way, false);
}

// The buffer that files are read into is kept from file to file up to this size.
constexpr std::size_t kKeptBufferBytes = std::size_t{256} << 10;

// What the readers hold beside the file while they read it, at most: one tag's values, as
// the tokenizer reads one and as the tag keeps it, and the address being told; an SVG
// style's CSS. Up to three times the file on pages built for it (one address of 9.5 MB),
// to a bound above the 84 MiB of the largest measured (an SVG style around a tag with two
// values of 16 MiB).
constexpr std::uint64_t kMostReaderBytes = std::uint64_t{96} << 20;

// Reads all of `file`, which held `expected` bytes when it was opened, into `bytes`, or
// stops one byte past kExtendedReadLimit. `grow` is asked before the buffer passes the
// bytes it was sized for (a file that grew while read). False when a read failed.
template <typename Grow>
bool ReadWhole(fs::InputFile& file, std::uint64_t expected, std::string& bytes, Grow grow) {
  // Room for one byte more than expected, so that the read that finds the end goes into
  // the buffer as it is: the bytes are read where they stay, and copied nowhere.
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(expected, kExtendedReadLimit)) + 1);
  std::size_t have = 0;
  for (;;) {
    if (have == bytes.size()) {
      if (have > kExtendedReadLimit) break;
      const std::size_t grown =
          std::min(kExtendedReadLimit + 1, std::max(2 * have, std::size_t{1} << 16));
      grow(grown);
      bytes.resize(grown);
    }
    const std::int64_t count = file.Read(bytes.data() + have, bytes.size() - have);
    if (count < 0) return false;
    if (count == 0) break;
    have += static_cast<std::size_t>(count);
  }
  bytes.resize(have);
  return true;
}

// The most that reading `size` bytes of a file of `kind` holds: the bytes, the page that is
// left of a PHP source, and the readers' own memory. Files within the buffer that is kept
// from file to file are not counted: a worker holds that much anyway.
std::uint64_t ReadingBytes(FileKind kind, std::uint64_t size) {
  if (size <= kKeptBufferBytes) return 0;
  const std::uint64_t bytes = std::min<std::uint64_t>(size, kExtendedReadLimit + 1);
  return (kind == FileKind::Php ? 2 * bytes : bytes) + std::min(3 * bytes, kMostReaderBytes);
}

}  // namespace

std::uint64_t ExtendedReferenceScanner::ReadingKey(const scan::ScannedFile& scanned) const {
  const FileKind kind = KindOf(scanned);
  // A file of no kind that is read is only measured, from wherever it is named.
  if (kind == FileKind::Other) return 0;
  // Addresses come out relative to the file's folder and resolve from its address folder
  // and the root, so a file read from other folders (a link to it, another including page)
  // is another reading.
  std::uint64_t key = static_cast<std::uint64_t>(kind) + (links_ ? 0x100 : 0);
  FolderPiecesFromRoot(documentFolder_, scanned.folder, pieces_);
  key = WithFolder(key, pieces_);
  FolderPiecesFromRoot(documentFolder_, scanned.addressFolder, pieces_);
  key = WithFolder(key, pieces_);
  return WithFolder(key, root_);
}

bool ExtendedReferenceScanner::IsIncluded(const scan::ScannedFile& scanned) const {
  return IsPhpInclude(scanned.foundBy);
}

std::optional<ExtendedReferenceScanner::ReadDocument> ExtendedReferenceScanner::LastDocument()
    const {
  if (!documentIdentity_) return std::nullopt;
  return ReadDocument{documentBytes_, *documentIdentity_};
}

void ExtendedReferenceScanner::ForgetDocument() {
  documentIdentity_.reset();
  documentHeld_.Release();
  if (documentBytes_.capacity() > kKeptBufferBytes) std::string().swap(documentBytes_);
}

bool ExtendedReferenceScanner::Scan(fs::InputFile& file, const scan::ScannedFile& scanned,
                                    scan::ReferenceSink& sink) {
  // The document's bytes stay for LastDocument while the files after it are read.
  const bool document = scanned.foundBy.empty();
  if (document) ForgetDocument();
  const FileKind kind = KindOf(scanned);
  if (kind == FileKind::Other) return true;
  const std::optional<fs::FileIdentity> identity = file.IdentityAtOpen();
  if (identity && identity->size > kExtendedReadLimit) return true;

  // The reading's memory is held for the run before the file is read: at once where it is
  // free or paid for already, else the scan ends here, to be run again once it is free.
  const std::uint64_t expected = identity ? identity->size : 0;
  scan::MemoryBudget::Hold held;
  const auto hold = [&](std::uint64_t size) {
    const std::uint64_t need = ReadingBytes(kind, size);
    if (memory_ == nullptr || need <= prepaid_ || need <= held.bytes()) return;
    if (held.budget() == nullptr) held = memory_->TryTake(0);
    if (!held.TryGrow(need - held.bytes())) throw scan::OverBudget(need);
  };
  std::string& bytes = document ? documentBytes_ : bytes_;
  // A large file's bytes are not held on to for the files after it, nor past its hold; a
  // document's that LastDocument gives stay until ForgetDocument, holding what they take.
  const struct Release {
    std::string& bytes;
    scan::MemoryBudget::Hold& held;
    ExtendedReferenceScanner* document;  // the scanner, where these are its document's
    ~Release() {
      const bool large = bytes.capacity() > kKeptBufferBytes;
      if (document != nullptr && document->documentIdentity_) {
        // Memory paid for beforehand serves one reading at a time: bytes that it paid for
        // are not kept past theirs.
        if (!large || document->memory_ == nullptr || held.bytes() > 0) {
          const std::uint64_t size = large ? bytes.capacity() : 0;
          if (held.bytes() > size) held.Shrink(held.bytes() - size);
          document->documentHeld_ = std::move(held);
          return;
        }
        document->documentIdentity_.reset();
      }
      if (large) std::string().swap(bytes);
    }
  } release{bytes, held, document ? this : nullptr};
  hold(expected);
  if (!ReadWhole(file, expected, bytes, hold)) return false;
  if (bytes.size() > kExtendedReadLimit) return true;  // it grew past the limit meanwhile
  if (document && identity && bytes.size() == identity->size && file.Identity() == identity) {
    documentIdentity_ = identity;
  }
  // Text formats hold no NUL: a file that does is a picture or data of some other kind.
  if (std::memchr(bytes.data(), '\0', std::min<std::size_t>(bytes.size(), 1024))) return true;

  const SitePath folder = FolderFromRoot(documentFolder_, scanned.folder);
  const SitePath addressFolder = FolderFromRoot(documentFolder_, scanned.addressFolder);
  ReferenceEmitter emitter(bytes, folder, addressFolder, root_, sink, kind == FileKind::Php,
                           links_);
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
    case FileKind::Svg:
      SvgDocumentReferences(bytes, address);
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
