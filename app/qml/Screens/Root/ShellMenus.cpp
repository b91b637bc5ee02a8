/*
 * Builds the menu bar's lists from the command table and the appearance settings, and carries the
 * chosen entries back. Each command entry holds its raw ID, which QML returns through perform,
 * where it is parsed again before the command runs on the model. The updater and preferences are
 * reached through weak pointers, so actions on missing ones do nothing.
 */
#include "ShellMenus.h"

#include <initializer_list>
#include <optional>

#include <QVariantMap>

#include "model/AppModel.h"
#include "model/AppearanceSetting.h"
#include "model/CommandRegistry.h"
#include "model/platform/Updater.h"
#include "model/settings/Preferences.h"

namespace tarnwick {

namespace {

QString qstring(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A separator between groups of the View menu.
constexpr std::optional<CommandID> gap = std::nullopt;

QVariantList entries(std::initializer_list<std::optional<CommandID>> ids) {
  QVariantList out;
  for (const std::optional<CommandID>& id : ids) {
    if (!id) {
      // A separator has no other keys, so readers must test for it before using a title or ID.
      out << QVariantMap{{"separator", true}};
      continue;
    }
    const Command& command = CommandRegistry::all().at(*id);
    // The portable form spells shortcuts the same on every platform and in every language, such as
    // "Ctrl+N". A command without a shortcut gets an empty string, so the key is present in each
    // command entry.
    out << QVariantMap{
        {"id", qstring(CommandIDs::raw(*id))},
        {"title", command.title},
        {"hint", CommandRegistry::hint(*id)},
        {"shortcut", command.shortcut ? command.shortcut->toString(QKeySequence::PortableText) : QString()},
    };
  }
  return out;
}

}  // namespace

// The flag is false without an updater and is not updated later, so checkForUpdates still tests
// the pointer itself.
ShellMenus::ShellMenus(AppModel* model, Preferences* preferences, Updater* updater, QObject* parent)
    : QObject(parent),
      model_(model),
      preferences_(preferences),
      updater_(updater),
      canCheckForUpdates_(updater && updater->canCheckForUpdates()) {}

QVariantList ShellMenus::fileCommands() const {
  return entries({CommandID::newProject, CommandID::copyProjectPath});
}

QVariantList ShellMenus::viewCommands() const {
  using C = CommandID;
  return entries({C::board, C::list, C::plans, C::bugs, C::toggleInspector, C::backlog, gap, C::back, C::markDone,
                  C::moveLeft, C::moveRight, gap, C::newTask, C::newBug, C::copyPrompt, C::search});
}

QVariantList ShellMenus::appearanceChoices() const {
  QVariantList choices;
  for (AppearanceSetting setting : AppearanceSettings::all()) {
    choices << QVariantMap{{"value", qstring(AppearanceSettings::rawValue(setting))},
                           {"title", qstring(AppearanceSettings::label(setting))}};
  }
  return choices;
}

void ShellMenus::perform(const QString& commandId) {
  // An unknown ID parses to nothing and is ignored.
  const std::optional<CommandID> id = CommandIDs::fromRaw(commandId.toStdString());
  if (model_ && id) CommandRegistry::perform(*id, *model_);
}

void ShellMenus::checkForUpdates() {
  if (updater_) updater_->checkForUpdates();
}

void ShellMenus::setAppearance(const QString& value) {
  // Expects a "value" from appearanceChoices, not a title.
  if (preferences_) preferences_->setAppearance(value);
}

}  // namespace tarnwick
