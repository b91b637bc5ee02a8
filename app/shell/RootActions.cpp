/*
 * Carries out what the main window's controls ask for, mostly by passing it to the application
 * model. Actions that need the model do nothing when there is none. Creating a task is the longer
 * path: the sheet's text is turned into a TaskInput, written on a worker thread, and the outcome
 * is handled back on this object's thread. Creating a project goes through the projectRequested
 * signal, which the constructor connects to the model.
 */
#include "shell/RootActions.h"

#include <QtConcurrent/QtConcurrentRun>

#include "core/Text.h"
#include "data/Enums.h"
#include "model/AppModel.h"
#include "model/WriteFailure.h"
#include "model/Navigation.h"

namespace tarnwick {

namespace {

std::vector<std::string> toStrings(const QStringList& texts) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(texts.size()));
  for (const QString& text : texts) out.push_back(text.toStdString());
  return out;
}

}  // namespace

RootActions::RootActions(AppModel* model, QUndoStack* undoStack, QObject* parent)
    : QObject(parent), model_(model), undoStack_(undoStack) {
  // Connected here so that whoever emits projectRequested, createFirstProject() included, ends in
  // the same createProject() call.
  connect(this, &RootActions::projectRequested, this, [this](const QString& name, const QString& path) {
    if (model_) model_->createProject(name.toStdString(), path.toStdString());
  });
}

void RootActions::boardAppeared() {
  if (!model_) return;
  model_->setUndoManager(undoStack_);
  model_->refreshConnectStatuses();
}

// Turns the sheet's fields into a task, or into nothing when the title is blank after trimming.
// Empty criteria are dropped and the rest keep their order: "a", "", "b" becomes "a", "b".
std::optional<TaskInput> RootActions::sheetTask(const std::string& title, int priority, TaskType type,
                                                const std::string& description,
                                                const std::vector<std::string>& criteria, TaskStatus status) {
  std::string trimmedTitle = Text::trimmed(title);
  if (trimmedTitle.empty()) return std::nullopt;
  TaskInput input(std::move(trimmedTitle), description, priority, type, status);
  for (const std::string& criterion : criteria) {
    if (!criterion.empty()) input.criteria.push_back(criterion);
  }
  return input;
}

// A missing database is reported, while a missing project or a blank title ends quietly. These
// early exits return a finished future, so a caller can wait on the result in every case.
QFuture<void> RootActions::createTaskFromSheet(const std::string& title, int priority, TaskType type,
                                               const std::string& description,
                                               const std::vector<std::string>& criteria, TaskStatus status) {
  if (!model_) return QtFuture::makeReadyFuture();
  if (!model_->writer()) {
    model_->reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  if (!model_->selectedProjectID()) return QtFuture::makeReadyFuture();
  std::optional<TaskInput> input = sheetTask(title, priority, type, description, criteria, status);
  if (!input) return QtFuture::makeReadyFuture();
  // The worker gets its own share of the writer and a copy of the project id, so a project
  // selected meanwhile does not redirect the task.
  std::shared_ptr<Writer> writer = model_->writer();
  const std::string projectId = *model_->selectedProjectID();
  // The model may be destroyed while the write runs; the QPointer then reads as null and the
  // continuation stops.
  QPointer<AppModel> model = model_;
  return QtConcurrent::run([writer, projectId, item = std::move(*input)] {
           return WriteFailure::attempt([&] { writer->addTasks(projectId, {item}, std::string(Actor::human)); });
         })
      .then(this, [model](std::optional<std::string> error) {
        if (!model) return;
        // A refused task keeps the sheet open with everything typed; the
        // notice tells why.
        if (error) {
          model->reportWriteFailure(*error);
        } else {
          model->navigation().setCreateSheet(std::nullopt);
        }
        // Runs after success and failure alike, so the model is brought up to date in both cases.
        model->refresh();
      });
}

void RootActions::createTask(const QString& title, int priority, const QString& type, const QString& description,
                             const QStringList& criteria, const QString& status) {
  createTaskFromSheet(title.toStdString(), priority, fromText<TaskType>(type.toStdString()).value_or(TaskType::feature),
                      description.toStdString(), toStrings(criteria),
                      fromText<TaskStatus>(status.toStdString()).value_or(TaskStatus::todo));
}

void RootActions::cancelCreate() {
  if (model_) model_->navigation().setCreateSheet(std::nullopt);
}

void RootActions::openConnect() {
  if (!model_) return;
  model_->setConnectOpen(true);
  // Cleared on opening, so the message of an earlier test does not linger.
  model_->setConnectTestMessage(std::nullopt);
  model_->refreshConnectStatuses();
}

void RootActions::closeConnect() {
  if (model_) model_->setConnectOpen(false);
}

void RootActions::closeTask() {
  if (model_) model_->closeTaskDetail();
}

void RootActions::markOpenDone() {
  if (model_) model_->markOpenDone();
}

void RootActions::reopenOpenTask() {
  if (model_ && model_->openTaskID()) model_->moveTask(*model_->openTaskID(), TaskStatus::todo, 1.0);
}

void RootActions::archiveOpenTask() {
  if (model_) model_->archiveOpenTask();
}

void RootActions::deleteOpenTask() {
  if (model_) model_->deleteOpenTask();
}

void RootActions::copyOpenPrompt() {
  if (model_) model_->copySelectedPrompt();
}

// Closes one layer for each press: with the backlog and a task both open, the first press closes
// the backlog and the second the task.
void RootActions::escape() {
  if (!model_) return;
  // The backlog popover leaves Escape to the window (a popup that closes on
  // Escape itself would hold back every menu key while it is open).
  if (model_->backlogOpen())
    model_->setBacklogOpen(false);
  else if (model_->openDetail())
    closeTask();
}

void RootActions::createFirstProject() {
  if (!model_) return;
  // Without a database no folder could become a project: say why at once.
  if (!model_->writer()) {
    model_->reportNoDatabase();
    return;
  }
  // The platform's services may be absent; without a file chooser the action ends silently.
  // copyText() and revealProject() make the same kind of check.
  if (!model_->platform().fileChooser) return;
  const auto folder = model_->platform().fileChooser->chooseFolder(QStringLiteral("Choose the repo this project tracks."));
  // No folder came back, so no project is requested. A folder "/work/board" would go on as the
  // name "board" with its full path.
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
  if (model_) model_->setOverviewRangeText(rangeRaw);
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
  // The selected card and the open task are separate states in the model; this opens the first as
  // the second, and does nothing without a selection.
  if (model_ && model_->selectedCardID()) model_->openTask(QString::fromStdString(*model_->selectedCardID()));
}

// Needs no model: it only emits a signal, and showing the settings is left to whoever is
// connected.
void RootActions::openSettings() { emit settingsRequested(); }

void RootActions::openProjectSettings() {
  if (model_) model_->setProjectSettingsOpen(true);
}

void RootActions::copyText(const QString& text) {
  if (model_ && model_->platform().pasteboard) model_->platform().pasteboard->setPlainText(text);
}

void RootActions::revealProject(const QString& path) {
  if (model_ && model_->platform().reveal) model_->platform().reveal->reveal(path.toStdString());
}

}  // namespace tarnwick
