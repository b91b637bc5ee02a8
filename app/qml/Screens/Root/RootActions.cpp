/*
 * Turns the main window's buttons, keys and menus into calls on the application model. Most
 * methods are thin doors that check the model pointer and pass the request on; the model and the
 * undo stack are held weakly, so a request arriving after the model is gone does nothing. Two
 * requests leave as signals instead: opening the settings, and creating a project from a chosen
 * folder, which the constructor wires back to the model.
 */
#include "RootActions.h"

#include "data/Enums.h"
#include "model/AppModel.h"
#include "model/Navigation.h"
#include "core/Writer.h"
#include "model/platform/Platform.h"
#include "model/TaskActions.h"
#include "model/NewProjectOutcome.h"
#include "model/AgentSetup.h"
#include "model/Notices.h"
#include "model/settings/SettingsTexts.h"
#include "loading/TaskDetailVM.h"
#include "model/OverviewRange.h"
#include "model/OverviewMetrics.h"
#include "model/ProjectEdits.h"
#include "model/PromptCopies.h"

namespace tarnwick {

RootActions::RootActions(AppModel* model, QUndoStack* undoStack, QObject* parent)
    : QObject(parent), model_(model), undoStack_(undoStack) {
  // Choosing a folder and creating the project meet only in this signal. The handler checks the
  // model again because it runs on its own, apart from the checks in createFirstProject.
  connect(this, &RootActions::projectRequested, this, [this](const QString& name, const QString& path) {
    if (model_) model_->projects().create(name.toStdString(), path.toStdString());
  });
}

void RootActions::boardAppeared() {
  if (!model_) return;
  // The weak pointer reads as null once the stack is destroyed, so the model is then handed null
  // rather than a dangling address.
  model_->actions().setUndoManager(undoStack_);
  model_->refreshConnectStatuses();
}

void RootActions::cancelCreate() {
  if (model_) model_->navigation().setCreateSheet(std::nullopt);
}

void RootActions::openConnect() {
  if (!model_) return;
  model_->setConnectOpen(true);
  // Clears the message of an earlier connection test, so the sheet does not open with a stale
  // result.
  model_->agentSetup().setTestMessage(std::nullopt);
  model_->refreshConnectStatuses();
}

void RootActions::closeConnect() {
  if (model_) model_->setConnectOpen(false);
}

void RootActions::closeTask() {
  if (model_) model_->navigation().closeTaskDetail();
}

void RootActions::markOpenDone() {
  if (model_) model_->actions().markOpenDone();
}

void RootActions::reopenOpenTask() {
  // Both the model and an open task are required: the ID is optional, and the next line
  // dereferences it.
  if (model_ && model_->navigation().openTaskID()) {
    model_->actions().moveTask(*model_->navigation().openTaskID(), TaskStatus::todo, 1.0);
  }
}

void RootActions::archiveOpenTask() {
  if (model_) model_->actions().archiveOpenTask();
}

void RootActions::deleteOpenTask() {
  if (model_) model_->actions().deleteOpenTask();
}

void RootActions::copyOpenPrompt() {
  if (model_) model_->prompts().copySelectedPrompt();
}

// One press closes one layer. With the backlog open over an open task, the first press closes the
// backlog and the second closes the task.
void RootActions::escape() {
  if (!model_) return;
  // The backlog popover leaves Escape to the window (a popup that closes on
  // Escape itself would hold back every menu key while it is open).
  if (model_->backlogOpen())
    model_->setBacklogOpen(false);
  else if (model_->navigation().openDetail())
    closeTask();
}

void RootActions::createFirstProject() {
  if (!model_) return;
  // Without a database no folder could become a project: say why at once.
  if (!model_->writer()) {
    model_->notices().reportNoDatabase();
    return;
  }
  // The chooser is a platform service that can be absent; the request then ends without a notice.
  if (!model_->platform().fileChooser) return;
  const auto folder = model_->platform().fileChooser->chooseFolder(QStringLiteral("Choose the repo this project tracks."));
  // No folder chosen means nothing is requested. Choosing /work/shop requests a project named
  // "shop" at the path /work/shop.
  if (!folder) return;
  // The folder's own name, untouched, and its full path.
  emit projectRequested(QString::fromStdString(folder->filename().string()), QString::fromStdString(folder->string()));
}

void RootActions::dismissInstallBanner() {
  if (model_) model_->setInstallBannerDismissed(true);
}

void RootActions::answerUsagePrompt(bool enable) {
  if (model_) model_->answerUsagePrompt(enable);
}

void RootActions::toggleActivitySince() {
  if (model_) model_->setActivitySinceOnly(!model_->activitySinceOnly());
}

void RootActions::selectTab(const QString& tabRaw) {
  if (model_) model_->selectTab(tabRaw);
}

void RootActions::setOverviewRange(const QString& rangeRaw) {
  if (!model_) return;
  // A name that matches no range leaves the current range as it is.
  if (auto range = OverviewRanges::fromRaw(rangeRaw.toStdString())) model_->overview().setRange(*range);
}

void RootActions::openSearch() {
  if (model_) model_->setPaletteOpen(true);
}

void RootActions::closePalette() {
  if (model_) model_->closePalette();
}

void RootActions::openTask(const QString& id) {
  if (model_) model_->openTask(id);
}

void RootActions::activateSelected() {
  // Acts on the selected card, which is separate from the open task; with no selection nothing
  // opens.
  if (model_ && model_->navigation().selectedCardID()) {
    model_->openTask(QString::fromStdString(*model_->navigation().selectedCardID()));
  }
}

void RootActions::openSettings() { emit settingsRequested(); }

void RootActions::openProjectSettings() {
  if (model_) model_->setProjectSettingsOpen(true);
}

void RootActions::copyText(const QString& text) {
  if (model_ && model_->platform().pasteboard) model_->platform().pasteboard->setPlainText(text);
}

void RootActions::revealProject(const QString& path) {
  if (!model_ || !model_->platform().reveal) return;
  // A failed reveal is reported to the person, while a platform without the service returns above
  // in silence.
  if (!model_->platform().reveal->reveal(path.toStdString())) {
    model_->notices().show(SettingsTexts::noFileManager().toStdString());
  }
}

}  // namespace tarnwick
