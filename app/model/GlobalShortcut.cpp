/*
 * Turns a shortcut's name and stored preference into a key sequence, using the built-in default
 * only when nothing is stored.
 */
#include "model/GlobalShortcut.h"

namespace tarnwick::GlobalShortcut {

QKeySequence defaultKeys(const QString& name) {
  if (name == QLatin1String(quickAdd)) return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space);
  if (name == QLatin1String(screenshotBug)) return QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_4);
  return QKeySequence();
}

QKeySequence fromStored(const QString& name, const QVariant& stored) {
  if (!stored.isValid()) return defaultKeys(name);
  const QString text = stored.toString().trimmed();
  // Trimming comes first, so text of spaces alone also means no shortcut.
  if (text.isEmpty()) return QKeySequence();
  return QKeySequence::fromString(text, QKeySequence::PortableText);
}

}  // namespace tarnwick::GlobalShortcut
