/*
 * Forks a child that becomes Xvfb and learns its display number through a pipe. The constructor
 * blocks until the number's newline or the end of the pipe, then sets DISPLAY for this process and
 * the children it starts later. pid_ tells the destructor whether there is a child to end, even
 * when no display came up.
 */
#include "support/app/PrivateXServer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwick::test {

PrivateXServer::PrivateXServer() {
  int fds[2];
  if (::pipe(fds) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(fds[0]);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, STDIN_FILENO);
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    // The pipe's write end stays open across exec, so Xvfb can be given it by number.
    const std::string fd = std::to_string(fds[1]);
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x800x24",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // The parent has closed its own write end by now; otherwise the read below would never see the
  // end of the pipe if the child exits early.
  if (pid_ < 0) {
    ::close(fds[0]);
    return;
  }
  // Xvfb writes the display number and a newline once it accepts clients.
  std::string number;
  char c = 0;
  while (true) {
    const ssize_t n = ::read(fds[0], &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    number += c;
  }
  ::close(fds[0]);
  // Nothing was read, for instance because Xvfb is not installed and the child exited with 127.
  // DISPLAY is left as it was.
  if (number.empty()) return;
  // "99" followed by a newline gives ":99".
  display_ = ":" + number;
  ::setenv("DISPLAY", display_.c_str(), 1);
}

PrivateXServer::~PrivateXServer() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  // Waits for the child to exit so that no zombie stays behind; a signal that interrupts the wait
  // only repeats it.
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

bool PrivateXServer::wanted() { return std::getenv("TARNWICK_TEST_X11") != nullptr; }

}  // namespace tarnwick::test
