#pragma once
// A virtual X server (Xvfb) of the test program's own, for the cases that
// need a real X11 session: global key grabs, keys typed with xdotool.
#include <string>

#include <sys/types.h>

namespace tarnwick::test {

class PrivateXServer {
 public:
  // Starts Xvfb on a free display (it picks the number itself) and points
  // DISPLAY at it. `display()` is empty when it could not be started.
  PrivateXServer();
  // Ends the server.
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  const std::string& display() const { return display_; }

  // Whether this run is the X11 one (TARNWICK_TEST_X11 set): the X11 cases
  // skip themselves otherwise.
  static bool wanted();

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace tarnwick::test
