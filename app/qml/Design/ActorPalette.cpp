#include "ActorPalette.h"

#include <QCoreApplication>
#include <QJSEngine>

#include "AppAppearance.h"

namespace tarnwick {

ActorPalette::ActorPalette(QObject* parent) : QObject(parent) {
  connect(AppAppearance::instance(), &AppAppearance::changed, this, &ActorPalette::changed);
}

ActorPalette* ActorPalette::instance() {
  static ActorPalette* shared = new ActorPalette(QCoreApplication::instance());
  return shared;
}

ActorPalette* ActorPalette::create(QQmlEngine*, QJSEngine*) {
  ActorPalette* p = instance();
  QJSEngine::setObjectOwnership(p, QJSEngine::CppOwnership);
  return p;
}

QColor ActorPalette::color(const DynamicColor& token) {
  return resolve(token, AppAppearance::instance()->appearance());
}

QColor ActorPalette::chartColor(const QString& actorId) const {
  return color(ActorPaletteTokens::chartColor(actorId.toStdString()));
}

}  // namespace tarnwick
