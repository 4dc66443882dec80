// SPDX-License-Identifier: MIT
#include "transfer/CompressedFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace pagetally::transfer {
namespace {

using namespace std::string_literals;

TEST(CompressedFormatTest, SignaturesNameTheirFormat) {
  struct Case {
    std::string head;
    std::string_view format;
  };
  const Case cases[] = {
      {"\xFF\xD8\xFF\xE0\0\x10JFIF"s, "JPEG"},
      {"\x89PNG\r\n\x1A\n\0\0\0\x0D"s, "PNG"},
      {"GIF89a\x01\0"s, "GIF"},
      {"GIF87a"s, "GIF"},
      {"RIFF\x24\0\0\0WEBPVP8 "s, "WebP"},
      {"wOF2\0\x01\0\0"s, "WOFF2"},
      {"wOFF\0\x01\0\0"s, "WOFF"},
      {"PK\x03\x04\x14\0"s, "ZIP"},
      {"PK\x05\x06\0\0"s, "ZIP"},
      {"ID3\x04\0\0"s, "MP3"},
      {"\xFF\xFB\x90\x44"s, "MP3"},
      {"\xFF\xF1\x50\x80"s, "AAC"},
      {"\0\0\0\x20"
       "ftypisom"s,
       "MP4"},
      {"\0\0\0\x1C"
       "ftypavif"s,
       "MP4"},
      {"\x1A\x45\xDF\xA3\x9F"s, "WebM"},
      {"OggS\0\x02"s, "Ogg"},
      {"\x1F\x8B\x08\0"s, "gzip"},
      {"\x28\xB5\x2F\xFD"s, "zstd"},
      // Near misses and plain text: sent compressed.
      {""s, ""},
      {"\xFF"s, ""},
      {"\xFF\xD8"s, ""},            // too short for the JPEG marker
      {"RIFF\x24\0\0\0WAVE"s, ""},  // a RIFF that is no WebP
      {"XXXXWEBP"s, ""},
      {"\x89PNG\r\n\x1A"s, ""},  // the signature cut short
      {"\xFF\xE1\0\0"s, ""},     // MPEG sync bits with the reserved layer
      {"<!DOCTYPE html>"s, ""},
      {"GIF90a"s, ""},
      {"pk\x03\x04"s, ""},
      {"wOF3"s, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AlreadyCompressedFormat(c.head), c.format) << testing::PrintToString(c.head);
  }
}

}  // namespace
}  // namespace pagetally::transfer
