/*
 * Takes a snapshot of home and the process environment at construction, then answers from those
 * copies; later setenv calls do not show.
 */
#include "support/app/FakeApplicationState.h"

#include <cstdlib>

extern char** environ;

namespace tarnwick::test {

FakeApplicationState::FakeApplicationState(QObject* parent) : ApplicationState(parent) {
  const char* home = std::getenv("HOME");
  home_ = home ? home : "/nonexistent";
  bundle_ = home_ / "Applications" / "Tarnwick.app";
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text(*entry);
    const size_t equals = text.find('=');
    // Splits at the first equals sign, so "A=b=c" gives A the value "b=c".
    if (equals != std::string::npos) environment_.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
}

void FakeApplicationState::setActive(bool active) {
  // Listeners hear real changes only.
  if (active_ == active) return;
  active_ = active;
  emit activeChanged();
}

}  // namespace tarnwick::test
