#pragma once
// The main window's menu bar as QML reads it: the command groups of the File
// and View menus (titles and key hints from the command table), the
// appearance choices, and the application and help menus' own actions.
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarnwick {

class AppModel;
class Preferences;
class Updater;

class ShellMenus : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The application hands its windows the one menu bar's lists.")
  // Each entry: {id, title, hint, shortcut} or {separator: true}.
  Q_PROPERTY(QVariantList fileCommands READ fileCommands CONSTANT)
  Q_PROPERTY(QVariantList viewCommands READ viewCommands CONSTANT)
  // Each entry: {value: "system", title: "System"}, in the setting's order.
  Q_PROPERTY(QVariantList appearanceChoices READ appearanceChoices CONSTANT)
  // Read once, when the menus are built.
  Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates CONSTANT)

 public:
  // `updater` may be null (no update check here).
  ShellMenus(AppModel* model, Preferences* preferences, Updater* updater, QObject* parent = nullptr);

  QVariantList fileCommands() const;
  QVariantList viewCommands() const;
  QVariantList appearanceChoices() const;
  bool canCheckForUpdates() const { return canCheckForUpdates_; }

  // Runs one command of the command table on the model.
  Q_INVOKABLE void perform(const QString& commandId);
  Q_INVOKABLE void checkForUpdates();
  Q_INVOKABLE void setAppearance(const QString& value);

 private:
  QPointer<AppModel> model_;
  QPointer<Preferences> preferences_;
  QPointer<Updater> updater_;
  bool canCheckForUpdates_ = false;
};

}  // namespace tarnwick
