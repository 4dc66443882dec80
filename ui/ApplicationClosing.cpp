#include "ui/ApplicationClosing.h"

#include <QGuiApplication>
#include <QSessionManager>

#include "ui/Pagetally.h"
#include "ui/TerminationSignals.h"

namespace pagetally::ui {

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
