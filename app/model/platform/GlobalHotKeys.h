#pragma once
// System-wide keyboard shortcuts that reach the application while another
// program has the focus. Where the window system offers no global grab,
// registering fails and nothing is bound.
#include <functional>

#include <QKeySequence>
#include <QString>

namespace tarnwick {

class GlobalHotKeys {
 public:
  virtual ~GlobalHotKeys();
  // Binds `keys` under `name` (replacing that name's earlier binding) and
  // calls `pressed` on the GUI thread on every press. Returns false when the
  // keys could not be grabbed.
  virtual bool registerHotKey(const QString& name, const QKeySequence& keys, std::function<void()> pressed) = 0;
  // Releases the binding of `name`, if any.
  virtual void unregisterHotKey(const QString& name) = 0;
  // The keys bound under `name`; empty when none.
  virtual QKeySequence keys(const QString& name) const = 0;
};

}  // namespace tarnwick
