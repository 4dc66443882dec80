// SPDX-License-Identifier: MIT
#include "platform/fs/DrivePath.h"

#include <gtest/gtest.h>

#include "tests/support/PrintableName.h"

#include <map>

#include "platform/fs/HostPath.h"
#include "platform/fs/MountTable.h"

namespace pagetally::fs {
namespace {

using Components = std::vector<std::string>;

// One row of the table: the text to parse and what must come out of it. The drive is expected in
// lower case however the text writes it, the components run from the root down with their letter
// case kept, and the root itself is an empty list.
struct ParseCase {
  const char* text;
  char drive;
  Components components;
  bool endsWithSeparator;
};

// GoogleTest finds this through the namespace of ParseCase, so it has to stay beside the struct;
// without it a failing row would be shown as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out) {
  *out << testsupport::PrintableName(c.text);
}

class ParseDrivePathTest : public ::testing::TestWithParam<ParseCase> {};

// Current drive C:, C:'s current directory \web\site, D:'s \data.
TEST_P(ParseDrivePathTest, ResolvesLexically) {
  // The keys are lower case and at() throws for a letter that is not here, so "D:.." passes only
  // if the parser lowers the letter before it asks. A new row relative to another drive needs an
  // entry of its own.
  const std::map<char, Components> current{{'c', {"web", "site"}}, {'d', {"data"}}};
  const ParseCase& c = GetParam();
  const ParsedPath parsed =
      ParseDrivePath(c.text, 'c', [&](char letter) { return current.at(letter); });
  EXPECT_EQ(parsed.drive, c.drive) << c.text;
  EXPECT_EQ(parsed.components, c.components) << c.text;
  EXPECT_EQ(parsed.endsWithSeparator, c.endsWithSeparator) << c.text;
}

// The ".." steps stop at the root instead of failing. For "../a/../../..\q/./r/.." the list goes
// from web, site to web, then web, a, then web, then empty; the next ".." leaves it empty, q is
// added, and r is added and taken away. The flag tells how the text ends, not where it leads:
// "D:.." reaches the root and still gives false.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseDrivePathTest,
    ::testing::Values(
        ParseCase{"index.html", 'c', {"web", "site", "index.html"}, false},
        ParseCase{"img/logo.gif", 'c', {"web", "site", "img", "logo.gif"}, false},
        ParseCase{"img\\small/a.gif", 'c', {"web", "site", "img", "small", "a.gif"}, false},
        ParseCase{"img//a.gif", 'c', {"web", "site", "img", "a.gif"}, false},
        ParseCase{"C:\\site\\\\img", 'c', {"site", "img"}, false},
        ParseCase{"./a/./b", 'c', {"web", "site", "a", "b"}, false},
        ParseCase{"../up.gif", 'c', {"web", "up.gif"}, false},
        ParseCase{"C:\\..\\..\\x", 'c', {"x"}, false},
        // ".." takes the text's own components first, then the current directory's.
        ParseCase{"a/b/../../../x", 'c', {"web", "x"}, false},
        ParseCase{"../a/../../..\\q/./r/..", 'c', {"q"}, false},
        ParseCase{"sub/../sub/../sub/a.gif", 'c', {"web", "site", "sub", "a.gif"}, false},
        ParseCase{".../.x\\x./..a", 'c', {"web", "site", "...", ".x", "x.", "..a"}, false},
        ParseCase{"/top.gif", 'c', {"top.gif"}, false}, ParseCase{"\\", 'c', {}, true},
        ParseCase{"c:", 'c', {"web", "site"}, false}, ParseCase{"C:\\", 'c', {}, true},
        ParseCase{"d:x.txt", 'd', {"data", "x.txt"}, false},
        ParseCase{"D:\\x.txt", 'd', {"x.txt"}, false}, ParseCase{"D:..", 'd', {}, false},
        ParseCase{"pages/", 'c', {"web", "site", "pages"}, true},
        ParseCase{"", 'c', {"web", "site"}, false},
        // Only a letter and a colon name a drive.
        ParseCase{"1:x", 'c', {"web", "site", "1:x"}, false},
        ParseCase{"site\\C:\\x", 'c', {"web", "site", "site", "C:", "x"}, false}));

TEST(FormatDrivePathTest, UpperCaseLetterAndSeparatorOnlyAtRoot) {
  // The root keeps its backslash because "C:" alone means the current directory of that drive, as
  // the row "c:" above shows.
  EXPECT_EQ(FormatDrivePath('c', {}), "C:\\");
  EXPECT_EQ(FormatDrivePath('d', {"Web", "Фото"}), "D:\\Web\\Фото");
}

