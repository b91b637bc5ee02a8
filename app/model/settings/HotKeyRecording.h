#pragma once
// The settings' hot-key recorder: which key press becomes a binding, and how
// the two global hot keys of quick capture are stored and shown. Bindings are
// stored as QKeySequence portable text under the hot key's name; an absent
// value means the default, an empty one means no hot key.
#include <optional>

#include <QString>
#include <Qt>

namespace tarnwick::HotKeyRecording {

// "quickAdd": Ctrl+Alt+Space; "screenshotBug": Ctrl+Alt+Shift+4; any other
// name has none ("").
QString defaultBinding(const QString& name);

// The binding in effect: the stored text, else the default.
QString effectiveBinding(const QString& name, const std::optional<QString>& stored);

// What one key press does while the recorder listens.
struct Press {
  enum class Kind { wait, cancel, store };
  Kind kind = Kind::wait;
  QString binding;  // for store: portable text, "" clears the hot key

  bool operator==(const Press&) const = default;
};

// A press of modifiers alone, or of a key without Ctrl, Alt or Meta, waits;
// a bare Escape cancels; a bare Backspace stores "" (no hot key); any other
// key held with Ctrl, Alt or Meta is stored with its modifiers. A shifted
// character is stored as its unshifted key ("$" with Shift as "Shift+4"), so
// the binding names the keys that were pressed.
Press press(int key, Qt::KeyboardModifiers modifiers);

// The binding as the person sees it (the key-hint text); "" when none.
QString shown(const QString& binding);

}  // namespace tarnwick::HotKeyRecording
