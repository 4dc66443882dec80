#pragma once

// The ways of closing the window from outside it, each leading to Form_Unload once: the
// desktop session ending, the application being told to quit, and the termination
// signals. The close box and Alt+F4 reach closeEvent by themselves.

class QGuiApplication;

namespace pagetally::ui {

class Pagetally;

void CloseWithApplication(Pagetally& window, QGuiApplication& application);

}  // namespace pagetally::ui
