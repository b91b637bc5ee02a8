#include "model/UndoEntry.h"

#include <QUndoStack>

namespace tarnwick {

UndoEntry::UndoEntry(QObject* target, const QString& name, Action run, Action opposite)
    : target_(target), run_(std::move(run)), opposite_(std::move(opposite)) {
  setText(name);
}

void UndoEntry::push(QUndoStack* stack, QObject* target, const QString& name, Action run, Action opposite) {
  if (!stack) return;
  stack->push(new UndoEntry(target, name, std::move(run), std::move(opposite)));
}

void UndoEntry::undo() { start(opposite_); }

void UndoEntry::redo() {
  if (!pushed_) {
    pushed_ = true;
    return;
  }
  start(run_);
}

void UndoEntry::start(const Action& action) {
  if (!target_ || !action) return;
  // At once, in the order the keys came: an action pressed next reads what
  // this one leaves. Its own copy, should the action clear the stack (and
  // delete this entry) while it runs.
  const Action copy = action;
  copy();
}

}  // namespace tarnwick
