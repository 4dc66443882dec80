// SPDX-License-Identifier: MIT
// The window program on a real X server of its own (Xvfb), with and without a window
// manager: where the window stands, and that the settings are stored when the display
// goes away under it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "tests/app/PrivateDisplay.h"
#include "tests/app/WindowProgram.h"

namespace pagetally::apptest {
namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "Pagetally - document size";

// The program on a private display, with a window manager when the parameter says so.
class DisplayTest : public ::testing::TestWithParam<bool> {
 protected:
  // Starts the program; where its window settled, nothing when it never showed.
  std::optional<Placement> StartWindow() {
    if (!display.ready() || !program.Start("xcb", display.name())) return std::nullopt;
    return display.WaitForWindow(kTitle);
  }

  PrivateDisplay display{GetParam()};
  testsupport::TempTree tree;
  WindowProgram program{tree};
};

// On 1024 x 768 pixels the window's outer edge goes to 3075 x 2377.5 twips, the pixel
// (205, 159): the frame's corner under a window manager, the client area's without one.
TEST_P(DisplayTest, OuterEdgeStandsAtTheCentredPlace) {
  const std::optional<Placement> placement = StartWindow();
  ASSERT_TRUE(placement.has_value());
  EXPECT_EQ(placement->frameX, 205);
  EXPECT_EQ(placement->frameY, 159);
  if (!GetParam()) {
    EXPECT_EQ(placement->clientX, 205);
    EXPECT_EQ(placement->clientY, 159);
  } else {
    EXPECT_GT(placement->clientY, placement->frameY) << "no title bar above the client area";
  }
  kill(program.pid(), SIGTERM);
  EXPECT_NE(program.WaitForEnd(30s), -1);
}

// The X server ends under the window: the program ends too, and stores its settings first.
TEST_P(DisplayTest, DisplayGoingAwayStoresTheSettings) {
  ASSERT_TRUE(StartWindow().has_value());
  display.EndServer();
  const int status = program.WaitForEnd(30s);
  ASSERT_NE(status, -1) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(program.SettingsFile(), program.StoredSettings());
}

// At 96 and at 144 dpi the window tells the window manager that its size is fixed, and
// openbox accordingly offers neither resizing nor maximising.
class ScaledDisplayTest : public ::testing::TestWithParam<int> {};

TEST_P(ScaledDisplayTest, TheWindowHintsItsFixedSize) {
  PrivateDisplay display(true, GetParam());
  testsupport::TempTree tree;
  WindowProgram program(tree);
  ASSERT_TRUE(display.ready());
  ASSERT_TRUE(program.Start("xcb", display.name()));
  const std::optional<Placement> window = display.WaitForWindow(kTitle);
  ASSERT_TRUE(window.has_value());
  // 606 x 424 pixels at 96 dpi; Qt scales the window by the desktop's 144.
  const int width = 606 * GetParam() / 96, height = 424 * GetParam() / 96;
  EXPECT_EQ(window->width, width);
  EXPECT_EQ(window->height, height);
  EXPECT_EQ(window->minWidth, width);
  EXPECT_EQ(window->maxWidth, width);
  EXPECT_EQ(window->minHeight, height);
  EXPECT_EQ(window->maxHeight, height);
  EXPECT_FALSE(window->canMaximize);
  EXPECT_FALSE(window->canResize);
  kill(program.pid(), SIGTERM);
  EXPECT_NE(program.WaitForEnd(30s), -1);
}

INSTANTIATE_TEST_SUITE_P(Dpi, ScaledDisplayTest, ::testing::Values(96, 144),
                         [](const ::testing::TestParamInfo<int>& dpi) {
                           return std::to_string(dpi.param) + "dpi";
                         });

INSTANTIATE_TEST_SUITE_P(WindowManager, DisplayTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& withWm) {
                           return std::string(withWm.param ? "openbox" : "none");
                         });

}  // namespace
}  // namespace pagetally::apptest
