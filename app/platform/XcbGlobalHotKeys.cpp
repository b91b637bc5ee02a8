#include "platform/XcbGlobalHotKeys.h"

#include <cstdlib>
#include <optional>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QSocketNotifier>

namespace tarnwick {

namespace {

// The X keysym of a Qt key, for the keys a hot key is made of.
std::optional<uint32_t> keysym(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint32_t>('a' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint32_t>('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<uint32_t>(0xffbe + (key - Qt::Key_F1));
  if (key == Qt::Key_Space) return 0x20;
  return std::nullopt;
}

uint16_t modifierMask(Qt::KeyboardModifiers modifiers) {
  uint16_t mask = 0;
  if (modifiers & Qt::ShiftModifier) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & Qt::ControlModifier) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & Qt::AltModifier) mask |= XCB_MOD_MASK_1;
  if (modifiers & Qt::MetaModifier) mask |= XCB_MOD_MASK_4;
  return mask;
}

// Caps Lock and Num Lock must not stop a hot key: each grab is made with
// every combination of the two.
constexpr uint16_t lockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

}  // namespace

XcbGlobalHotKeys::XcbGlobalHotKeys(const QString& display, QObject* parent) : QObject(parent) {
  const QByteArray name = display.toLocal8Bit();
  const char* displayName = display.isEmpty() ? std::getenv("DISPLAY") : name.constData();
  if (!displayName || !*displayName) return;
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(displayName, &screenNumber);
  if (!connection || xcb_connection_has_error(connection)) {
    if (connection) xcb_disconnect(connection);
    return;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) {
    xcb_disconnect(connection);
    return;
  }
  connection_ = connection;
  root_ = screens.data->root;
  symbols_ = xcb_key_symbols_alloc(connection_);
  notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &XcbGlobalHotKeys::readEvents);
}

XcbGlobalHotKeys::~XcbGlobalHotKeys() {
  if (!connection_) return;
  for (const auto& [name, binding] : bindings_) ungrab(binding.keycode, binding.modifiers);
  xcb_flush(connection_);
  delete notifier_;
  if (symbols_) xcb_key_symbols_free(symbols_);
  xcb_disconnect(connection_);
}

bool XcbGlobalHotKeys::grab(uint8_t keycode, uint16_t modifiers) {
  bool ok = true;
  for (uint16_t lock : lockMasks) {
    xcb_void_cookie_t cookie = xcb_grab_key_checked(connection_, 1, root_, modifiers | lock, keycode,
                                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
      std::free(error);
      ok = false;
    }
  }
  if (!ok) ungrab(keycode, modifiers);
  return ok;
}

void XcbGlobalHotKeys::ungrab(uint8_t keycode, uint16_t modifiers) {
  for (uint16_t lock : lockMasks) xcb_ungrab_key(connection_, keycode, root_, modifiers | lock);
}

bool XcbGlobalHotKeys::registerHotKey(const QString& name, const QKeySequence& keys, std::function<void()> pressed) {
  if (!connection_ || keys.isEmpty()) return false;
  const QKeyCombination combination = keys[0];
  const auto sym = keysym(combination.key());
  if (!sym) return false;
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, *sym);
  if (!codes) return false;
  const uint8_t keycode = codes[0];
  std::free(codes);
  if (keycode == XCB_NO_SYMBOL) return false;
  unregisterHotKey(name);
  const uint16_t modifiers = modifierMask(combination.keyboardModifiers());
  if (!grab(keycode, modifiers)) {
    xcb_flush(connection_);
    return false;
  }
  xcb_flush(connection_);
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
  bindings_.erase(found);
}

QKeySequence XcbGlobalHotKeys::keys(const QString& name) const {
  auto found = bindings_.find(name);
  return found == bindings_.end() ? QKeySequence() : found->second.keys;
}

void XcbGlobalHotKeys::readEvents() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    if ((event->response_type & ~0x80) == XCB_KEY_PRESS) {
      const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
      const uint16_t state = press->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
      for (const auto& [name, binding] : bindings_) {
        if (binding.keycode == press->detail && binding.modifiers == state && binding.pressed) {
          std::function<void()> pressed = binding.pressed;
          std::free(event);
          event = nullptr;
          pressed();
          break;
        }
      }
    }
    std::free(event);
  }
}

}  // namespace tarnwick
