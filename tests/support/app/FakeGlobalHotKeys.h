#pragma once
// Hot keys in memory; press() calls a binding as the desktop would.
#include <map>

#include "model/platform/GlobalHotKeys.h"

namespace tarnwick::test {

class FakeGlobalHotKeys : public GlobalHotKeys {
 public:
  bool registerHotKey(const QString& name, const QKeySequence& keys, std::function<void()> pressed) override;
  void unregisterHotKey(const QString& name) override;
  QKeySequence keys(const QString& name) const override;

  // Calls the binding of `name`; false when there is none.
  bool press(const QString& name);
  // When false, registering fails (no global grab available).
  bool grabAvailable = true;

 private:
  struct Binding {
    QKeySequence keys;
    std::function<void()> pressed;
  };
  std::map<QString, Binding> bindings_;
};

}  // namespace tarnwick::test
