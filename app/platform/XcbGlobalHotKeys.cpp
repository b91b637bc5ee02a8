/*
 * Turns passive key grabs on the X root window into calls of named callbacks. The constructor
 * borrows the application's connection, finds the Num Lock modifier and installs the event filter;
 * if it gives up early, connection_ stays null and registering fails. registerHotKey turns the
 * keys into a keycode and a modifier mask, grabs them and stores a binding. The filter arms a
 * binding on its press and queues fire on the release of that keycode. numLock_ must be known
 * before the first grab, since grabbing, ungrabbing and matching all use it.
 */
#include "platform/XcbGlobalHotKeys.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// xkb.h names a field `explicit`, which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>

namespace tarnwick {

namespace {

Q_LOGGING_CATEGORY(hotKeysLog, "tarnwick.hotkeys")

constexpr uint32_t numLockKeysym = 0xff7f;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// The X keysym of a Qt key, for the keys a hot key is made of.
std::optional<uint32_t> keysym(int key) {
  // Letters use the lower-case keysym, so Key_C, two past Key_A, gives 'c'. Shift is carried by
  // the modifier mask instead.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint32_t>('a' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint32_t>('0' + (key - Qt::Key_0));
  // The function keys' keysyms are consecutive: F5 gives 0xffbe + 4 = 0xffc2.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<uint32_t>(0xffbe + (key - Qt::Key_F1));
  if (key == Qt::Key_Space) return 0x20;
  return std::nullopt;
}

// Alt is taken as Mod1 and Meta as Mod4, so Ctrl+Alt gives 0x04 | 0x08 = 0x0c. Other Qt modifiers,
// such as the keypad flag, are dropped.
uint16_t modifierMask(Qt::KeyboardModifiers modifiers) {
  uint16_t mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & Qt::ControlModifier) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & Qt::AltModifier) mask |= XCB_MOD_MASK_1;
  if (modifiers & Qt::MetaModifier) mask |= XCB_MOD_MASK_4;
  return mask;
}

}  // namespace

XcbGlobalHotKeys::XcbGlobalHotKeys(QObject* parent) : QObject(parent) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) {
    qCInfo(hotKeysLog) << "no X11 session: global hot keys are not available";
    return;
  }
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) {
    qCInfo(hotKeysLog) << "no X connection: global hot keys are not available";
    return;
  }
  connection_ = x11->connection();
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  if (!screens.rem) {
    // Null again, so the other methods treat the object as unconnected.
    connection_ = nullptr;
    return;
  }
  root_ = screens.data->root;
  symbols_ = xcb_key_symbols_alloc(connection_);
  numLock_ = readNumLockMask();

  // Without detectable auto-repeat the server sends a release before every
  // repeated press, and a held hot key would fire again and again.
  std::unique_ptr<xcb_xkb_use_extension_reply_t, FreeDeleter> xkb(
      xcb_xkb_use_extension_reply(connection_, xcb_xkb_use_extension(connection_, 1, 0), nullptr));
  if (xkb && xkb->supported) {
    // The reply's content is not used, but it belongs to the caller and must be freed; free
    // accepts the null of a failed request.
    std::free(xcb_xkb_per_client_flags_reply(
        connection_,
        xcb_xkb_per_client_flags(connection_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr));
  }
  qGuiApp->installNativeEventFilter(this);
}

XcbGlobalHotKeys::~XcbGlobalHotKeys() {
  // Without a connection no filter was installed and nothing was grabbed.
  if (!connection_) return;
  if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
  // The connection is the application's and stays open, so the server would keep these grabs after
  // this object has gone.
  for (const auto& [name, binding] : bindings_) ungrab(binding.keycode, binding.modifiers);
  xcb_flush(connection_);
  if (symbols_) xcb_key_symbols_free(symbols_);
}

uint16_t XcbGlobalHotKeys::readNumLockMask() const {
  // Num Lock is whichever modifier the server's mapping puts it on; Mod2 is
  // only the usual choice.
  std::unique_ptr<xcb_keycode_t, FreeDeleter> numLockCodes(xcb_key_symbols_get_keycode(symbols_, numLockKeysym));
  if (!numLockCodes) return 0;
  std::unique_ptr<xcb_get_modifier_mapping_reply_t, FreeDeleter> mapping(
      xcb_get_modifier_mapping_reply(connection_, xcb_get_modifier_mapping(connection_), nullptr));
  if (!mapping) return 0;
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
  const int perModifier = mapping->keycodes_per_modifier;
  // The mapping is a flat table of eight rows, Shift, Lock, Control and Mod1 to Mod5, each
  // perModifier wide. With a width of 4, Num Lock at index 17 is in row 4, and the mask is 1 << 4
  // = 0x10, which is Mod2.
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < perModifier; ++i) {
      const xcb_keycode_t code = codes[modifier * perModifier + i];
      // Zero fills the unused slots of a row, and also ends the list of Num Lock keycodes walked
      // below.
      if (code == XCB_NO_SYMBOL) continue;
      for (const xcb_keycode_t* n = numLockCodes.get(); *n != XCB_NO_SYMBOL; ++n) {
        if (*n == code) return static_cast<uint16_t>(1u << modifier);
      }
    }
  }
  return 0;
}

