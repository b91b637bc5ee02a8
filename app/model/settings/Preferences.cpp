/*
 * Reads preferences straight from QSettings on each call, with no cached copy, and writes them
 * through setters that sync before they signal. A slot that reads back therefore gets the new
 * value. The flags share one store routine; appearance is normalised first, and hot keys are
 * stored under the caller's name.
 */
#include "model/settings/Preferences.h"

#include "model/AppearanceSetting.h"
#include "model/GlobalShortcut.h"
#include "model/settings/HotKeyRecording.h"

namespace tarnwick {

namespace {
constexpr const char* appearanceKey = PreferenceKeys::appearance;
constexpr const char* menuBarKey = PreferenceKeys::menuBarEnabled;
constexpr const char* showTokensKey = PreferenceKeys::showTokensOnCards;
constexpr const char* notificationsKey = PreferenceKeys::notificationsEnabled;
}  // namespace

Preferences::Preferences(QObject* parent) : QObject(parent) {}

QString Preferences::appearance() const {
  const QString raw = settings_.value(appearanceKey).toString();
  // Unrecognised stored text reads as "system" but is left in the settings until the next write.
  return AppearanceSettings::fromRaw(raw.toStdString()) ? raw : QStringLiteral("system");
}

void Preferences::setAppearance(const QString& appearance) {
  const auto setting = AppearanceSettings::fromRaw(appearance.toStdString()).value_or(AppearanceSetting::system);
  const std::string_view rawValue = AppearanceSettings::rawValue(setting);
  const QString raw = QString::fromUtf8(rawValue.data(), static_cast<qsizetype>(rawValue.size()));
  // The comparison must come before setValue, because the getter reads the same settings.
  const bool changed = this->appearance() != raw;
  settings_.setValue(appearanceKey, raw);
  settings_.sync();
  if (changed) emit appearanceChanged();
}

bool Preferences::menuBarEnabled() const { return settings_.value(menuBarKey, true).toBool(); }

// The caller passes current as an argument, so it is read before the write below. The value is
// stored even when equal, which turns an unset default into an explicit one without a signal.
void Preferences::storeFlag(const char* key, bool value, bool current, void (Preferences::*changed)()) {
  settings_.setValue(key, value);
  settings_.sync();
  if (value != current) emit(this->*changed)();
}

void Preferences::setMenuBarEnabled(bool enabled) {
  storeFlag(menuBarKey, enabled, menuBarEnabled(), &Preferences::menuBarEnabledChanged);
}

bool Preferences::showTokensOnCards() const { return settings_.value(showTokensKey, false).toBool(); }

void Preferences::setShowTokensOnCards(bool show) {
  storeFlag(showTokensKey, show, showTokensOnCards(), &Preferences::showTokensOnCardsChanged);
}

bool Preferences::notificationsEnabled() const { return settings_.value(notificationsKey, false).toBool(); }

void Preferences::setNotificationsEnabled(bool enabled) {
  storeFlag(notificationsKey, enabled, notificationsEnabled(), &Preferences::notificationsEnabledChanged);
}

QString Preferences::hotKey(const QString& name) const {
  // An invalid QVariant means nothing is stored; a stored empty string is valid and stays "", so a
  // cleared hot key does not return to its default.
  const QVariant stored = settings_.value(name);
  return HotKeyRecording::effectiveBinding(name, stored.isValid() ? std::optional<QString>(stored.toString())
                                                                  : std::nullopt);
}

void Preferences::setHotKey(const QString& name, const QString& binding) {
  settings_.setValue(name, binding);
  settings_.sync();
  // Unlike the other setters, this one signals even when the binding is unchanged.
  emit hotKeyChanged(name);
}

QKeySequence Preferences::hotKeySequence(const QString& name) const {
  // The raw QVariant is passed on so that absent and empty remain distinguishable.
  return GlobalShortcut::fromStored(name, settings_.value(name));
}

}  // namespace tarnwick
