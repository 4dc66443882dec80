// SPDX-License-Identifier: MIT
#pragma once

// The charset that a document declares for itself, and the code page in which the names
// in it are read when they name no file as their bytes stand.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/FileSystem.h"

namespace pagetally::scan {

// As browsers do, only the start of a document is looked at for its declaration.
inline constexpr std::size_t kCharsetHeadBytes = 1024;

// The label of the first "charset=" inside a "<meta" tag of `head`, as in
// <meta charset="windows-1251"> and <meta http-equiv="Content-Type"
// content="text/html; charset=windows-1251">; empty when there is none.
std::string DeclaredCharset(std::string_view head);

// The code page for the names of a document that declares `declared`: that charset when
// it is one of one byte per character, else windows-1251 for the Russian interface and
// windows-1252 for any other.
std::string CodePageForNames(std::string_view declared, std::string_view lang);

// Reads through to another file, by either of its ways, and keeps the first
// kCharsetHeadBytes bytes, so that the walk learns a document's charset from the one
// reading that collects its references. A file read at offsets, by several threads, has
// its head read once more when asked for.
class HeadRecordingFile final : public fs::InputFile {
 public:
  explicit HeadRecordingFile(fs::InputFile& inner) : inner_(inner) {}
  std::int64_t Read(char* buffer, std::size_t size) override;
  bool CanReadAt() const override { return inner_.CanReadAt(); }
  std::int64_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  std::uint64_t SkipHole() override;
  std::optional<fs::FileIdentity> Identity() const override { return inner_.Identity(); }
  std::optional<fs::FileIdentity> IdentityAtOpen() const override {
    return inner_.IdentityAtOpen();
  }
  std::string_view head();

 private:
  // Keeps what of `size` bytes at file offset `offset` belongs to the head and follows it.
  void Keep(const char* bytes, std::uint64_t offset, std::size_t size);

  fs::InputFile& inner_;
  std::string head_;
  std::uint64_t readOffset_ = 0;  // the file offset of the next byte that Read gives
  std::atomic<bool> readAt_{false};
};

}  // namespace pagetally::scan
