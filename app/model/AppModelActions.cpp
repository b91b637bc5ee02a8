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

// Turns what the user interface passes as text into the typed arguments that the action, creation
// and prompt families expect, then hands the call on. No state is kept here, so each result and
// side effect belongs to the family behind the pointer. Raw enum names go through fromText, and
// text that matches nothing either drops the call, as in moveCard, or falls back to a default, as
// in the creation calls.
std::vector<std::string> toStrings(const QStringList& texts) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(texts.size()));
  for (const QString& text : texts) out.push_back(text.toStdString());
  return out;
}

}  // namespace

// ---- Undoable task actions ------------------------------------------------------

void AppModel::moveCard(const QString& id, const QString& statusRaw, double sortOrder) {
  // An unrecognised status leaves the card where it is, without a message. There is no fallback
  // here, because a default would move the card to a column nobody chose.
  if (auto status = fromText<TaskStatus>(statusRaw.toStdString())) {
    actions_->moveTask(id.toStdString(), *status, sortOrder);
  }
}

// ---- Creation ---------------------------------------------------------------------

QString AppModel::lastQuickAddProjectIDText() const {
  return VariantValues::text(creation_->lastQuickAddProjectID());
}

void AppModel::createBugText(const QString& title, const QString& severity, const QString& details, int priority) {
  // Text that is no known severity becomes medium, so the bug is still passed on instead of being
  // lost.
  creation_->createBug(title.toStdString(), fromText<BugSeverity>(severity.toStdString()).value_or(BugSeverity::medium),
                       details.toStdString(), priority);
}

void AppModel::createTask(const QString& title, int priority, const QString& type, const QString& description,
                          const QStringList& criteria, const QString& status) {
  creation_->createTask(title.toStdString(), priority,
                        fromText<TaskType>(type.toStdString()).value_or(TaskType::feature), description.toStdString(),
                        toStrings(criteria), fromText<TaskStatus>(status.toStdString()).value_or(TaskStatus::todo));
}

// ---- Prompts -------------------------------------------------------------------------

void AppModel::copySetupPrompt() { prompts_->copySetupPrompt(); }

QString AppModel::openPromptText() const { return prompts_->openPromptText(); }

bool AppModel::detailPromptVisible() const { return prompts_->detailPromptVisible(); }

void AppModel::setDetailPromptVisible(bool visible) { prompts_->setDetailPromptVisible(visible); }

bool AppModel::detailPromptCopied() const { return prompts_->detailPromptCopied(); }

void AppModel::setDetailPromptCopied(bool copied) { prompts_->setDetailPromptCopied(copied); }

bool AppModel::setupPromptCopied() const { return prompts_->setupPromptCopied(); }

void AppModel::setSetupPromptCopied(bool copied) { prompts_->setSetupPromptCopied(copied); }

// ---- Checklist import and exports --------------------------------------------------------

}  // namespace tarnwick
