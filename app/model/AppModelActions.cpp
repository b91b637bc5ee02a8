// The model's names for the undoable task actions, creation, prompts and the
// data pane's import and exports, forwarded to the families that own them
// (TaskActions, TaskCreation, PromptCopies, DataTransfer).
#include "model/AppModel.h"

#include "data/Enums.h"
#include "model/DataTransfer.h"
#include "model/PromptCopies.h"
#include "model/TaskActions.h"
#include "model/TaskCreation.h"
#include "model/bridge/VariantValues.h"

namespace tarnwick {

namespace {

std::vector<std::string> toStrings(const QStringList& texts) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(texts.size()));
  for (const QString& text : texts) out.push_back(text.toStdString());
  return out;
}

}  // namespace

// ---- Undoable task actions ------------------------------------------------------

QFuture<void> AppModel::moveTask(const std::string& id, TaskStatus status, double sortOrder) {
  return actions_->moveTask(id, status, sortOrder);
}

QFuture<void> AppModel::setPriority(const std::string& id, int64_t priority) {
  return actions_->setPriority(id, priority);
}

QFuture<void> AppModel::archiveTask(const std::string& id) { return actions_->archiveTask(id); }

QFuture<void> AppModel::deleteTask(const std::string& id) { return actions_->deleteTask(id); }

QFuture<void> AppModel::markOpenDone() { return actions_->markOpenDone(); }

QFuture<void> AppModel::archiveOpenTask() { return actions_->archiveOpenTask(); }

QFuture<void> AppModel::deleteOpenTask() { return actions_->deleteOpenTask(); }

QFuture<void> AppModel::setOpenDescription(const std::string& text) { return actions_->setOpenDescription(text); }

QFuture<void> AppModel::checkCriterion(const std::string& taskId, const std::string& criterionText) {
  return actions_->checkCriterion(taskId, criterionText);
}

void AppModel::moveCard(const QString& id, const QString& statusRaw, double sortOrder) {
  if (auto status = fromText<TaskStatus>(statusRaw.toStdString())) moveTask(id.toStdString(), *status, sortOrder);
}

// ---- Creation ---------------------------------------------------------------------

QFuture<std::optional<std::string>> AppModel::quickCreate(const std::string& projectId, CreateKind kind,
                                                          const std::string& title) {
  return creation_->quickCreate(projectId, kind == CreateKind::bug ? TaskCreation::Kind::bug : TaskCreation::Kind::task,
                                title);
}

QFuture<void> AppModel::attachImage(const QByteArray& data, const std::string& taskId) {
  return creation_->attachImage(data, taskId);
}

QString AppModel::lastQuickAddProjectIDText() const {
  return VariantValues::text(creation_->lastQuickAddProjectID());
}

QFuture<void> AppModel::createBug(const std::string& title, BugSeverity severity, const std::string& details,
                                  int64_t priority) {
  return creation_->createBug(title, severity, details, priority);
}

void AppModel::createBugText(const QString& title, const QString& severity, const QString& details, int priority) {
  createBug(title.toStdString(), fromText<BugSeverity>(severity.toStdString()).value_or(BugSeverity::medium),
            details.toStdString(), priority);
}

void AppModel::createTask(const QString& title, int priority, const QString& type, const QString& description,
                          const QStringList& criteria, const QString& status) {
  creation_->createTask(title.toStdString(), priority,
                        fromText<TaskType>(type.toStdString()).value_or(TaskType::feature), description.toStdString(),
                        toStrings(criteria), fromText<TaskStatus>(status.toStdString()).value_or(TaskStatus::todo));
}

// ---- Prompts -------------------------------------------------------------------------

void AppModel::copySelectedPrompt() { prompts_->copySelectedPrompt(); }

void AppModel::copyPrompt(const std::string& taskId) { prompts_->copyPrompt(taskId); }

void AppModel::copySetupPrompt() { prompts_->copySetupPrompt(); }

QString AppModel::openPromptText() const { return prompts_->openPromptText(); }

bool AppModel::detailPromptVisible() const { return prompts_->detailPromptVisible(); }

void AppModel::setDetailPromptVisible(bool visible) { prompts_->setDetailPromptVisible(visible); }

bool AppModel::detailPromptCopied() const { return prompts_->detailPromptCopied(); }

void AppModel::setDetailPromptCopied(bool copied) { prompts_->setDetailPromptCopied(copied); }

bool AppModel::setupPromptCopied() const { return prompts_->setupPromptCopied(); }

void AppModel::setSetupPromptCopied(bool copied) { prompts_->setSetupPromptCopied(copied); }

// ---- Checklist import and exports --------------------------------------------------------

QFuture<int> AppModel::importTodos(const std::string& text) { return transfer_->importTodos(text); }

std::optional<std::string> AppModel::exportMarkdown() const { return transfer_->exportMarkdown(); }

QFuture<std::optional<std::string>> AppModel::exportJSON() { return transfer_->exportJSON(); }

}  // namespace tarnwick
