#pragma once
// The actions behind the root view's closures: what each button, menu entry,
// sheet and key of the main window does to the model. QML calls these
// invocables and never decides anything itself. Asynchronous model work is
// started here and not awaited; the model shows its outcome.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUndoStack>
#include <QtQml/qqmlregistration.h>

namespace tarnwick {

class AppModel;

class RootActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The application hands its windows the one set of root actions.")

 public:
  // `undoStack` is the main window's, handed to the model when the board
  // window appears.
  RootActions(AppModel* model, QUndoStack* undoStack, QObject* parent = nullptr);

  // ---- Invocables for QML ----------------------------------------------------
  // The board window's appear steps: the model's undoable actions register
  // on the window's undo stack from now on.
  Q_INVOKABLE void boardAppeared();
  Q_INVOKABLE void cancelCreate();

  // Opens the connect-agents sheet with a cleared test message.
  Q_INVOKABLE void openConnect();
  Q_INVOKABLE void closeConnect();
  // Closes the open task (back action, Escape).
  Q_INVOKABLE void closeTask();
  // The open task's toolbar actions. Each starts the model's work and
  // returns at once; without an open task nothing happens. Reopening moves
  // the task to Todo at the top (undoable as a move).
  Q_INVOKABLE void markOpenDone();
  Q_INVOKABLE void reopenOpenTask();
  Q_INVOKABLE void archiveOpenTask();
  Q_INVOKABLE void deleteOpenTask();
  // Copies the open task's hand-off prompt and shows the prompt panel.
  Q_INVOKABLE void copyOpenPrompt();
  // Escape over the board window: closes the backlog popover when it is open,
  // else an open task, otherwise nothing.
  Q_INVOKABLE void escape();
  // The welcome screen's "Create your first project…": asks for a folder
  // and creates the project named after it (projectRequested); a cancelled
  // chooser does nothing.
  Q_INVOKABLE void createFirstProject();
  Q_INVOKABLE void dismissInstallBanner();
  // The first-run usage question's "Enable" and "Not now".
  Q_INVOKABLE void answerUsagePrompt(bool enable);
  Q_INVOKABLE void toggleActivitySince();
  // The toolbar's tab control (through the model's select).
  Q_INVOKABLE void selectTab(const QString& tabRaw);
  // The overview's range control: the model stores the range, then the
  // control follows it.
  Q_INVOKABLE void setOverviewRange(const QString& rangeRaw);
  Q_INVOKABLE void openSearch();
  Q_INVOKABLE void closePalette();
  Q_INVOKABLE void openTask(const QString& id);
  // Opens the selected card, when there is one.
  Q_INVOKABLE void activateSelected();
  Q_INVOKABLE void openSettings();
  Q_INVOKABLE void openProjectSettings();
  // Puts `text` on the clipboard as plain text, replacing what was there.
  Q_INVOKABLE void copyText(const QString& text);
  // The task menu's "Copy key".
  Q_INVOKABLE void copyKey(const QString& key) { copyText(key); }
  // Shows a project's folder selected in the file manager.
  Q_INVOKABLE void revealProject(const QString& path);
  Q_INVOKABLE void copyProjectPath(const QString& path) { copyText(path); }

 signals:
  // The settings window is asked for.
  void settingsRequested();
  // A folder was picked on the welcome screen: the project to create. The
  // model's createProject is started with it; its outcome is not read here.
  void projectRequested(const QString& name, const QString& path);

 private:
  QPointer<AppModel> model_;
  QPointer<QUndoStack> undoStack_;
};

}  // namespace tarnwick
