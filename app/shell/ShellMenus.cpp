/*
 * Gives menus their data as variant lists and passes choices on to the preferences and the
 * updater. Either of those may be null, and a call that needs the missing one does nothing.
 */
#include "shell/ShellMenus.h"

#include <QVariantMap>

#include "model/AppModel.h"
#include "model/AppearanceSetting.h"
#include "model/platform/Updater.h"
#include "shell/Preferences.h"

namespace tarnwick {

namespace {

// The size is passed along because a string_view need not end in a null character.
QString qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Whether updates can be checked is asked once, here; a null updater counts as no.
ShellMenus::ShellMenus(AppModel* model, Preferences* preferences, Updater* updater, QObject* parent)
    : QObject(parent),
      model_(model),
      preferences_(preferences),
      updater_(updater),
      canCheckForUpdates_(updater && updater->canCheckForUpdates()) {}

QVariantList ShellMenus::fileCommands() const { return {}; }

QVariantList ShellMenus::viewCommands() const { return {}; }

QVariantList ShellMenus::appearanceChoices() const {
  QVariantList choices;
  for (AppearanceSetting setting : AppearanceSettings::all()) {
    choices << QVariantMap{{"value", qstring(AppearanceSettings::rawValue(setting))},
                           {"title", qstring(AppearanceSettings::label(setting))}};
  }
  return choices;
}

void ShellMenus::perform(const QString&) {}

void ShellMenus::checkForUpdates() {
  if (updater_) updater_->checkForUpdates();
}

void ShellMenus::setAppearance(const QString& value) {
  if (preferences_) preferences_->setAppearance(value);
}

}  // namespace tarnwick
