// SPDX-License-Identifier: MIT
#pragma once

// Drives held in memory, for what the real file system cannot easily show: drives that
// come and go, labels that change, a drive without a medium. Only the drive operations
// the drive list uses are real; everything else reports NotFound.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fs/FileSystem.h"

namespace pagetally::widgets::testing {

// Simulates drives through two public fields, which a test edits between calls to make a drive
// appear, vanish or change its label. Drives and CurrentDrive report the fields as they stand, and
// ChangeDrive moves `current` only to a letter found in `drives`. Nothing links the fields
// otherwise: removing an entry leaves `current` as it was, even if it names that drive.
class ChangingDrives : public fs::FileSystem {
 public:
  // One drive without a label and one with. Letters must be lower case, because ChangeDrive lowers
  // its argument before comparing.
  std::vector<fs::Drive> drives{{'c', ""}, {'d', "USBSTICK"}};
  char current = 'c';

  std::vector<fs::Drive> Drives() const override { return drives; }
  char CurrentDrive() const override { return current; }
  fs::FsError ChangeDrive(std::string_view text) override {
    if (text.empty()) return fs::FsError::NotFound;
    // Only the first character counts, so a whole list text such as "D: [USBSTICK]" will do.
    // Setting bit 0x20 lowers an ASCII letter: 'D' (0x44) becomes 'd' (0x64).
    const char letter = static_cast<char>(text.front() | 0x20);
    const bool known = std::any_of(drives.begin(), drives.end(),
                                   [&](const fs::Drive& d) { return d.letter == letter; });
    // An unknown drive leaves `current` untouched.
    if (!known) return fs::FsError::NotFound;
    current = letter;
    return fs::FsError::None;
  }
  std::string CurrentDirectory(char drive) const override {
    // A zero `drive` means the current one. Clearing bit 0x20 raises the letter, so 'd' gives
    // "D:\"; the result is the root, whether or not the drive is in `drives`.
    return std::string(1, static_cast<char>((drive ? drive : current) & ~0x20)) + ":\\";
  }
  fs::FsError ChangeDirectory(std::string_view) override { return fs::FsError::NotFound; }
  fs::FsResult<std::string> FullDirectoryPath(std::string_view) const override {
    return fs::FsError::NotFound;
  }
  fs::FsResult<bool> FindFile(std::string_view) const override { return fs::FsError::NotFound; }
  fs::FsResult<std::uint64_t> FileLength(std::string_view) const override {
    return fs::FsError::NotFound;
  }
  fs::FsResult<std::unique_ptr<fs::InputFile>> OpenForReading(std::string_view) const override {
    return fs::FsError::NotFound;
  }
  fs::FsResult<std::string> ResolveFilePath(std::string_view) const override {
    return fs::FsError::NotFound;
  }
  fs::FsResult<std::vector<std::string>> ListDirectories(std::string_view) const override {
    return fs::FsError::NotFound;
  }
  fs::FsResult<std::vector<std::string>> ListFiles(std::string_view,
                                                   std::string_view) const override {
    return fs::FsError::NotFound;
  }
  // Returns a plain bool, so there is no error to report and the answer is just no.
  bool IsWritableDirectory(std::string_view) const override { return false; }
  fs::FsError ReplaceFile(std::string_view, std::string_view) override {
    return fs::FsError::NotFound;
  }
  fs::FsError CreateDirectories(std::string_view) override { return fs::FsError::NotFound; }
  fs::HostFileLookup LookUpHostFile(std::string_view) const override {
    return {fs::FsError::NotFound, "not found", "", ""};
  }
  fs::FsResult<std::string> ToDrivePath(std::string_view) const override {
    return fs::FsError::NotFound;
  }
  fs::FsResult<std::string> ToHostPath(std::string_view) const override {
    return fs::FsError::NotFound;
  }
};

}  // namespace pagetally::widgets::testing
