// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/fs/FileSystem.h"

namespace pagetally::scan {

// A page's bytes as one reading took them, for a second reading of the same page by other
// rules: it reads as the file did, from memory, and tells the identity the file had.
class ReadPage final : public fs::InputFile {
 public:
  // `bytes` and `hostPath` stay where they are while the file is read.
  ReadPage(std::string_view bytes, const fs::FileIdentity& identity, std::string_view hostPath)
      : bytes_(bytes), identity_(identity), hostPath_(hostPath) {}

  std::int64_t Read(char* buffer, std::size_t size) override;
  std::optional<fs::FileIdentity> Identity() const override { return identity_; }
  std::string_view HostPath() const override { return hostPath_; }
  bool CanReadAt() const override { return true; }
  std::int64_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;

 private:
  std::string_view bytes_;
  fs::FileIdentity identity_;
  std::string_view hostPath_;
  std::size_t next_ = 0;
};

}  // namespace pagetally::scan
