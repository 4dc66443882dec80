// SPDX-License-Identifier: MIT
#include "tests/ui/TestSite.h"

#include <QTest>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace pagetally::uitest {

// Builds the two-drive tree and stacks three file systems on it: fs, which the window gets,
// forwards to faulty, and faulty to real. The lambda fills c and d while real is being
// initialised, which works only because both trees are declared before real; the same order lets
// faulty and fs refer to what already exists. The other functions read the window's state back for
// comparison or send it mouse events.
TestSite::TestSite()
    : real([this] {
        // The tag is 24 bytes long, so 576 spaces bring the page to 600; with the 300-byte picture
        // the document comes to 900.
        c.WriteFile("web/index.html", "<img src=\"img/logo.gif\">" + std::string(576, ' '));
        c.WriteFile("web/img/logo.gif", std::string(300, 'g'));
        c.WriteFile("web/page.htm", "<p>");
        c.WriteFile("web/notes", "n");
        c.WriteFile("web/a..html", "a");
        c.WriteFile("web/sub/deep.html", "deep");
        c.MakeDirectory("app");
        c.MakeDirectory("home");
        d.WriteFile("docs/report.html", "report");
        d.WriteFile("docs/summary.htm", "summary");
        d.MakeDirectory("docs/old");
        d.WriteFile("plain.htm", "plain");
        return testsupport::MakeFileSystem(c, "web", {{&d, "DATA"}});
      }()),
      faulty(*real),
      fs(faulty) {}

// Writes straight into the tree, past faulty, so StoreCount does not see it. Call it before the
// window is shown, or start-up will not find the file.
void TestSite::WriteSettings(const std::string& bytes) const {
  c.WriteFile("app/!DorivazuzOze.txt", bytes);
}

std::string TestSite::SettingsFile() const {
  std::ifstream in(c.HostPath("app/!DorivazuzOze.txt"), std::ios::binary);
  if (!in) return "<none>";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

int TestSite::StoreCount() const {
  return static_cast<int>(
      std::count_if(faulty.calls().begin(), faulty.calls().end(),
                    [](const std::string& call) { return call.starts_with("ReplaceFile "); }));
}

bool TestSite::Agree(const ui::Pagetally& window, const fs::FileSystem& fs,
                     const std::string& directory) {
  // The paths must match in spelling and case; only the drive letter is lowered, to compare it
  // with CurrentDrive.
  const bool agree =
      window.fields().seekDir == directory && window.controls().Dirs->Path() == directory &&
      window.controls().HTMLs->Path() == directory && fs.CurrentDirectory() == directory &&
      std::tolower(static_cast<unsigned char>(directory[0])) == fs.CurrentDrive();
  // A bare false would not show which of the places differs, so all of them are logged.
  if (!agree) {
    qWarning("seekDir %s, Dirs %s, HTMLs %s, current %s on %c; expected %s",
             window.fields().seekDir.c_str(), window.controls().Dirs->Path().c_str(),
             window.controls().HTMLs->Path().c_str(), fs.CurrentDirectory().c_str(),
             fs.CurrentDrive(), directory.c_str());
  }
  return agree;
}

// With `show` false the caller can connect spies first and then show the window itself. Otherwise
// this waits until the window is active, since a widget has keyboard focus only in an active
// window; a timeout is logged and the window is still returned.
std::unique_ptr<ui::Pagetally> TestSite::OpenWindow(bool show) {
  auto window = std::make_unique<ui::Pagetally>(fs, places);
  if (show) {
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) qWarning("window did not become active");
  }
  return window;
}

std::vector<std::string> Lines(const ui::Pagetally& window) {
  std::vector<std::string> lines;
  for (int i = 0; i < window.controls().SizesL->count(); ++i) {
    lines.push_back(window.controls().SizesL->item(i)->text().toStdString());
  }
  return lines;
}

std::vector<std::string> Files(const ui::Pagetally& window) {
  std::vector<std::string> names;
  for (int i = 0; i < window.controls().HTMLs->ListCount(); ++i)
    names.push_back(window.controls().HTMLs->List(i));
  return names;
}

void ClickFile(ui::Pagetally& window, const std::string& name) {
  const QList<QListWidgetItem*> found =
      window.controls().HTMLs->findItems(QString::fromStdString(name), Qt::MatchExactly);
  // Guards found.front() below. On failure QVERIFY2 records it and returns from this helper only,
  // so the calling test runs on.
  QVERIFY2(found.size() == 1, name.c_str());
  // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
  // list widget.
  QTest::mouseClick(User(window.controls().HTMLs)->viewport(), Qt::LeftButton, {},
                    window.controls().HTMLs->visualItemRect(found.front()).center());
}

void DoubleClickDirectory(ui::Pagetally& window, const std::string& name) {
  // The directories form a tree, hence the recursive search; the name must occur just once in the
  // whole of it.
  const QList<QTreeWidgetItem*> found = window.controls().Dirs->findItems(
      QString::fromStdString(name), Qt::MatchExactly | Qt::MatchRecursive);
  QVERIFY2(found.size() == 1, name.c_str());
  const QPoint at = window.controls().Dirs->visualItemRect(found.front()).center();
  // A double click is a press, a release and then the double-click press.
  QTest::mouseClick(User(window.controls().Dirs)->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(User(window.controls().Dirs)->viewport(), Qt::LeftButton, {}, at);
}

}  // namespace pagetally::uitest
