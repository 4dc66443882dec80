// SPDX-License-Identifier: MIT
// Drive paths, entries and the case-insensitive resolver on any text. The lexical rules
// must give clean components that read back the same; SplitEntry's text part must cut at
// the last separator; and the file system, on a small tree that holds the awkward kinds of
// entry (a FIFO, a link to a device, a loop of links, a dangling link, a hidden file, names
// in other letter case and not in UTF-8), must never block or crash, must leave everything
// as it was when a change fails, and must agree with itself: what the search finds can be
// measured and read to exactly its length, what is listed is found.
//
// Input: lines of text, each used by the operation that its position and the first byte
// choose. The drives are reset before each input.

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/DrivePath.h"
#include "platform/fs/LinuxFileSystem.h"
#include "platform/fs/NameFolding.h"
#include "platform/fs/Wildcard.h"
#include "scan/EntrySplit.h"
#include "tests/support/TempTree.h"

namespace {

using namespace pagetally;
using fs::FsError;

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "paths: %s [", what);
  for (const unsigned char c : text) {
    if (c >= 32 && c < 127) {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", c);
    }
  }
  std::fprintf(stderr, "]\n");
  std::abort();
}

struct Fixture {
  testsupport::TempTree c;
  testsupport::TempTree d;
  testsupport::TempTree unmounted;  // a removable drive whose volume is not mounted
  std::unique_ptr<fs::LinuxFileSystem> fs;

  Fixture() {
    c.WriteFile("Index.html", "<img src=\"img/Logo.gif\">");
    c.WriteFile("img/Logo.gif", "GIF89a");
    c.WriteFile("img/фото.JPG", "jpeg");
    c.WriteFile("Straße.txt", "ss");
    c.WriteFile("ÉCOLE/café.gif", "");
    c.WriteFile("sub/deeper/file.txt", "deep\r\nfile");
    c.WriteFile("sub/Mixed.Case", "m");
    c.WriteFile("a.b.c", "abc");
    c.WriteFile("noext", "n");
    c.WriteFile("trailing.", "t");
    c.WriteFile(".hidden", "h");
    c.WriteFile(std::string("\xff\xfe.bin"), "bad");
    c.WriteFile("system.sys", "s");
    c.MakeDirectory("dir.html");
    c.MakeDirectory(".hiddendir");
    // The attribute needs user xattrs; on a file system without them the file is plain.
    setxattr(c.HostPath("system.sys").c_str(), "user.DOSATTRIB", "0x4", 3, 0);
    mkfifo(c.HostPath("fifo.html").c_str(), 0644);
    symlink("/dev/zero", c.HostPath("zero.html").c_str());
    symlink("loop2", c.HostPath("loop1").c_str());
    symlink("loop1", c.HostPath("loop2").c_str());
    symlink("nowhere", c.HostPath("dangling").c_str());
    symlink("sub", c.HostPath("sublink").c_str());
    d.WriteFile("DATA/x.htm", "x");
    fs = std::make_unique<fs::LinuxFileSystem>(
        std::vector<fs::DriveRoot>{
            {c.root(), "", false}, {d.root(), "DATA", false}, {unmounted.root(), "USB", true}},
        c.root());
  }
};

Fixture* fixture = nullptr;

bool UnderAnyRoot(const std::string& hostPath) {
  for (const testsupport::TempTree* tree : {&fixture->c, &fixture->d, &fixture->unmounted}) {
    const std::string& root = tree->root();
    if (hostPath.starts_with(root) &&
        (hostPath.size() == root.size() || hostPath[root.size()] == '/')) {
      return true;
    }
  }
  return false;
}

