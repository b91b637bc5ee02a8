/*
 * Copies the process environment once, at construction; variables set later do not show in
 * environment_.
 */
#include "support/app/TestApplicationState.h"

#include <cstdlib>

extern char** environ;

namespace tarnwick::test {

TestApplicationState::TestApplicationState() {
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    auto eq = entry.find('=');
    // Splits at the first '=', so "A=b=c" gives A the value "b=c"; an entry without one is
    // skipped.
    if (eq != std::string::npos) environment_[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  if (const char* home = std::getenv("HOME")) home_ = home;
  bundle_ = std::filesystem::path(TARNWICK_BUILD_DIR) / "Tarnwick.app";
}

TestApplicationState::~TestApplicationState() = default;

void TestApplicationState::setActive(bool active) {
  // Setting the same state again emits nothing.
  if (active_ == active) return;
  active_ = active;
  emit activeChanged();
}

}  // namespace tarnwick::test
