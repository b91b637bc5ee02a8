/*
 * Tokens are resolved on each read against the current appearance, so relaying its change signal
 * is enough to refresh the QML bindings.
 */
#include "Tones.h"


#include "AppAppearance.h"
#include "model/design/HexColor.h"

namespace tarnwick {

Tones::Tones(QObject* parent) : QObject(parent) {
  connect(AppAppearance::instance(), &AppAppearance::changed, this, &Tones::changed);
}

QColor Tones::color(const DynamicColor& token) { return resolve(token, AppAppearance::instance()->appearance()); }

QColor Tones::hex(const QString& text) const { return HexColor::parse(text.toStdString()); }

}  // namespace tarnwick
