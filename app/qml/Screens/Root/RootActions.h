#pragma once
// The main window's own routing: Escape over the board window, the settings
// window, and the hand-over of the window's undo stack to the model. Every
// other action of the window's buttons, menus, keys and sheets is the
// model's (AppModel's QML doors); QML calls those there.
#include <QObject>
#include <QPointer>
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
  // Escape over the board window: closes the backlog popover when it is open,
  // else an open task, otherwise nothing.
  Q_INVOKABLE void escape();
  Q_INVOKABLE void openSettings();

 signals:
  // The settings window is asked for.
  void settingsRequested();

 private:
  QPointer<AppModel> model_;
  QPointer<QUndoStack> undoStack_;
};

}  // namespace tarnwick
