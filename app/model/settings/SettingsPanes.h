#pragma once
// What the settings window's panes do beyond showing the preferences: the
// login item, the updater, the notification permission, the hot-key
// recorder's rule, the Data pane's import, exports and reveals, and the
// managed-agent rows' writes. One per settings view; it acts on the model it
// is given and that model's platform facilities (a missing facility makes its
// control do nothing). Everything runs on the GUI thread; writes and reads go
// through the model's pool and come back here.
#include <functional>
#include <optional>
#include <string>

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "model/AppModel.h"
#include "model/components/ComponentValues.h"

namespace tarnwick {

class SettingsPanes : public QObject {
  Q_OBJECT
  Q_PROPERTY(tarnwick::AppModel* model READ model WRITE setModel NOTIFY modelChanged)
  // Whether "Check for Updates Now" may be pressed.
  Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
  // "Last scanned 14:05", or "" before the first scan of this run.
  Q_PROPERTY(QString lastScanned READ lastScanned NOTIFY lastScannedChanged)
  // The Data pane's result line ("" for none).
  Q_PROPERTY(QString dataMessage READ dataMessage NOTIFY dataMessageChanged)

 public:
  explicit SettingsPanes(QObject* parent = nullptr);

  AppModel* model() const { return model_; }
  void setModel(AppModel* model);

  // ---- Window --------------------------------------------------------------
  // [{tab (raw value), title}] in tab order.
  Q_INVOKABLE QVariantList tabs() const;
  // The index of the tab capture mode asked for, -1 for none.
  Q_INVOKABLE int captureTabIndex() const;

  // ---- General ---------------------------------------------------------------
  // Whether the login item's status is enabled (any other status is off).
  Q_INVOKABLE bool launchAtLogin() const;
  // Registers or unregisters; returns what the switch should show: `wanted`
  // on success, else whether the status is now enabled.
  Q_INVOKABLE bool setLaunchAtLogin(bool wanted);
  Q_INVOKABLE bool automaticUpdates() const;
  Q_INVOKABLE void setAutomaticUpdates(bool on);
  bool canCheckForUpdates() const;
  Q_INVOKABLE void checkForUpdates();

  // ---- Shortcuts -------------------------------------------------------------
  // One press while recording: {kind ("wait", "cancel", "store"), binding}.
  Q_INVOKABLE QVariantMap recordPress(int key, int modifiers) const;
  // The binding's key hint ("" for none).
  Q_INVOKABLE QString bindingText(const QString& binding) const;

  // ---- About -----------------------------------------------------------------
  // "Version 0.1.0" from the application's version, "Version —" without one.
  Q_INVOKABLE QString versionLine() const;
  Q_INVOKABLE QString siteHost() const;
  // Opens the site in the desktop's browser.
  Q_INVOKABLE void openSite() const;

  // ---- Usage and notifications --------------------------------------------------
  QString lastScanned() const;
  // Reloads the board (after "Show tokens on cards" changed).
  Q_INVOKABLE void refreshBoard();
  // Asks for permission to show notifications; the answer is not awaited.
  Q_INVOKABLE void requestNotificationPermission() const;

  // ---- Data ----------------------------------------------------------------------
  // Opens the chooser for a checklist file and returns at once; the chosen
  // file is read and checklistChosen follows with the step: {kind: "none"}
  // when cancelled, unreadable or not UTF-8; {kind: "message"} after setting
  // "No checklist items found."; else {kind: "ask", question, preview, text}.
  Q_INVOKABLE void chooseChecklist();
  // Imports `text` into the selected project, then sets the result line.
  QFuture<void> importChecklist(const QString& text);
  Q_INVOKABLE void confirmImport(const QString& text) { importChecklist(text); }
  // Exports the selected project; asks where to save only when there is
  // something to save, and writes when the chooser answers. The file is
  // replaced atomically; failures are silent. The future ends when the
  // chooser has been opened.
  QFuture<void> exportJSON();
  Q_INVOKABLE void startExportJSON() { exportJSON(); }
  // The same for the loaded board as Markdown, read within the call.
  Q_INVOKABLE void exportMarkdown();
  // The support folder is resolved at the call, from the environment.
  // Either sets the data pane's message to why nothing could be shown.
  Q_INVOKABLE void revealBackups();
  Q_INVOKABLE void revealDatabase();
  QString dataMessage() const { return dataMessage_; }

  // ---- Agents ------------------------------------------------------------------
  // Reloads the managed agents (each showing of the pane).
  Q_INVOKABLE void reloadAgents();
  // Renames unless `typed` equals `displayName`, then reloads the list.
  QFuture<void> renameAgent(const QString& id, const QString& displayName, const QString& typed);
  Q_INVOKABLE void submitAgentName(const QString& id, const QString& displayName, const QString& typed) {
    renameAgent(id, displayName, typed);
  }
  // Writes the opposite of `hidden`, reloads the list, refreshes the board.
  QFuture<void> setAgentHidden(const QString& id, bool hidden);
  Q_INVOKABLE void toggleAgentHidden(const QString& id, bool hidden) { setAgentHidden(id, hidden); }
  // Deletes; reloads the list, and refreshes the board only when it went.
  QFuture<void> deleteAgent(const QString& id);
  Q_INVOKABLE void removeAgent(const QString& id) { deleteAgent(id); }
  Q_INVOKABLE QString removeAgentTitle(const QString& name) const;
  Q_INVOKABLE QString removeAgentButton(const QString& name) const;
  Q_INVOKABLE QString deleteAgentTooltip(bool deletable) const;
  // The connect row component's value for a row of the model's connectRows.
  Q_INVOKABLE tarnwick::ConnectRowValue connectRow(const QString& id, const tarnwick::ActorValue& actor,
                                                   const QString& name, const QString& note,
                                                   const QString& state) const;

 signals:
  void modelChanged();
  void canCheckForUpdatesChanged();
  void lastScannedChanged();
  void dataMessageChanged();
  // The checklist chooser answered (see chooseChecklist).
  void checklistChosen(const QVariantMap& step);

 private:
  void setDataMessage(const QString& message);
  // The checklist step for the chooser's answer (see chooseChecklist).
  QVariantMap readChecklist(const std::optional<std::filesystem::path>& path);
  // Reloads the managed agents, then (when asked) the board.
  QFuture<void> reloadAgentsThenRefresh(bool refresh);
  // One person's edit of an agent: the write, the notice when it fails, then
  // the list read again (and the board when asked and the write held).
  QFuture<void> changeAgent(std::function<void(const Writer&)> write, bool refreshOnSuccess);

  QPointer<AppModel> model_;
  QString dataMessage_;
};

}  // namespace tarnwick
