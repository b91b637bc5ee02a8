#pragma once
// Global hot keys on X11: each binding is a passive key grab on the root
// window through the application's own X connection, whose key events this
// object picks out with a native event filter. A binding fires when its key
// is released after a grabbed press (also when the modifiers went up first);
// with the server's detectable auto-repeat, holding the keys fires once.
// Outside an X11 session (Wayland, offscreen) nothing can be registered.
#include <map>
#include <optional>

#include <QAbstractNativeEventFilter>
#include <QObject>

#include "model/platform/GlobalHotKeys.h"

struct xcb_connection_t;
struct _XCBKeySymbols;

namespace tarnwick {

class XcbGlobalHotKeys : public QObject, public GlobalHotKeys, public QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  // Uses the application's X connection when the platform is "xcb"; the
  // QGuiApplication must exist first.
  explicit XcbGlobalHotKeys(QObject* parent = nullptr);
  ~XcbGlobalHotKeys() override;

  // False (and logged) when there is no X connection, the keys have no
  // keycode here, or another client holds any of the grabs.
  bool registerHotKey(const QString& name, const QKeySequence& keys, std::function<void()> pressed) override;
  void unregisterHotKey(const QString& name) override;
  QKeySequence keys(const QString& name) const override;

  // Whether an X connection is in use.
  bool connected() const { return connection_ != nullptr; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct Binding {
    QKeySequence keys;
    uint8_t keycode = 0;
    uint16_t modifiers = 0;
    std::function<void()> pressed;
  };
  uint16_t readNumLockMask() const;
  bool grab(uint8_t keycode, uint16_t modifiers);
  void ungrab(uint8_t keycode, uint16_t modifiers);
  void fire(const QString& name);

  xcb_connection_t* connection_ = nullptr;
  _XCBKeySymbols* symbols_ = nullptr;
  uint32_t root_ = 0;
  uint16_t numLock_ = 0;
  std::map<QString, Binding> bindings_;
  // The binding whose press was seen and whose release fires it.
  std::optional<QString> armed_;
  uint8_t armedKeycode_ = 0;
};

}  // namespace tarnwick
