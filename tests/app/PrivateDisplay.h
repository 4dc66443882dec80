// SPDX-License-Identifier: MIT
#pragma once

// A private X server (Xvfb, 1024 x 768) for one test, optionally with a window manager
// (openbox) on it, and the few questions a test asks of it: where a top-level window and
// its frame stand. Everything started here is ended by the destructor, by process id.

#include <sys/types.h>
#include <xcb/xcb.h>

#include <optional>
#include <string>

#include "tests/support/TempTree.h"

namespace pagetally::apptest {

struct Placement {
  int clientX = 0, clientY = 0;  // the client area's top left on the screen
  int frameX = 0, frameY = 0;    // the frame's; the client's when there is no frame
  int width = 0, height = 0;     // the client area's size
  // What the window tells the window manager of its size (WM_NORMAL_HINTS); 0 when not.
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  // What the window manager lets the user do (_NET_WM_ALLOWED_ACTIONS).
  bool canMaximize = false, canResize = false;
};

class PrivateDisplay {
 public:
  // `dpi` goes to the server's resources as Xft.dpi, as a desktop sets it.
  explicit PrivateDisplay(bool withWindowManager, int dpi = 96);
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Whether the server (and the window manager, when asked for) came up.
  bool ready() const { return ready_; }
  // The DISPLAY value for programs that are to use this server.
  const std::string& name() const { return name_; }

  // The placement of the mapped top-level window whose title begins with `title`, once it
  // has stayed put for a moment (and, under a window manager, has been framed); nothing
  // when no such window shows within 30 s.
  std::optional<Placement> WaitForWindow(const std::string& title);

  // Ends the X server, as when the display goes away under its clients.
  void EndServer();

 private:
  bool StartServer(int dpi);
  bool StartWindowManager();
  std::optional<Placement> Place(xcb_window_t window);

  testsupport::TempTree home_;  // the window manager's HOME
  pid_t server_ = -1;
  pid_t windowManager_ = -1;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  std::string name_;
  bool ready_ = false;
};

}  // namespace pagetally::apptest
