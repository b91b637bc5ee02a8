/*
 * Keeps no colours of its own: color() resolves a token against the appearance current at each
 * call, and appearance changes are passed on.
 */
#include "Palette.h"


#include "AppAppearance.h"
#include "model/design/HexColor.h"

namespace tarnwick {

Palette::Palette(QObject* parent) : QObject(parent) {
  connect(AppAppearance::instance(), &AppAppearance::changed, this, &Palette::changed);
}

QColor Palette::color(const DynamicColor& token) { return resolve(token, AppAppearance::instance()->appearance()); }

QColor Palette::hex(const QString& text) const { return HexColor::parse(text.toStdString()); }

}  // namespace tarnwick
