/*
 * Keeps two preferences in QSettings and falls back to a default when nothing usable is stored.
 * Each setter compares with its getter, writes, syncs and then notifies.
 */
#include "shell/Preferences.h"

#include "model/AppearanceSetting.h"

namespace tarnwick {

namespace {
constexpr const char* appearanceKey = "appearance";
constexpr const char* menuBarKey = "menuBarEnabled";
}  // namespace

Preferences::Preferences(QObject* parent) : QObject(parent) {}

QString Preferences::appearance() const {
  const QString raw = settings_.value(appearanceKey).toString();
  return AppearanceSettings::fromRaw(raw.toStdString()) ? raw : QStringLiteral("system");
}

void Preferences::setAppearance(const QString& appearance) {
  const auto setting = AppearanceSettings::fromRaw(appearance.toStdString()).value_or(AppearanceSetting::system);
  const std::string_view rawValue = AppearanceSettings::rawValue(setting);
  const QString raw = QString::fromUtf8(rawValue.data(), static_cast<qsizetype>(rawValue.size()));
  // Compared before the write, because afterwards the getter would already return the new value.
  // With nothing stored, setting "system" counts as unchanged, yet it is still written.
  const bool changed = this->appearance() != raw;
  settings_.setValue(appearanceKey, raw);
  settings_.sync();
  if (changed) emit appearanceChanged();
}

bool Preferences::menuBarEnabled() const { return settings_.value(menuBarKey, true).toBool(); }

void Preferences::setMenuBarEnabled(bool enabled) {
  // Unset reads as true, so a first call with true emits nothing.
  const bool changed = menuBarEnabled() != enabled;
  settings_.setValue(menuBarKey, enabled);
  settings_.sync();
  if (changed) emit menuBarEnabledChanged();
}

}  // namespace tarnwick
