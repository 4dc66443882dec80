// SPDX-License-Identifier: MIT
// Lengths, reading, writing and the application directory.

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/fs/LineReader.h"
#include "platform/fs/LinuxFileSystem.h"
#include "platform/fs/LookupSession.h"
#include "platform/fs/ProcessPaths.h"
#include "tests/support/TempTree.h"

namespace pagetally::fs {
namespace {

using testsupport::MakeFileSystem;
using testsupport::TempTree;

std::string HostContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class FileAccessTest : public ::testing::Test {
 protected:
  FileAccessTest() {
    tree.WriteFile("site/index.html", "line one\r\nline two\rthree");
    tree.WriteFile("site/empty.txt", "");
    tree.MakeDirectory("site/img");
    fs = MakeFileSystem(tree, "site");
  }

  TempTree tree;
  std::unique_ptr<LinuxFileSystem> fs;
};

TEST_F(FileAccessTest, LengthsTable) {
  struct Case {
    const char* name;
    std::uint64_t length;
    FsError error;
  };
  const Case cases[] = {
      {"index.html", 24, FsError::None},
      {"INDEX.HTML", 24, FsError::None},
      {"\\site\\index.html", 24, FsError::None},
      {"empty.txt", 0, FsError::None},
      {"img", 0, FsError::NotAFile},
      {"img\\", 0, FsError::NotAFile},
      {"missing.txt", 0, FsError::NotFound},
      {"index.*", 0, FsError::InvalidName},  // never the length of a matching file instead
      {"?ndex.html", 0, FsError::InvalidName},
      {"i*\\x.txt", 0, FsError::InvalidName},
      // ".." takes the pattern away before anything is looked up, so no wildcard is left.
      {"i*\\..\\index.html", 24, FsError::None},
  };
  for (const Case& c : cases) {
    const FsResult<std::uint64_t> length = fs->FileLength(c.name);
    EXPECT_EQ(length.error, c.error) << c.name;
    if (c.error == FsError::None) {
      EXPECT_EQ(length.value, c.length) << c.name;
    }
  }
}

TEST_F(FileAccessTest, ResolvedPathIsSpeltAsOnDisk) {
  tree.WriteFile("site/img/Logo.Gif", "g");
  struct Case {
    const char* name;
    const char* path;  // empty: the error
    FsError error;
  };
  const Case cases[] = {
      {"index.html", "C:\\site\\index.html", FsError::None},
      {"IMG/logo.GIF", "C:\\site\\img\\Logo.Gif", FsError::None},
      {"img\\..\\Index.Html", "C:\\site\\index.html", FsError::None},
      {"\\SITE\\img\\logo.gif", "C:\\site\\img\\Logo.Gif", FsError::None},
      {"missing.gif", "", FsError::NotFound},
      {"img/*.gif", "", FsError::InvalidName},
  };
  for (const Case& c : cases) {
    const FsResult<std::string> path = fs->ResolveFilePath(c.name);
    EXPECT_EQ(path.error, c.error) << c.name;
    EXPECT_EQ(path.value, c.path) << c.name;
  }
}

// Names as a Windows volume resolves them, each row in a tree of its own: what the search
// finds, the length and the reading must agree on one ordinary file.
TEST(NameCasesTest, SearchLengthAndOpeningAgreeAsOnWindows) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;  // path, bytes
    std::vector<std::string> directories;
    std::vector<std::string> hidden;  // files marked hidden by their Windows attributes
    std::string name;
    std::uint64_t length;  // 0: not found
  };
  const Case cases[] = {
      // Case twins: the directory in which the rest exists, the file beside a directory.
      {{{"images/b.gif", "bb"}}, {"Images"}, {}, "IMAGES/b.gif", 2},
      {{{"Pics/a.gif", "1"}, {"pics/b.gif", "22"}}, {}, {}, "PICS\\b.gif", 2},
      {{{"q.GIF", "q"}}, {"Q.GIF"}, {}, "q.gif", 1},
      {{{"q.GIF", "q"}}, {"Q.GIF"}, {}, "Q.GIF", 1},
      {{{"X.gif", "hidden"}, {"x.GIF", "v"}}, {}, {"X.gif"}, "x.gif", 1},
      {{{"X.gif", "hidden"}, {"x.GIF", "v"}}, {}, {"X.gif"}, "X.gif", 1},
      // Bytes that are not UTF-8 keep their letters' case rule.
      {{{"photo\xe9.jpg", "ph"}}, {}, {}, "PHOTO\xe9.JPG", 2},
      {{{"dir\xff/a.gif", "a"}}, {}, {}, "DIR\xff\\A.GIF", 1},
      // Simple upper-case mapping: no full folding.
      {{{"straße.gif", "s"}}, {}, {}, "STRASSE.GIF", 0},
      {{{"straße.gif", "s"}}, {}, {}, "strasse.gif", 0},
      {{{"file.txt", "f"}}, {}, {}, "\xef\xac\x81le.txt", 0},
      {{{"k.gif", "k"}}, {}, {}, "\u212A.gif", 0},
      // Trailing dots and blanks, as Windows drops them.
      {{{"img/logo.gif", "logo"}}, {}, {}, "img/logo.gif.", 4},
      {{{"img/logo.gif", "logo"}}, {}, {}, "img./logo.gif", 4},
      {{{"img/logo.gif", "logo"}}, {}, {}, "IMG.\\LOGO.GIF. .", 4},
      {{{"README", "r"}}, {}, {}, "README.", 1},
      {{{"README", "r"}}, {}, {}, "readme ", 1},
  };
  for (const Case& c : cases) {
    TempTree tree;
    tree.MakeDirectory("site");
    for (const std::string& directory : c.directories) tree.MakeDirectory("site/" + directory);
    for (const auto& [path, bytes] : c.files) tree.WriteFile("site/" + path, bytes);
    bool marked = true;
    for (const std::string& path : c.hidden) {
      marked = setxattr(tree.HostPath("site/" + path).c_str(), "user.DOSATTRIB", "0x2", 3, 0) == 0;
    }
    if (!marked) continue;  // a file system without user attributes
    const auto fs = MakeFileSystem(tree, "site");
    const FsResult<bool> found = fs->FindFile(c.name);
    ASSERT_TRUE(found.ok()) << c.name;
    EXPECT_EQ(found.value, c.length != 0) << c.name;
    if (c.length == 0) continue;
    EXPECT_EQ(fs->FileLength(c.name).value, c.length) << c.name;
    FsResult<std::unique_ptr<InputFile>> file = fs->OpenForReading(c.name);
    ASSERT_TRUE(file.ok()) << c.name;
    std::string bytes(64, '\0');
    bytes.resize(static_cast<std::size_t>(file.value->Read(bytes.data(), bytes.size())));
    EXPECT_EQ(bytes.size(), c.length) << c.name;
    EXPECT_NE(bytes, "hidden") << c.name;
  }
}