TEST(DriveLetterTest, NamesComparesAndCases) {
  EXPECT_TRUE(NamesDrive("c:"));
  EXPECT_TRUE(NamesDrive("D:\\x"));
  EXPECT_FALSE(NamesDrive("\\x"));
  EXPECT_FALSE(NamesDrive("c"));
  EXPECT_FALSE(NamesDrive("1:"));
  EXPECT_TRUE(IsBareDrive("d:"));
  EXPECT_FALSE(IsBareDrive("d:\\"));
  // Only the leading letter and colon count, so a path can be compared with a drive's label. Two
  // texts that name no drive are not the same drive.
  EXPECT_TRUE(SameDriveLetter("D:\\x", "d: [DATA]"));
  EXPECT_FALSE(SameDriveLetter("D:\\x", "c:"));
  EXPECT_FALSE(SameDriveLetter("", ""));
  EXPECT_EQ(LowerDriveLetter('Q'), 'q');
  EXPECT_EQ(UpperDriveLetter('q'), 'Q');
  EXPECT_EQ(LowerDriveLetter('\xc9'), '\xc9');  // a byte of a name, not a letter
}

TEST(JoinTest, OneSeparatorOfThePathsOwnKind) {
  EXPECT_EQ(JoinDrivePath("C:\\", "!DorivazuzOze.txt"), "C:\\!DorivazuzOze.txt");
  EXPECT_EQ(JoinDrivePath("C:\\app", "!DorivazuzOze.txt"), "C:\\app\\!DorivazuzOze.txt");
  // A separator already at the end is kept and none is added, and a forward slash counts as one.
  EXPECT_EQ(JoinDrivePath("C:/app/", "x"), "C:/app/x");
  EXPECT_EQ(JoinHost("/home/u", ".config"), "/home/u/.config");
  EXPECT_EQ(JoinHost("/", "home"), "/home");
}

TEST(DriveRootTest, RootAndComponents) {
  EXPECT_EQ(DriveRootOf("C:\\Web\\site"), "C:\\");
  EXPECT_EQ(DriveRootOf("c:\\"), "c:\\");
  // Without a separator after the colon the path is relative to the drive's current directory, so
  // it has no root to give.
  EXPECT_EQ(DriveRootOf("C:"), "");
  EXPECT_EQ(DriveRootOf("Web\\site"), "");
  EXPECT_EQ(SplitComponents("Web\\\\site/"), (std::vector<std::string_view>{"Web", "site"}));
}

TEST(HostPathTest, LongestRootWins) {
  const std::vector<std::string> roots{"/", "/media/usb", "/media/usb2"};
  struct Case {
    const char* host;
    // Index into roots of the expected match; rest holds the components left below that root.
    std::size_t root;
    Components rest;
  };
  // Roots match by whole components, not by leading text: "/media/usbx" starts with the letters of
  // "/media/usb" but falls back to "/". The path is tidied first, so "/media//usb/./y/../z"
  // becomes media, usb, z and leaves only z below root 1.
  for (const Case& c :
       {Case{"/media/usb/x", 1, {"x"}}, Case{"/media/usb", 1, {}},
        Case{"/media/usb2/a/b", 2, {"a", "b"}}, Case{"/media/usbx", 0, {"media", "usbx"}},
        Case{"/media//usb/./y/../z", 1, {"z"}}, Case{"/", 0, {}}}) {
    const FsResult<RootMatch> match = MatchLongestRoot(roots, c.host);
    ASSERT_TRUE(match) << c.host;
    EXPECT_EQ(match.value.root, c.root) << c.host;
    EXPECT_EQ(match.value.rest, c.rest) << c.host;
  }
  EXPECT_EQ(MatchLongestRoot(roots, "relative/x").error, FsError::InvalidName);
  // A backslash would turn into a separator in a drive path, so a host name that holds one is
  // refused.
  EXPECT_EQ(MatchLongestRoot(roots, "/a\\b").error, FsError::InvalidName);
  // NotFound needs a list without "/", since that root takes in every absolute path.
  EXPECT_EQ(MatchLongestRoot({"/media/usb"}, "/home").error, FsError::NotFound);
}

TEST(MountTableTest, VolumesUnderMediaAndMntSortedWithEscapesDecoded) {
  // The octal escape \040 stands for a blank, as mount tables write it. "/mediax" only shares its
  // first letters with "/media" and must be left out, "/mnt" counts although nothing follows it,
  // and the repeated "/media/usb" must come out once.
  const std::string table =
      "/dev/vda / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "/dev/sdc1 /run/media/ann/My\\040Disk vfat rw 0 0\n"
      "/dev/sdb1 /media/usb vfat rw 0 0\n"
      "/dev/sdd1 /mnt ext4 rw 0 0\n"
      "/dev/sde1 /mediax ext4 rw 0 0\n"
      "/dev/sdb1 /media/usb vfat rw 0 0\n";
  EXPECT_EQ(VolumeMountPoints(ParseMountPoints(table)),
            (Components{"/media/usb", "/mnt", "/run/media/ann/My Disk"}));
}

}  // namespace
}  // namespace pagetally::fs