void CheckLexical(std::string_view text) {
  const std::vector<std::string> current{"Web", "site"};
  const auto currentOf = [&](char) { return current; };
  const fs::ParsedPath parsed = fs::ParseDrivePath(text, 'c', currentOf);
  if (parsed.drive < 'a' || parsed.drive > 'z') Fail("drive is no lower-case letter", text);
  for (const std::string& part : parsed.components) {
    if (part.empty() || part == "." || part == ".." ||
        part.find_first_of("\\/") != std::string::npos) {
      Fail("unclean component", text);
    }
  }
  // The formatted path is absolute and names the same place from anywhere.
  const std::string formatted = fs::FormatDrivePath(parsed.drive, parsed.components);
  const fs::ParsedPath again = fs::ParseDrivePath(
      formatted, 'q', [](char) { return std::vector<std::string>{"elsewhere"}; });
  if (again.drive != parsed.drive || again.components != parsed.components) {
    Fail("formatted path reads back differently", text);
  }
  // A relative name is the current directory's path followed by the name.
  if (fs::DriveLetterPrefix(text) == 0 && (text.empty() || !fs::IsSeparator(text.front()))) {
    const std::string joined = "C:\\Web\\site\\" + std::string(text);
    const fs::ParsedPath absolute = fs::ParseDrivePath(joined, 'q', currentOf);
    if (absolute.components != parsed.components) Fail("relative name resolves apart", text);
  }
}

void CheckSplit(std::string_view entry) {
  const scan::EntrySplit split = scan::SplitEntryText("C:\\site", entry);
  const std::size_t last = entry.find_last_of("\\/");
  const int iSL = last == std::string_view::npos ? 0 : static_cast<int>(last) + 1;
  if (split.iSL != iSL) Fail("iSL is not the last separator", entry);
  if (iSL > 1) {
    if (split.fullFilePath + split.fileName != entry || !split.dirName ||
        *split.dirName != "C:\\site\\" + std::string(entry.substr(0, last))) {
      Fail("split does not cut at the last separator", entry);
    }
  } else if (split.dirName || !split.fullFilePath.empty() || split.fileName != entry) {
    Fail("an entry without a directory part was split", entry);
  }
}

void CheckNames(std::string_view text) {
  const std::string key = fs::CompareKey(text);
  if (fs::CompareKey(key) != key) Fail("the compared form is not stable", text);
  if (!fs::Pattern("*").MatchesKey(key)) Fail("* does not match", text);
  if (!fs::HasWildcards(text) && !text.ends_with('.') && !fs::Pattern(text).MatchesKey(key)) {
    Fail("a plain name does not match itself", text);
  }
}

// Whether `name` is a pattern once "." and ".." are taken away: "a?\..\x" names x alone.
bool IsPattern(std::string_view name) {
  const fs::ParsedPath parsed =
      fs::ParseDrivePath(name, 'c', [](char) { return std::vector<std::string>{}; });
  for (const std::string& part : parsed.components) {
    if (fs::HasWildcards(part)) return true;
  }
  return false;
}

// What the search finds, without wildcards, is an ordinary file that can be measured and
// read to exactly its length; what it does not find is still never a device or a FIFO.
void CheckFile(std::string_view name) {
  const fs::FsResult<bool> found = fixture->fs->FindFile(name);
  const fs::FsResult<std::uint64_t> length = fixture->fs->FileLength(name);
  const fs::FsResult<std::unique_ptr<fs::InputFile>> opened = fixture->fs->OpenForReading(name);
  const std::unique_ptr<fs::InputFile>& file = opened.value;
  const bool pattern = IsPattern(name);
  if (found.ok() && found.value && !pattern) {
    if (!length.ok() || !file) Fail("found but not usable", name);
  }
  if (pattern && (length.ok() || file)) Fail("a pattern was used as a file", name);
  if (file) {
    if (!length.ok()) Fail("opened but not measured", name);
    std::uint64_t total = 0;
    char buffer[256];
    for (std::int64_t got; (got = file->Read(buffer, sizeof buffer)) > 0;) {
      total += static_cast<std::uint64_t>(got);
      if (total > length.value) Fail("read past the length", name);
    }
    if (total != length.value) Fail("read less than the length", name);
  } else if (opened.ok()) {
    Fail("no file and no error", name);
  }
}

