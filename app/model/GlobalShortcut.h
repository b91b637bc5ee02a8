#pragma once
// The two system-wide shortcuts of quick capture, their stored bindings and
// their defaults. A binding is kept among the preferences (Preferences) under
// the shortcut's name as QKeySequence portable text; a missing entry means the
// default, an empty one means no shortcut at all.
#include <QKeySequence>
#include <QString>
#include <QVariant>

namespace tarnwick::GlobalShortcut {

// Opens the quick-add panel for a task.
inline constexpr const char* quickAdd = "quickAdd";
// Takes a region screenshot, then opens the panel for a bug with it.
inline constexpr const char* screenshotBug = "screenshotBug";

// Ctrl+Alt+Space for quickAdd, Ctrl+Alt+Shift+4 for screenshotBug, else
// nothing.
QKeySequence defaultKeys(const QString& name);
// The binding a stored preference value stands for (see above); text that
// is no key sequence binds nothing.
QKeySequence fromStored(const QString& name, const QVariant& stored);

}  // namespace tarnwick::GlobalShortcut
