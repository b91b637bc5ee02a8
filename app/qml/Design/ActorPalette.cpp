/*
 * Resolves actor colour tokens against the shared appearance at each read and passes that
 * appearance's change signal on, so QML bindings read the colours again.
 */
#include "ActorPalette.h"


#include "AppAppearance.h"

namespace tarnwick {

ActorPalette::ActorPalette(QObject* parent) : QObject(parent) {
  connect(AppAppearance::instance(), &AppAppearance::changed, this, &ActorPalette::changed);
}

QColor ActorPalette::color(const DynamicColor& token) {
  return resolve(token, AppAppearance::instance()->appearance());
}

QColor ActorPalette::chartColor(const QString& actorId) const {
  return color(ActorPaletteTokens::chartColor(actorId.toStdString()));
}

}  // namespace tarnwick