void CheckChangeDirectory(std::string_view path) {
  fs::LinuxFileSystem& f = *fixture->fs;
  const char drive = f.CurrentDrive();
  const std::string beforeC = f.CurrentDirectory('c');
  const std::string beforeD = f.CurrentDirectory('d');
  const fs::FsResult<std::string> full = f.FullDirectoryPath(path);
  const FsError error = f.ChangeDirectory(path);
  if (f.CurrentDrive() != drive) Fail("a directory change moved the drive", path);
  if (error != FsError::None) {
    if (f.CurrentDirectory('c') != beforeC || f.CurrentDirectory('d') != beforeD) {
      Fail("a failed directory change moved a directory", path);
    }
    return;
  }
  if (!full.ok()) Fail("changed into what has no full path", path);
  const char target = fs::DriveLetterPrefix(path) != 0 ? fs::DriveLetterPrefix(path) : drive;
  if (f.CurrentDirectory(target) != full.value) Fail("current directory is not the path", path);
  const fs::FsResult<std::string> host = f.ToHostPath(full.value);
  struct stat info;
  if (!host.ok() || !UnderAnyRoot(host.value) || stat(host.value.c_str(), &info) != 0 ||
      !S_ISDIR(info.st_mode)) {
    Fail("current directory is no directory on its drive", path);
  }
}

void CheckChangeDrive(std::string_view text) {
  fs::LinuxFileSystem& f = *fixture->fs;
  const char before = f.CurrentDrive();
  if (f.ChangeDrive(text) != FsError::None) {
    if (f.CurrentDrive() != before) Fail("a failed drive change moved the drive", text);
  } else if (f.CurrentDrive() != 'c' && f.CurrentDrive() != 'd') {
    Fail("changed to a drive without a medium", text);
  }
}

void CheckListing(std::string_view text) {
  fs::LinuxFileSystem& f = *fixture->fs;
  const std::string here = f.CurrentDirectory();
  if (const auto files = f.ListFiles(here, text); files.ok()) {
    for (const std::string& name : files.value) {
      const fs::FsResult<bool> found = f.FindFile(name);
      if (!fs::HasWildcards(name) && !(found.ok() && found.value)) {
        Fail("listed but not found", name);
      }
    }
  }
  if (const auto directories = f.ListDirectories(text); directories.ok()) {
    const fs::FsResult<std::string> base = f.FullDirectoryPath(text);
    if (!base.ok()) Fail("listed a directory that has no full path", text);
    for (const std::string& name : directories.value) {
      std::string child = base.value;
      if (!child.ends_with('\\')) child += '\\';
      if (!f.FullDirectoryPath(child + name).ok()) Fail("listed directory not found", name);
    }
  }
  if (const fs::FsResult<std::string> host = f.ToHostPath(text); host.ok()) {
    if (!UnderAnyRoot(host.value)) Fail("a drive path led outside its drive", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fixture = new Fixture;  // lives until the process ends; its trees are removed then
  std::atexit([] { delete fixture; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fs::LinuxFileSystem& f = *fixture->fs;
  // Each input starts from the roots of both drives; the fixture's drives always have them.
  if (f.ChangeDrive("c") != FsError::None || f.ChangeDirectory("C:\\") != FsError::None ||
      f.ChangeDirectory("D:\\") != FsError::None) {
    Fail("a drive's root cannot be made current", "");
  }
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const unsigned first = size > 0 ? data[0] : 0;
  std::size_t start = 0;
  for (unsigned line = 0; start <= input.size() && line < 16; ++line) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view text = input.substr(start, end - start);
    start = end + 1;
    CheckLexical(text);
    CheckSplit(text);
    CheckNames(text);
    switch ((first + line) % 4) {
      case 0:
        CheckChangeDirectory(text);
        break;
      case 1:
        CheckFile(text);
        break;
      case 2:
        CheckListing(text);
        break;
      default:
        CheckChangeDrive(text);
        break;
    }
  }
  return 0;
}
