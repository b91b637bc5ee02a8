/*
 * Keeps one binding per name in a map and runs its callback directly when a test presses it.
 * Turning off grabAvailable refuses new registrations but leaves existing bindings working.
 */
#include "support/app/FakeGlobalHotKeys.h"

namespace tarnwick::test {

bool FakeGlobalHotKeys::registerHotKey(const QString& name, const QKeySequence& keys, std::function<void()> pressed) {
  if (!grabAvailable) return false;
  // Registering a name again replaces its keys and callback.
  bindings_[name] = Binding{keys, std::move(pressed)};
  return true;
}

void FakeGlobalHotKeys::unregisterHotKey(const QString& name) { bindings_.erase(name); }

QKeySequence FakeGlobalHotKeys::keys(const QString& name) const {
  auto found = bindings_.find(name);
  return found == bindings_.end() ? QKeySequence() : found->second.keys;
}

bool FakeGlobalHotKeys::press(const QString& name) {
  auto found = bindings_.find(name);
  if (found == bindings_.end() || !found->second.pressed) return false;
  found->second.pressed();
  return true;
}

}  // namespace tarnwick::test
