/*
 * Turns a termination signal into a Qt signal through a pipe held at file scope, because a signal
 * handler is given no object to call.
 */
#include "shell/QuitSignals.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace tarnwick {

namespace {

int pipeFds[2] = {-1, -1};

void onSignal(int) {
  const char byte = 1;
  // Only async-signal-safe calls here; a full pipe just drops the byte.
  [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
  // Without a pipe no handler is installed, so both signals keep the action they had.
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char buffer[16];
    // Empties the pipe, so signals that arrived together give one quitRequested(); the
    // non-blocking read ends the loop.
    while (::read(pipeFds[0], buffer, sizeof buffer) > 0) {
    }
    emit quitRequested();
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

QuitSignals::~QuitSignals() {
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGINT, SIG_DFL);
}

}  // namespace tarnwick
