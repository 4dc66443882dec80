// SPDX-License-Identifier: MIT
// The window's rules that need no window: the drive-label cut, the centring, the
// candidates for a saved directory, and the text sets.

#include <gtest/gtest.h>

#include <cstring>

#include "ui/ControlLayout.h"
#include "ui/DriveLabelCut.h"
#include "ui/InterfaceTexts.h"
#include "ui/SavedDirectory.h"
#include "ui/WindowCentring.h"

namespace pagetally::ui {
namespace {

TEST(CutDriveLabel, DriveTexts) {
  struct Case {
    const char* text;
    int iSeek1;
    int iSeek2;
    const char* cut;
  };
  const Case cases[] = {
      {"c: [DATA]", 4, 9, "c:"},
      {"a:", 3, 0, "a:"},
      {"c: []", 4, 5, "c:"},
      {"c: [A]B]", 4, 8, "c:"},
      {"d: [USB STICK]", 4, 14, "d:"},
      {"", 1, 0, ""},
      // A "[" as the last character, or a "]" only as the first, leaves the text whole.
      {"c: [", 4, 0, "c: ["},
      {"]c:", 4, 1, "]c:"},
      // Nothing before the "[" and nothing after the "]": an empty text is not cut further.
      {"[x]", 1, 3, ""},
  };
  for (const Case& c : cases) {
    const DriveLabelCut cut = CutDriveLabel(c.text);
    EXPECT_EQ(cut.iSeek1, c.iSeek1) << c.text;
    EXPECT_EQ(cut.iSeek2, c.iSeek2) << c.text;
    EXPECT_EQ(cut.text, c.cut) << c.text;
  }
}

TEST(CentredPlace, ScreensInPixels) {
  struct Case {
    int width, height;  // pixels, 15 twips each
    float left, top;
    int leftPixels, topPixels;
  };
  const Case cases[] = {
      {1024, 768, 3075.0f, 2377.5f, 205, 159},
      {800, 600, 1395.0f, 1117.5f, 93, 75},
      {600, 400, -105.0f, -382.5f, -7, -26},
      {1920, 1080, 9795.0f, 4717.5f, 653, 315},
  };
  for (const Case& c : cases) {
    const TwipsPlace place =
        CentredPlace(static_cast<float>(c.width) * 15.0f, static_cast<float>(c.height) * 15.0f);
    EXPECT_EQ(place.left, c.left) << c.width << "x" << c.height;
    EXPECT_EQ(place.top, c.top) << c.width << "x" << c.height;
    EXPECT_EQ(PixelsFromTwips(place.left), c.leftPixels);
    EXPECT_EQ(PixelsFromTwips(place.top), c.topPixels);
  }
}

TEST(DirectoryCandidates, ParentsThenTheShownDrivesRoot) {
  using V = std::vector<std::string>;
  EXPECT_EQ(DirectoryCandidates("C:\\Web\\site\\gone", "c:"),
            (V{"C:\\Web\\site\\gone", "C:\\Web\\site", "C:\\Web", "C:\\", "c:\\"}));
  EXPECT_EQ(DirectoryCandidates("D:\\", "d: [SYS]"), (V{"D:\\", "d:\\"}));
  EXPECT_EQ(DirectoryCandidates("D:\\x", "c:"), (V{}));
  EXPECT_EQ(DirectoryCandidates("D:/a//b/", "d:"), (V{"D:/a//b/", "D:/a", "D:\\", "d:\\"}));
  EXPECT_EQ(DirectoryCandidates("", "c:"), (V{"c:\\"}));
  EXPECT_EQ(DirectoryCandidates("web", "c:"), (V{"web", "c:\\"}));
}

TEST(InterfaceTextsFor, OnlyTheTwoLanguagesWholeAndWithCase) {
  ASSERT_NE(InterfaceTextsFor("Russian"), nullptr);
  ASSERT_NE(InterfaceTextsFor("English"), nullptr);
  for (const char* other : {"russian", "Russian ", "", "ENGLISH", "Deutsch"}) {
    EXPECT_EQ(InterfaceTextsFor(other), nullptr) << other;
  }
  const InterfaceTexts& ru = *InterfaceTextsFor("Russian");
  const InterfaceTexts& en = *InterfaceTextsFor("English");
  EXPECT_STREQ(ru.interface, "Switch to English");
  EXPECT_STREQ(en.interface, "Перейти на русский");
  EXPECT_STREQ(ru.caption, "Pagetally - размер документа");
  EXPECT_STREQ(en.caption, "Pagetally - document size");
  // Each help text is one line; the box wraps it.
  EXPECT_EQ(std::strchr(ru.help, '\n'), nullptr);
  EXPECT_EQ(std::strchr(en.help, '\n'), nullptr);
}

TEST(ControlTable, RowsStandInTheOrderOfTheirIds) {
  const auto& table = ControlTable();
  for (int i = 0; i < kControlCount; ++i) EXPECT_EQ(static_cast<int>(table[i].id), i);
}

}  // namespace
}  // namespace pagetally::ui
