// SPDX-License-Identifier: MIT
// The letter-case rule against the upper-case table of a real NTFS volume: mkntfs formats
// an image, and its $UpCase file maps each of the 65536 UTF-16 units as Windows compares
// names on that volume.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "platform/fs/NameFolding.h"
#include "tests/support/TempTree.h"

namespace pagetally::fs {
namespace {

std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The $UpCase table of a freshly formatted volume, one unit per code unit of the BMP.
std::vector<char16_t> FormattedVolumeTable(const testsupport::TempTree& tree) {
  const std::string image = tree.HostPath("volume.img");
  const std::string table = tree.HostPath("upcase.bin");
  // A sparse image: mkntfs writes only its metadata.
  const std::string command = "truncate -s 16M '" + image + "' && mkntfs -F -f -q '" + image +
                              "' >/dev/null 2>&1 && ntfscat '" + image + "' '$UpCase' >'" + table +
                              "'";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(table, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<char16_t> units(bytes.size() / 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  }
  return units;
}

TEST(VolumeCaseTableTest, EveryUnitComparesAsTheNtfsTableMapsIt) {
  testsupport::TempTree tree;
  const std::vector<char16_t> table = FormattedVolumeTable(tree);
  ASSERT_EQ(table.size(), 0x10000u) << "mkntfs and ntfscat (Debian's ntfs-3g) make the table";
  int differing = 0;
  for (char32_t c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string expected = Utf8(table[c]);
    const std::string key = CompareKey(Utf8(c));
    if (key != expected && ++differing <= 10) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << ": the volume maps it to U+"
                    << static_cast<unsigned>(table[c]);
    }
  }
  EXPECT_EQ(differing, 0);
}

// The search follows the same table: a letter pair that the volume lacks names two files.
TEST(VolumeCaseTableTest, TheSearchFindsOnlyThePairsOfTheVolumesTable) {
  testsupport::TempTree tree;
  tree.WriteFile("\u10D0\u10D1.gif", "ab");  // Georgian small letters (Mkhedruli)
  tree.WriteFile("\u0444\u043E\u0442\u043E.jpg", "photo");
  const auto fileSystem = testsupport::MakeFileSystem(tree);
  struct Case {
    const char* name;
    bool found;
  };
  const Case cases[] = {
      {"\u10D0\u10D1.GIF", true},
      {"\u1C90\u1C91.gif", false},  // their Mtavruli capitals, paired by Unicode 11 only
      {"\u0424\u041E\u0422\u041E.JPG", true},
  };
  for (const Case& c : cases) {
    const FsResult<bool> found = fileSystem->FindFile(c.name);
    ASSERT_TRUE(found.ok()) << c.name;
    EXPECT_EQ(found.value, c.found) << c.name;
  }
}

}  // namespace
}  // namespace pagetally::fs
