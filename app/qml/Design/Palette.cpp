#include "Palette.h"

#include <QCoreApplication>
#include <QJSEngine>

#include "AppAppearance.h"
#include "model/design/HexColor.h"

namespace tarnwick {

Palette::Palette(QObject* parent) : QObject(parent) {
  connect(AppAppearance::instance(), &AppAppearance::changed, this, &Palette::changed);
}

Palette* Palette::instance() {
  static Palette* shared = new Palette(QCoreApplication::instance());
  return shared;
}

Palette* Palette::create(QQmlEngine*, QJSEngine*) {
  Palette* p = instance();
  QJSEngine::setObjectOwnership(p, QJSEngine::CppOwnership);
  return p;
}

QColor Palette::color(const DynamicColor& token) { return resolve(token, AppAppearance::instance()->appearance()); }

QColor Palette::hex(const QString& text) const { return HexColor::parse(text.toStdString()); }

}  // namespace tarnwick
