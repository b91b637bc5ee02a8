/*
 * Merges the forced scheme and the desktop's settings into one appearance. A new source, a change
 * in that source and a new forced scheme all end in update(), which works out the whole result
 * again and compares it with the stored one before it emits.
 */
#include "AppAppearance.h"


#include "model/platform/SystemAppearance.h"
#include "model/StoreIfChanged.h"

namespace tarnwick {

AppAppearance::AppAppearance(QObject* parent) : QObject(parent) {}

void AppAppearance::setSystemAppearance(SystemAppearance* system) {
  if (systemConnection_) disconnect(systemConnection_);
  system_ = system;
  if (system) systemConnection_ = connect(system, &SystemAppearance::changed, this, &AppAppearance::update);
  update();
}

void AppAppearance::setForcedScheme(const QString& scheme) { setForcedScheme(forcedSchemeFromText(scheme)); }

void AppAppearance::setForcedScheme(ForcedScheme scheme) {
  if (!storeIfChanged(forced_, scheme)) return;
  emit forcedSchemeChanged();
  update();
}

QString AppAppearance::forcedSchemeText() const { return tarnwick::forcedSchemeText(forced_); }

void AppAppearance::update() {
  // system_ turns null once its object is destroyed, so each setting then reads as false, as it
  // does when no source was set.
  const bool prefersDark = system_ && system_->prefersDark();
  const bool contrast = system_ && system_->highContrast();
  const Appearance next = effectiveAppearance(forced_, prefersDark, contrast);
  const bool reduce = system_ && system_->reduceMotion();
  if (next == appearance_ && reduce == reduceMotion_) return;
  appearance_ = next;
  reduceMotion_ = reduce;
  emit changed();
}

}  // namespace tarnwick
