// The model's doors for QML: each window action, started on the family that
// owns it. Kept apart from the forwarders so QML's one way in reads as one
// block.
#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

#include "data/Enums.h"
#include "loading/LoadedBoard.h"
#include "loading/PlanDetailVM.h"
#include "model/AgentSetup.h"
#include "model/BoardRefresh.h"
#include "model/AppModel.h"
#include "model/Navigation.h"
#include "model/ModelContext.h"
#include "model/Notices.h"
#include "model/OverviewMetrics.h"
#include "model/OverviewRange.h"
#include "model/PlanSelection.h"
#include "model/ProjectEdits.h"
#include "model/PromptCopies.h"
#include "model/TaskActions.h"
#include "model/platform/Platform.h"
#include "model/screens/InlineMarkdown.h"
#include "model/settings/SettingsTexts.h"

namespace tarnwick {

// Turns window events into calls on the object that owns each action, so QML needs no access to
// those objects. Actions on the open task or the selected card look it up when they run, not when
// QML bound them, and where the id is read here an empty one makes the call do nothing. Platform
// services are reached through the context and checked for null first, since a platform may leave
// one out.
void AppModel::cancelCreate() { navigation_->setCreateSheet(std::nullopt); }

void AppModel::openConnect() {
  agentSetup_->setOpen(true);
  // The message of an earlier connection test is dropped, so the sheet does not open with an old
  // result on it.
  agentSetup_->setTestMessage(std::nullopt);
  agentSetup_->refreshStatuses();
}

void AppModel::closeConnect() { agentSetup_->setOpen(false); }

void AppModel::closeTask() { navigation_->closeTaskDetail(); }

void AppModel::openSelectedCard() {
  if (const std::optional<std::string>& id = navigation_->selectedCardID()) navigation_->openTask(*id);
}

void AppModel::startMarkOpenDone() { actions_->markOpenDone(); }

void AppModel::startReopenOpenTask() {
  if (const std::optional<std::string>& id = navigation_->openTaskID()) actions_->moveTask(*id, TaskStatus::todo, 1.0);
}

void AppModel::startArchiveOpenTask() { actions_->archiveOpenTask(); }

void AppModel::startDeleteOpenTask() { actions_->deleteOpenTask(); }

void AppModel::copyOpenPrompt() { prompts_->copySelectedPrompt(); }

void AppModel::checkOpenCriterion(const QString& criterionText) {
  if (const std::optional<std::string>& id = navigation_->openTaskID()) {
    actions_->checkCriterion(*id, criterionText.toStdString());
  }
}

void AppModel::saveOpenDescription(const QString& text) { actions_->setOpenDescription(text.toStdString()); }

void AppModel::plansTabShown() {
  // The tab switch that made the screen clears the open plan after the screen
  // is complete, so the look comes one turn of the event loop later.
  QMetaObject::invokeMethod(
      this,
      [this] {
        const std::optional<LoadedBoard>& board = refresh_->loaded();
        // By this turn things may have changed: a plan detail that is open is kept, and without a
        // board or with no plan rows nothing is opened. The empty check must come before front(),
        // which is undefined on an empty list.
        if (navigation_->openPlanDetail() || !board || board->planRows.empty()) return;
        navigation_->openPlan(PlanSelection{board->planRows.front().id, false});
      },
      Qt::QueuedConnection);
}

void AppModel::selectOverviewRange(const QString& rangeRaw) {
  // A range name that fromRaw does not know leaves the current range as it is.
  if (const std::optional<OverviewRange> range = OverviewRanges::fromRaw(rangeRaw.toStdString())) {
    overview_->setRange(*range);
  }
}

void AppModel::createFirstProject() { projects_->createFromChosenFolder(); }

void AppModel::chooseProjectFolder() {
  FileChooser* chooser = context_->platform.fileChooser;
  if (!chooser) return;
  // The answer arrives in a callback, possibly after the model is destroyed; the QPointer is then
  // null and the answer is dropped. A dialog closed without a choice gives no folder, and no
  // signal is sent.
  chooser->chooseFolder(QString(), [self = QPointer(this)](std::optional<std::filesystem::path> folder) {
    if (self && folder) emit self->projectFolderChosen(QString::fromStdString(folder->string()));
  });
}

void AppModel::copyText(const QString& text) {
  if (context_->platform.pasteboard) context_->platform.pasteboard->setPlainText(text);
}

void AppModel::revealProject(const QString& path) {
  if (!context_->platform.reveal) return;
  // A failed reveal is told to the user, while a platform with no reveal service at all does
  // nothing and shows nothing.
  if (!context_->platform.reveal->reveal(path.toStdString())) notices_->show(SettingsTexts::noFileManager().toStdString());
}

bool AppModel::openLink(const QString& url) {
  // The link is checked before the desktop sees it, because openUrl hands over whatever scheme it
  // is given. False means either that the link was refused here or that the desktop could not open
  // it.
  if (!InlineMarkdown::isOpenableLink(url.toStdString())) return false;
  return QDesktopServices::openUrl(QUrl(url));
}

}  // namespace tarnwick
