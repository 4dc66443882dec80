// SPDX-License-Identifier: MIT
#pragma once

// The ways of closing the window from outside it, each leading to Form_Unload once: the
// desktop session ending, the application being told to quit, the termination signals
// and the display going away. The close box and Alt+F4 reach closeEvent by themselves.

class QGuiApplication;

namespace pagetally::ui {

class Pagetally;

void CloseWithApplication(Pagetally& window, QGuiApplication& application);

// While it lives, an exit of the process through the C library's exit() stores the
// window's settings first (Form_Unload, so still only once). That is how the toolkit ends
// the process when the display goes away, the X server ended or its connection broken:
// from inside the event loop, with no window closed and no quit signal. Storing at every
// change of a stored value would cover it too, but would write the file many times a run
// where one closing writes it once; the exit handler keeps that single store. Only one
// may live at a time; it must end before the window does.
class StoreAtExit {
 public:
  explicit StoreAtExit(Pagetally& window);
  ~StoreAtExit();
  StoreAtExit(const StoreAtExit&) = delete;
  StoreAtExit& operator=(const StoreAtExit&) = delete;
};

}  // namespace pagetally::ui
