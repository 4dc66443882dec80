// SPDX-License-Identifier: MIT
#pragma once

// SIGTERM, SIGINT and SIGHUP turned into a Qt signal on the user-interface thread, so that
// a process asked to stop closes its window the ordinary way and stores its settings.
// The handler only writes the signal's number into a pipe (the one thing it may safely
// do); a socket notifier reads it in the event loop.

#include <QObject>

class QSocketNotifier;

namespace pagetally::ui {

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers for the whole process. A second signal of the same kind, while
  // the first has not been handled yet, ends the process as if there were no handler.
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

 signals:
  void Requested();

 private:
  void Drain();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace pagetally::ui
