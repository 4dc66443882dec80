// SPDX-License-Identifier: MIT
#include "report/ResourceType.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "refs/ReferenceRules.h"

namespace pagetally::report {
namespace {

using Type = ResourceType;

std::optional<Type> FromRule(std::string_view rule) {
  namespace r = refs::rule;
  if (rule == r::kDocument) return Type::Document;
  if (rule == r::kScriptSrc || rule == r::kScriptImport || rule == r::kSvgScriptHref) {
    return Type::Script;
  }
  if (rule == r::kCssImport || rule == r::kXmlStylesheet) return Type::Stylesheet;
  if (rule == r::kSrcset || rule == r::kSourceSrcset || rule == r::kPoster ||
      rule == r::kCssImageSet) {
    return Type::Image;
  }
  if (rule == r::kSourceSrc) return Type::Media;  // <source> of <audio> and <video>
  return std::nullopt;
}

bool At(std::string_view bytes, std::size_t offset, std::string_view signature) {
  return bytes.size() >= offset + signature.size() &&
         bytes.substr(offset, signature.size()) == signature;
}

bool StartsWithNoCase(std::string_view bytes, std::string_view prefix) {
  if (bytes.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), bytes.begin(), [](char lower, char c) {
    return std::tolower(static_cast<unsigned char>(c)) == lower;
  });
}

std::optional<Type> FromSignature(std::string_view bytes) {
  using namespace std::string_view_literals;
  if (At(bytes, 0, "GIF87a") || At(bytes, 0, "GIF89a") || At(bytes, 0, "\x89PNG\r\n\x1a\n") ||
      At(bytes, 0, "\xff\xd8\xff") || (At(bytes, 0, "RIFF") && At(bytes, 8, "WEBP")) ||
      At(bytes, 0, "\0\0\1\0"sv) || At(bytes, 4, "ftypavif")) {
    return Type::Image;
  }
  if (At(bytes, 0, "wOFF") || At(bytes, 0, "wOF2") || At(bytes, 0, "OTTO") ||
      At(bytes, 0, "ttcf") || At(bytes, 0, "\0\1\0\0"sv)) {
    return Type::Font;
  }
  if (At(bytes, 0, "ID3") || At(bytes, 0, "OggS") || At(bytes, 0, "fLaC") ||
      (At(bytes, 0, "RIFF") && (At(bytes, 8, "WAVE") || At(bytes, 8, "AVI "))) ||
      At(bytes, 4, "ftyp") || At(bytes, 0, "\x1a\x45\xdf\xa3")) {
    return Type::Media;
  }
  std::string_view text = bytes;
  if (At(text, 0, "\xef\xbb\xbf")) text.remove_prefix(3);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  if (StartsWithNoCase(text, "<!doctype html") || StartsWithNoCase(text, "<html")) {
    return Type::Document;
  }
  return std::nullopt;
}

Type FromExtension(std::string_view name) {
  name = name.substr(0, std::min(name.find('?'), name.find('#')));
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return Type::Other;
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct Known {
    std::string_view extension;
    Type type;
  };
  static constexpr Known kKnown[] = {
      {"html", Type::Document},  {"htm", Type::Document}, {"xhtml", Type::Document},
      {"shtml", Type::Document}, {"php", Type::Document}, {"asp", Type::Document},
      {"css", Type::Stylesheet}, {"js", Type::Script},    {"mjs", Type::Script},
      {"gif", Type::Image},      {"png", Type::Image},    {"jpg", Type::Image},
      {"jpeg", Type::Image},     {"webp", Type::Image},   {"avif", Type::Image},
      {"svg", Type::Image},      {"ico", Type::Image},    {"bmp", Type::Image},
      {"woff", Type::Font},      {"woff2", Type::Font},   {"ttf", Type::Font},
      {"otf", Type::Font},       {"eot", Type::Font},     {"mp3", Type::Media},
      {"mp4", Type::Media},      {"m4a", Type::Media},    {"webm", Type::Media},
      {"ogg", Type::Media},      {"ogv", Type::Media},    {"oga", Type::Media},
      {"wav", Type::Media},      {"flac", Type::Media},   {"mov", Type::Media},
      {"avi", Type::Media},      {"mid", Type::Media},    {"midi", Type::Media},
  };
  for (const Known& known : kKnown) {
    if (known.extension == extension) return known.type;
  }
  return Type::Other;
}

}  // namespace

std::string_view ResourceTypeKey(ResourceType type) {
  switch (type) {
    case Type::Document:
      return "document";
    case Type::Stylesheet:
      return "stylesheet";
    case Type::Script:
      return "script";
    case Type::Image:
      return "image";
    case Type::Font:
      return "font";
    case Type::Media:
      return "media";
    case Type::Other:
      return "other";
  }
  return "other";
}

ResourceType TypeOfResource(std::string_view rule, std::string_view firstBytes,
                            std::string_view name) {
  if (const std::optional<Type> type = FromRule(rule)) return *type;
  if (const std::optional<Type> type = FromSignature(firstBytes)) return *type;
  return FromExtension(name);
}

}  // namespace pagetally::report
