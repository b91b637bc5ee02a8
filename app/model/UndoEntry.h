#pragma once
// One undoable step on a QUndoStack whose change has already been made when
// it is pushed. Undo starts `opposite`, every redo after the push starts
// `run`, at once: each only starts its work (the write runs off the GUI
// thread), so the stack's handler returns at once and the step can be undone
// and redone without limit. Both actions do nothing once `target` is gone.
#include <functional>

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QUndoCommand>

class QUndoStack;

namespace tarnwick {

class UndoEntry : public QUndoCommand {
 public:
  using Action = std::function<QFuture<void>()>;

  // Pushes a step named `name` (the undo and redo menus' text). Inside an open
  // macro it joins that macro; otherwise it is a step of its own. A null
  // stack registers nothing.
  static void push(QUndoStack* stack, QObject* target, const QString& name, Action run, Action opposite);

  void undo() override;
  void redo() override;

 private:
  UndoEntry(QObject* target, const QString& name, Action run, Action opposite);
  void start(const Action& action);

  QPointer<QObject> target_;
  Action run_;
  Action opposite_;
  bool pushed_ = false;  // the first redo() is the push: the change already ran
};

}  // namespace tarnwick
