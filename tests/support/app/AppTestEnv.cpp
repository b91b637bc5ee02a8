/*
 * Creates the run's folders and then overwrites the process environment, so values inherited from
 * the desktop or shell do not reach the tests. Variables that select a platform, locale or bus are
 * read when Qt and its libraries start, which is why this has to come first.
 */
#include "support/app/AppTestEnv.h"

#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace tarnwick::test {

namespace fs = std::filesystem;

void applyAppTestEnvironment(const fs::path& root) {
  for (const char* sub : {"home", "run", "config", "support"}) fs::create_directories(root / sub);
  ::chmod((root / "run").c_str(), 0700);
  setenv("HOME", (root / "home").c_str(), 1);
  setenv("TARNWICK_SUPPORT_DIR", (root / "support").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  // Outside `root`, so the cache outlives the run's temp folder.
  setenv("XDG_CACHE_HOME", (fs::path(TARNWICK_BUILD_DIR) / "test-cache").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_QUICK_BACKEND", "software", 1);
  setenv("TZ", "UTC", 1);
  setenv("LANG", "C.UTF-8", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  if (!std::getenv("TARNWICK_TEST_DBUS")) {
    // A missing socket: calls fail at once instead of autolaunching a bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus").string()).c_str(), 1);
  }
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
}

}  // namespace tarnwick::test
