#pragma once
// The one way a key binding is shown to the person (menus, buttons, tooltips),
// so a hint always matches the key that is really bound.
#include <QKeySequence>
#include <QString>

namespace tarnwick::KeyHint {

// The binding in the platform's native text ("Ctrl+N" on Linux).
QString text(const QKeySequence& binding);

}  // namespace tarnwick::KeyHint
