#include "RootActions.h"

#include "model/AppModel.h"
#include "model/Navigation.h"
#include "model/TaskActions.h"
#include "loading/TaskDetailVM.h"

namespace tarnwick {

RootActions::RootActions(AppModel* model, QUndoStack* undoStack, QObject* parent)
    : QObject(parent), model_(model), undoStack_(undoStack) {}

void RootActions::boardAppeared() {
  if (!model_) return;
  model_->actions().setUndoManager(undoStack_);
  model_->refreshConnectStatuses();
}

void RootActions::escape() {
  if (!model_) return;
  // The backlog popover leaves Escape to the window (a popup that closes on
  // Escape itself would hold back every menu key while it is open).
  if (model_->backlogOpen())
    model_->setBacklogOpen(false);
  else if (model_->navigation().openDetail())
    model_->closeTask();
}

void RootActions::openSettings() { emit settingsRequested(); }

}  // namespace tarnwick