bool XcbGlobalHotKeys::grab(uint8_t keycode, uint16_t modifiers) {
  // Caps Lock and Num Lock must not stop a hot key: each grab is made with
  // every combination of the two.
  const uint16_t locks[] = {0, XCB_MOD_MASK_LOCK, numLock_, static_cast<uint16_t>(XCB_MOD_MASK_LOCK | numLock_)};
  bool ok = true;
  for (uint16_t lock : locks) {
    // The checked form waits for the server's answer, which is how a combination held by another
    // client is noticed. The async modes keep keyboard and pointer events flowing during the grab.
    xcb_void_cookie_t cookie = xcb_grab_key_checked(connection_, 1, root_, modifiers | lock, keycode,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
      std::free(error);
      ok = false;
    }
  }
  // All combinations or none: a partial grab would leave a hot key that works only in some lock
  // states.
  if (!ok) ungrab(keycode, modifiers);
  return ok;
}

void XcbGlobalHotKeys::ungrab(uint8_t keycode, uint16_t modifiers) {
  // These must be the same combinations that grab uses, or some grabs would stay behind.
  const uint16_t locks[] = {0, XCB_MOD_MASK_LOCK, numLock_, static_cast<uint16_t>(XCB_MOD_MASK_LOCK | numLock_)};
  for (uint16_t lock : locks) xcb_ungrab_key(connection_, keycode, root_, modifiers | lock);
}

bool XcbGlobalHotKeys::registerHotKey(const QString& name, const QKeySequence& keys, std::function<void()> pressed) {
  // The old binding goes first, so a registration that fails leaves the name with no hot key, not
  // with its former one.
  unregisterHotKey(name);
  if (!connection_ || keys.isEmpty()) return false;
  // Only the first combination of a key sequence is used.
  const QKeyCombination combination = keys[0];
  const auto sym = keysym(combination.key());
  std::unique_ptr<xcb_keycode_t, FreeDeleter> codes(sym ? xcb_key_symbols_get_keycode(symbols_, *sym) : nullptr);
  // A key that keysym does not cover leaves codes null and ends here too.
  if (!codes || codes.get()[0] == XCB_NO_SYMBOL) {
    qCWarning(hotKeysLog) << "hot key" << name << keys.toString() << "has no key on this keyboard";
    return false;
  }
  // A keysym can sit on several keys; the first keycode listed is the one grabbed.
  const uint8_t keycode = codes.get()[0];
  const uint16_t modifiers = modifierMask(combination.keyboardModifiers());
  const bool grabbed = grab(keycode, modifiers);
  xcb_flush(connection_);
  if (!grabbed) {
    qCWarning(hotKeysLog) << "hot key" << name << keys.toString() << "is held by another program";
    return false;
  }
  bindings_[name] = Binding{keys, keycode, modifiers, std::move(pressed)};
  return true;
}

void XcbGlobalHotKeys::unregisterHotKey(const QString& name) {
  auto found = bindings_.find(name);
  if (found == bindings_.end()) return;
  if (connection_) {
    ungrab(found->second.keycode, found->second.modifiers);
    xcb_flush(connection_);
  }
  // A release still to come must not fire a name that was removed, or one bound anew since the
  // press.
  if (armed_ == name) armed_.reset();
  bindings_.erase(found);
}

QKeySequence XcbGlobalHotKeys::keys(const QString& name) const {
  auto found = bindings_.find(name);
  return found == bindings_.end() ? QKeySequence() : found->second.keys;
}

bool XcbGlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || bindings_.empty()) return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks a synthetic event and is not part of the type.
  const uint8_t type = event->response_type & ~0x80;
  if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
  // Press and release events share one layout, so the press type reads both.
  const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
  if (key->root != root_) return false;
  if (type == XCB_KEY_PRESS) {
    // The lock bits are taken out because the grabs cover every lock state, and 0xff drops the
    // mouse button bits. With Caps Lock on and Num Lock on Mod2, a Ctrl press arrives as 0x04 |
    // 0x02 | 0x10 = 0x16 and compares as 0x04.
    const uint16_t state = key->state & ~(XCB_MOD_MASK_LOCK | numLock_) & 0xff;
    for (const auto& [name, binding] : bindings_) {
      if (binding.keycode == key->detail && binding.modifiers == state) {
        armed_ = name;
        armedKeycode_ = key->detail;
        return true;
      }
    }
    return false;
  }
  if (!armed_ || key->detail != armedKeycode_) return false;
  // Copied before the reset destroys the stored string.
  const QString name = *armed_;
  armed_.reset();
  // Run outside the event filter: the handler may open windows.
  QMetaObject::invokeMethod(this, [this, name] { fire(name); }, Qt::QueuedConnection);
  return true;
}

void XcbGlobalHotKeys::fire(const QString& name) {
  // Looked up again by name, since the binding may have been removed while the call was queued.
  auto found = bindings_.find(name);
  if (found == bindings_.end() || !found->second.pressed) return;
  // The copy keeps the function alive if the callback unregisters or replaces its own hot key.
  std::function<void()> pressed = found->second.pressed;
  pressed();
}

}  // namespace tarnwick