TEST(NameCasesTest, DirectoryNamedWithTrailingDotsBecomesCurrent) {
  TempTree tree;
  tree.MakeDirectory("site/img");
  tree.WriteFile("site/dotted.", "");
  const auto fs = MakeFileSystem(tree, "site");
  EXPECT_EQ(fs->ChangeDirectory("IMG. ."), FsError::None);
  EXPECT_EQ(fs->CurrentDirectory(), "C:\\site\\img");
  // A name on disk that really ends in a dot is still found by its exact spelling.
  EXPECT_TRUE(fs->FindFile("..\\dotted.").value);
}

TEST_F(FileAccessTest, LengthIsSixtyFourBitAndNotRead) {
  // A sparse file: measuring it by reading would take minutes, stat takes no time.
  const std::uint64_t big = (std::uint64_t{5} << 30) + 7;
  tree.WriteFile("site/big.bin", "");
  ASSERT_EQ(truncate(tree.HostPath("site/big.bin").c_str(), static_cast<off_t>(big)), 0);
  EXPECT_EQ(fs->FileLength("big.bin").value, big);
}

TEST_F(FileAccessTest, NamesLongerThanAnyPathNameNothing) {
  // Runs of "img\..\" and of separators take themselves away, so these names all lead to
  // index.html or img; only those no longer than a path may be are used.
  const auto padded = [](std::size_t size, const std::string& last) {
    std::string name;
    while (name.size() + 7 + last.size() <= size) name += "img\\..\\";
    name.append(size - last.size() - name.size(), '\\');
    return name + last;
  };
  EXPECT_EQ(fs->FileLength(padded(kMaxPathLength, "index.html")).value, 24u);
  const std::string tooLong = padded(kMaxPathLength + 1, "index.html");
  EXPECT_EQ(fs->FileLength(tooLong).error, FsError::InvalidName);
  EXPECT_EQ(fs->FindFile(tooLong).error, FsError::InvalidName);
  EXPECT_EQ(fs->OpenForReading(tooLong).error, FsError::InvalidName);
  EXPECT_EQ(fs->ChangeDirectory(padded(kMaxPathLength + 1, "img")), FsError::InvalidName);
  EXPECT_EQ(fs->CurrentDirectory(), "C:\\site");
  EXPECT_EQ(fs->ChangeDirectory(padded(kMaxPathLength, "img")), FsError::None);
  EXPECT_EQ(fs->CurrentDirectory(), "C:\\site\\img");
}

