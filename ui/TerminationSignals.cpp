// SPDX-License-Identifier: MIT
#include "ui/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace pagetally::ui {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// One pipe for the process: [0] read by the event loop, [1] written by the handler.
int pipeEnds[2] = {-1, -1};

extern "C" void OnTerminationSignal(int number) {
  const int savedErrno = errno;
  const char byte = static_cast<char>(number);
  [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
  errno = savedErrno;
}

void InstallHandlers() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // One-shot: should the event loop be stuck, the next signal ends the process.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int number : kSignals) sigaction(number, &action, nullptr);
}

void RestoreDefaults() {
  for (int number : kSignals) std::signal(number, SIG_DFL);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (pipeEnds[0] < 0 && pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Drain);
  InstallHandlers();
}

TerminationSignals::~TerminationSignals() {
  if (notifier_ != nullptr) RestoreDefaults();
}

void TerminationSignals::Drain() {
  char bytes[16];
  while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
  }
  // Handled: the next signal asks again instead of ending the process.
  InstallHandlers();
  emit Requested();
}

}  // namespace pagetally::ui
