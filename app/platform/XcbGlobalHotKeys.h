#pragma once
// Global hot keys on X11: each binding is a passive key grab on the root
// window of a connection of our own, whose events arrive through a socket
// notifier on the GUI thread. Without an X display (Wayland alone, no
// display) nothing can be registered.
#include <map>

#include <QObject>

#include "model/platform/GlobalHotKeys.h"

class QSocketNotifier;
struct xcb_connection_t;
struct _XCBKeySymbols;

namespace tarnwick {

class XcbGlobalHotKeys : public QObject, public GlobalHotKeys {
  Q_OBJECT
 public:
  // Connects to `display` (as in $DISPLAY; empty means $DISPLAY itself).
  explicit XcbGlobalHotKeys(const QString& display = QString(), QObject* parent = nullptr);
  ~XcbGlobalHotKeys() override;

  bool registerHotKey(const QString& name, const QKeySequence& keys, std::function<void()> pressed) override;
  void unregisterHotKey(const QString& name) override;
  QKeySequence keys(const QString& name) const override;

  // Whether an X display was reached.
  bool connected() const { return connection_ != nullptr; }

 private:
  struct Binding {
    QKeySequence keys;
    uint8_t keycode = 0;
    uint16_t modifiers = 0;
    std::function<void()> pressed;
  };
  void readEvents();
  bool grab(uint8_t keycode, uint16_t modifiers);
  void ungrab(uint8_t keycode, uint16_t modifiers);

  xcb_connection_t* connection_ = nullptr;
  _XCBKeySymbols* symbols_ = nullptr;
  uint32_t root_ = 0;
  QSocketNotifier* notifier_ = nullptr;
  std::map<QString, Binding> bindings_;
};

}  // namespace tarnwick