TEST_F(FileAccessTest, OpenAndReadLines) {
  auto file = fs->OpenForReading("Index.Html");
  ASSERT_EQ(file.error, FsError::None);
  ASSERT_NE(file.value, nullptr);
  LineReader reader(*file.value);
  std::vector<std::string> lines;
  for (std::string line; reader.Next(line);) lines.push_back(line);
  EXPECT_FALSE(reader.Failed());
  EXPECT_EQ(lines, (std::vector<std::string>{"line one", "line two", "three"}));
}

// Reads in pieces of 8 bytes: a short read at the length the file had at its opening ends it,
// any other read goes on to the one that gives nothing.
TEST_F(FileAccessTest, ReadsGiveTheWholeFileAndThenNothing) {
  const auto readAll = [&](const char* name, const std::string& appendAfterOpen) {
    auto file = fs->OpenForReading(name);
    EXPECT_NE(file.value, nullptr) << name;
    if (file.value == nullptr) return std::string();
    if (!appendAfterOpen.empty()) {
      std::ofstream(tree.HostPath(std::string("site/") + name), std::ios::binary | std::ios::app)
          << appendAfterOpen;
    }
    std::string bytes;
    char buffer[8];
    for (std::int64_t got; (got = file.value->Read(buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    EXPECT_EQ(file.value->Read(buffer, sizeof buffer), 0) << name;
    return bytes;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string appended;  // after the opening, before the first read
  };
  const Case cases[] = {
      {"empty.txt", "", ""},         {"five.txt", "12345", ""},
      {"eight.txt", "12345678", ""}, {"nine.txt", "123456789", ""},
      {"grown.txt", "12345", "678"}, {"grown-past.txt", "12345", "6789abcdef"},
  };
  for (const Case& c : cases) {
    if (c.bytes.empty() && c.appended.empty()) continue;
    tree.WriteFile(std::string("site/") + c.name, c.bytes);
  }
  for (const Case& c : cases)
    EXPECT_EQ(readAll(c.name, c.appended), c.bytes + c.appended) << c.name;
}

TEST_F(FileAccessTest, OpenRefusesWhatIsNotAnOrdinaryFile) {
  ASSERT_EQ(mkfifo(tree.HostPath("site/pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", tree.HostPath("site/zero").c_str()), 0);
  struct Case {
    const char* name;
    FsError error;
  };
  // The FIFO has no writer: a blocking open would hang this test.
  for (const Case& c : {Case{"pipe", FsError::NotAFile}, Case{"zero", FsError::NotAFile},
                        Case{"img", FsError::NotAFile}, Case{"missing", FsError::NotFound},
                        Case{"*.html", FsError::InvalidName}, Case{"", FsError::NotAFile}}) {
    const auto file = fs->OpenForReading(c.name);
    EXPECT_EQ(file.error, c.error) << c.name;
    EXPECT_EQ(file.value, nullptr) << c.name;
  }
  EXPECT_EQ(fs->FileLength("pipe").error, FsError::NotAFile);
}

TEST_F(FileAccessTest, ASessionMeasuresAFileOnceAndStillChecksWhatItOpens) {
  {
    const LookupSession session(*fs);
    ASSERT_TRUE(fs->FindFile("index.html").value);
    // Replaced by a FIFO after the search looked: the length is the one the session saw,
    // but what is opened is checked again, and the open does not wait for a writer.
    ASSERT_EQ(std::rename(tree.HostPath("site/index.html").c_str(),
                          tree.HostPath("site/old.html").c_str()),
              0);
    ASSERT_EQ(mkfifo(tree.HostPath("site/index.html").c_str(), 0644), 0);
    EXPECT_EQ(fs->FileLength("index.html").value, 24u);
    EXPECT_EQ(fs->OpenForReading("index.html").error, FsError::NotAFile);
  }
  // A new session, or none, looks afresh.
  EXPECT_EQ(fs->FileLength("index.html").error, FsError::NotAFile);
  const LookupSession session(*fs);
  EXPECT_EQ(fs->FileLength("old.html").value, 24u);
  tree.WriteFile("site/old.html", "longer than before");
  EXPECT_EQ(fs->FileLength("old.html").value, 24u);
  const auto file = fs->OpenForReading("old.html");
  ASSERT_NE(file.value, nullptr);
  // The open file tells what it is now.
  EXPECT_EQ(file.value->IdentityAtOpen()->size, 18u);
}

TEST_F(FileAccessTest, AForgottenNameIsAskedAfreshAndTheSessionKeepsTheRest) {
  const auto askEverything = [&](const char* name) {
    EXPECT_TRUE(fs->FindFile(name).value) << name;
    EXPECT_TRUE(fs->FileLength(name)) << name;
    EXPECT_TRUE(fs->SeenInSession(name)) << name;
    EXPECT_NE(fs->OpenForReading(name).value, nullptr) << name;
    EXPECT_TRUE(fs->LocateFile(name)) << name;
  };
  tree.WriteFile("site/page.html", "12345");
  const LookupSession session(*fs);
  askEverything("index.html");
  const std::size_t without = fs->LookupSessionBytes();
  ASSERT_TRUE(fs->IsListedFileShown(fs->CurrentDirectory(), "page.html"));
  askEverything("page.html");
  EXPECT_GT(fs->LookupSessionBytes(), without);
  tree.WriteFile("site/page.html", "1234567");
  tree.WriteFile("site/index.html", "changed");
  EXPECT_EQ(fs->FileLength("page.html").value, 5u);
  fs->ForgetInSession("page.html");
  EXPECT_EQ(fs->LookupSessionBytes(), without);
  EXPECT_EQ(fs->FileLength("page.html").value, 7u);
  EXPECT_EQ(fs->SeenInSession("page.html")->identity.size, 7u);
  EXPECT_EQ(fs->FileLength("index.html").value, 24u);
  ASSERT_EQ(std::remove(tree.HostPath("site/page.html").c_str()), 0);
  fs->ForgetInSession("page.html");
  EXPECT_FALSE(fs->FindFile("page.html").value);
  EXPECT_EQ(fs->FileLength("page.html").error, FsError::NotFound);
  // A name that the session never heard of changes nothing.
  fs->ForgetInSession("other.html");
  EXPECT_EQ(fs->FileLength("index.html").value, 24u);
}

TEST_F(FileAccessTest, WritableDirectory) {
  EXPECT_TRUE(fs->IsWritableDirectory(""));
  EXPECT_TRUE(fs->IsWritableDirectory("IMG"));
  EXPECT_FALSE(fs->IsWritableDirectory("missing"));
  EXPECT_FALSE(fs->IsWritableDirectory("index.html"));
}

TEST_F(FileAccessTest, ReplaceFileWritesNewAndReplacesOld) {
  EXPECT_EQ(fs->ReplaceFile("img\\New.txt", "fresh"), FsError::None);
  EXPECT_EQ(HostContents(tree.HostPath("site/img/New.txt")), "fresh");

  ASSERT_EQ(chmod(tree.HostPath("site/index.html").c_str(), 0640), 0);
  EXPECT_EQ(fs->ReplaceFile("INDEX.html", "replaced"), FsError::None);
  // The existing file keeps its spelling and its mode; no second file appears.
  EXPECT_EQ(HostContents(tree.HostPath("site/index.html")), "replaced");
  struct stat info;
  ASSERT_EQ(stat(tree.HostPath("site/index.html").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(fs->ListFiles("", "*.*").value, (std::vector<std::string>{"empty.txt", "index.html"}));

  EXPECT_EQ(fs->ReplaceFile("img", "x"), FsError::NotAFile);
  ASSERT_EQ(chmod(tree.HostPath("site/empty.txt").c_str(), 0444), 0);
  EXPECT_EQ(fs->ReplaceFile("empty.txt", "x"), FsError::AccessDenied);
  EXPECT_EQ(HostContents(tree.HostPath("site/empty.txt")), "");
  EXPECT_EQ(fs->ReplaceFile("*.txt", "x"), FsError::InvalidName);
  EXPECT_EQ(fs->ReplaceFile("missing\\a.txt", "x"), FsError::NotFound);
}

TEST_F(FileAccessTest, FailedReplaceKeepsOldFileAndLeavesNoTemporary) {
  // Writes past this size fail with EFBIG, even for root: a real failure half way.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const FsError error = fs->ReplaceFile("index.html", std::string(1000, 'n'));
  setrlimit(RLIMIT_FSIZE, &saved);

  EXPECT_EQ(error, FsError::IoError);
  EXPECT_EQ(HostContents(tree.HostPath("site/index.html")), "line one\r\nline two\rthree");
  DIR* dir = opendir(tree.HostPath("site").c_str());
  ASSERT_NE(dir, nullptr);
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "empty.txt", "img", "index.html"}));
}

TEST(ApplicationDirectoryTest, HoldsTheRunningProgram) {
  const FsResult<std::string> dir = ApplicationDirectory();
  ASSERT_TRUE(dir);
  ASSERT_FALSE(dir.value.empty());
  EXPECT_EQ(dir.value.front(), '/');
  EXPECT_NE(dir.value.back(), '/');
  struct stat self;
  struct stat named;
  ASSERT_EQ(stat("/proc/self/exe", &self), 0);
  ASSERT_EQ(stat((dir.value + "/fs_tests").c_str(), &named), 0);
  EXPECT_EQ(self.st_ino, named.st_ino);
}

}  // namespace
}  // namespace pagetally::fs
