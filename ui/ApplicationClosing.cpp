// SPDX-License-Identifier: MIT
#include "ui/ApplicationClosing.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <cstdlib>

#include "ui/Pagetally.h"
#include "ui/TerminationSignals.h"

namespace pagetally::ui {
namespace {

Pagetally* windowToStore = nullptr;

extern "C" void StoreBeforeExit() {
  // Only fields and the file system are used: the display may be gone.
  if (windowToStore != nullptr) windowToStore->Form_Unload();
}

}  // namespace

StoreAtExit::StoreAtExit(Pagetally& window) {
  static const bool registered = std::atexit(StoreBeforeExit) == 0;
  if (registered) windowToStore = &window;
}

StoreAtExit::~StoreAtExit() {
  windowToStore = nullptr;
}

void CloseWithApplication(Pagetally& window, QGuiApplication& application) {
  auto* termination = new TerminationSignals(&window);
  QObject::connect(termination, &TerminationSignals::Requested, &window, &Pagetally::close);
#ifndef QT_NO_SESSIONMANAGER
  // The session manager may end the process right after this returns.
  QObject::connect(
      &application, &QGuiApplication::commitDataRequest, &window,
      [&window](QSessionManager&) { window.close(); }, Qt::DirectConnection);
#endif
  // exit() ends the event loop without closing the window; the settings are stored all the
  // same.
  QObject::connect(&application, &QCoreApplication::aboutToQuit, &window, &Pagetally::Form_Unload);
}

}  // namespace pagetally::ui
