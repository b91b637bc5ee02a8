/*
 * Turns key bindings into hint text and escapes "&" in menu labels and back; the path, progress
 * and avatar helpers hand straight on to ControlMath.
 */
#include "Ui.h"

#include <QKeySequence>

#include "model/design/ControlMath.h"
#include "model/design/KeyHint.h"

namespace tarnwick {

Ui::Ui(QObject* parent) : QObject(parent) {}

QString Ui::keyHint(const QVariant& binding) const {
  // Text is tested first because a QVariant holding "5" also converts to int, and the key 5 would
  // then be read as a StandardKey number.
  if (binding.typeId() == QMetaType::QString) {
    return KeyHint::text(QKeySequence::fromString(binding.toString(), QKeySequence::PortableText));
  }
  bool ok = false;
  const int standard = binding.toInt(&ok);
  if (!ok) return {};
  const QList<QKeySequence> keys = QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(standard));
  // A platform may have no binding for a standard key, and first() needs a non-empty list.
  return keys.isEmpty() ? QString() : KeyHint::text(keys.first());
}

QString Ui::shortPath(const QString& path) const { return ControlMath::shortPath(path); }

qreal Ui::progressFill(qreal width, qreal fraction) const { return ControlMath::progressFill(width, fraction); }

bool Ui::avatarIsTile(qreal size) const { return ControlMath::avatarIsTile(size); }

QString Ui::menuText(const QString& label) const {
  QString text = label;
  return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString Ui::menuLabel(const QString& text) const {
  QString label = text;
  return label.replace(QLatin1String("&&"), QLatin1String("&"));
}

}  // namespace tarnwick
