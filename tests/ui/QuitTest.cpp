// SPDX-License-Identifier: MIT
// The event loop ended while the window is still open (the application told to exit from
// elsewhere) stores the settings, once, on the way out.

#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "tests/ui/TestSite.h"
#include "ui/ApplicationClosing.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  pagetally::uitest::TestSite site;
  site.WriteSettings("Russian\r\nhtm\r\nC:\\web\r\nC:\\\r\n");
  const auto window = site.OpenWindow();
  window->interface_MouseUp(Qt::LeftButton);
  pagetally::ui::CloseWithApplication(*window, application);
  // exit() ends the event loop without closing the window, as quit() would.
  QTimer::singleShot(0, &application, [&application] { application.exit(0); });
  application.exec();

  const std::string expected = "English\r\nhtm\r\nC:\\web\r\nC:\\\r\n";
  bool ok = true;
  if (site.SettingsFile() != expected) {
    std::fprintf(stderr, "FAIL: settings file after quit: %s\n", site.SettingsFile().c_str());
    ok = false;
  }
  if (site.StoreCount() != 1) {
    std::fprintf(stderr, "FAIL: stored %d times\n", site.StoreCount());
    ok = false;
  }
  // Closing the window afterwards stores nothing more.
  window->close();
  if (site.StoreCount() != 1) {
    std::fprintf(stderr, "FAIL: closing after quit stored again\n");
    ok = false;
  }
  std::printf("%s\n", ok ? "1 passed, 0 failed" : "0 passed, 1 failed");
  return ok ? 0 : 1;
}
