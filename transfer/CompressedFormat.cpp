// SPDX-License-Identifier: MIT
#include "transfer/CompressedFormat.h"

#include <array>

namespace pagetally::transfer {
namespace {

struct Signature {
  std::size_t offset;
  std::string_view bytes;
  std::string_view format;
};

using namespace std::string_view_literals;

// Magic numbers as the formats' own definitions give them. Containers whose payload is
// usually compressed (MP4 and its kin through "ftyp", Matroska/WebM, Ogg) count too.
constexpr std::array kSignatures{
    Signature{0, "\xFF\xD8\xFF"sv, "JPEG"},
    Signature{0, "\x89PNG\r\n\x1A\n"sv, "PNG"},
    Signature{0, "GIF87a"sv, "GIF"},
    Signature{0, "GIF89a"sv, "GIF"},
    Signature{8, "WEBP"sv, "WebP"},  // after "RIFF" and a length, checked below
    Signature{0, "wOF2"sv, "WOFF2"},
    Signature{0, "wOFF"sv, "WOFF"},
    Signature{0, "PK\x03\x04"sv, "ZIP"},
    Signature{0, "PK\x05\x06"sv, "ZIP"},
    Signature{0, "ID3"sv, "MP3"},
    Signature{4, "ftyp"sv, "MP4"},
    Signature{0, "\x1A\x45\xDF\xA3"sv, "WebM"},
    Signature{0, "OggS"sv, "Ogg"},
    Signature{0, "fLaC"sv, "FLAC"},
    Signature{0, "\x1F\x8B"sv, "gzip"},
    Signature{0, "BZh"sv, "bzip2"},
    Signature{0,
              "\xFD"
              "7zXZ\x00"sv,
              "xz"},
    Signature{0, "\x28\xB5\x2F\xFD"sv, "zstd"},
    Signature{0, "7z\xBC\xAF\x27\x1C"sv, "7z"},
    Signature{0, "Rar!\x1A\x07"sv, "RAR"},
};

bool HasAt(std::string_view head, std::size_t offset, std::string_view bytes) {
  return head.size() >= offset + bytes.size() && head.substr(offset, bytes.size()) == bytes;
}

}  // namespace

std::string_view AlreadyCompressedFormat(std::string_view head) {
  for (const Signature& signature : kSignatures) {
    if (!HasAt(head, signature.offset, signature.bytes)) continue;
    if (signature.format == "WebP" && !HasAt(head, 0, "RIFF")) continue;
    return signature.format;
  }
  // Untagged MPEG audio starts with a frame's 11 set sync bits; AAC in ADTS frames has 12
  // and a layer of 0, which MP3 never has.
  if (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xFF) {
    const auto second = static_cast<unsigned char>(head[1]);
    if ((second & 0xF6) == 0xF0) return "AAC";
    if ((second & 0xE0) == 0xE0 && (second & 0x06) != 0) return "MP3";
  }
  return {};
}

}  // namespace pagetally::transfer
