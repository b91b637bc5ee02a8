/*
 * Turns a key press into a wait, cancel or store result, and resolves and displays stored
 * bindings. press filters out modifier keys, handles the bare editing keys, then writes a chord as
 * portable text; shown parses that same format back. An absent binding falls back to the default,
 * whereas an empty one is kept as it is.
 */
#include "model/settings/HotKeyRecording.h"

#include <QKeySequence>

#include "model/GlobalShortcut.h"
#include "model/design/KeyHint.h"

namespace tarnwick::HotKeyRecording {

namespace {

bool isModifierKey(int key) {
  switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
      return true;
    default:
      return false;
  }
}

// The key under a shifted character on the common (US) layout: the key event
// carries the character, the hot-key grab needs the key.
int unshifted(int key) {
  switch (key) {
    case Qt::Key_Exclam: return Qt::Key_1;
    case Qt::Key_At: return Qt::Key_2;
    case Qt::Key_NumberSign: return Qt::Key_3;
    case Qt::Key_Dollar: return Qt::Key_4;
    case Qt::Key_Percent: return Qt::Key_5;
    case Qt::Key_AsciiCircum: return Qt::Key_6;
    case Qt::Key_Ampersand: return Qt::Key_7;
    case Qt::Key_Asterisk: return Qt::Key_8;
    case Qt::Key_ParenLeft: return Qt::Key_9;
    case Qt::Key_ParenRight: return Qt::Key_0;
    case Qt::Key_Underscore: return Qt::Key_Minus;
    case Qt::Key_Plus: return Qt::Key_Equal;
    case Qt::Key_BraceLeft: return Qt::Key_BracketLeft;
    case Qt::Key_BraceRight: return Qt::Key_BracketRight;
    case Qt::Key_Bar: return Qt::Key_Backslash;
    case Qt::Key_Colon: return Qt::Key_Semicolon;
    case Qt::Key_QuoteDbl: return Qt::Key_Apostrophe;
    case Qt::Key_Less: return Qt::Key_Comma;
    case Qt::Key_Greater: return Qt::Key_Period;
    case Qt::Key_Question: return Qt::Key_Slash;
    case Qt::Key_AsciiTilde: return Qt::Key_QuoteLeft;
    // Qt reports Shift+Tab as Backtab, so it needs mapping back like the shifted characters.
    case Qt::Key_Backtab: return Qt::Key_Tab;
    default: return key;
  }
}

}  // namespace

QString defaultBinding(const QString& name) {
  return GlobalShortcut::defaultKeys(name).toString(QKeySequence::PortableText);
}

QString effectiveBinding(const QString& name, const std::optional<QString>& stored) {
  return stored ? *stored : defaultBinding(name);
}

Press press(int key, Qt::KeyboardModifiers modifiers) {
  // Other flags, such as the keypad one, are masked off so they do not end up in the stored
  // binding.
  const Qt::KeyboardModifiers held =
      modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier);
  // Shift is left out on purpose: Shift with a letter is ordinary typing and keeps waiting, and
  // Shift+Escape still cancels.
  const bool chord = held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  // Modifier keys are rejected before the chord is looked at; otherwise pressing Ctrl on the way
  // to Ctrl+K could be stored at once.
  if (key == 0 || key == Qt::Key_unknown || isModifierKey(key)) return {};
  if (!chord) {
    if (key == Qt::Key_Escape) return {Press::Kind::cancel, QString()};
    if (key == Qt::Key_Backspace) return {Press::Kind::store, QString()};
    return {};
  }
  // Ctrl+Shift with "$" becomes Ctrl+Shift+4. Without Shift the key is kept, since a layout may
  // have that character on a key of its own.
  const int stored = (held & Qt::ShiftModifier) ? unshifted(key) : key;
  const QKeySequence binding(QKeyCombination(held, static_cast<Qt::Key>(stored)));
  return {Press::Kind::store, binding.toString(QKeySequence::PortableText)};
}

QString shown(const QString& binding) {
  if (binding.isEmpty()) return QString();
  return KeyHint::text(QKeySequence::fromString(binding, QKeySequence::PortableText));
}

}  // namespace tarnwick::HotKeyRecording
