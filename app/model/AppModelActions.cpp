// The person's actions on single tasks: move, priority, archive and delete
// (undoable), mark done, description, criteria and the keyboard moves.
#include <algorithm>

#include <QtConcurrent/QtConcurrent>

#include "core/Text.h"
#include "model/AppModel.h"

#include "model/Navigation.h"
#include "model/WriteFailure.h"

namespace tarnwick {

namespace {


// A locked database shows as SQLite's "database is locked" or a busy error.
bool mentionsBusy(const std::string& error) {
  const std::string lower = Text::lowercased(error);
  return lower.find("busy") != std::string::npos || lower.find("locked") != std::string::npos;
}

TaskUpdate statusUpdate(TaskStatus status) {
  TaskUpdate update;
  update.status = status;
  return update;
}

}  // namespace

std::optional<TaskStatus> AppModel::currentStatus(const std::string& id) const {
  if (openTaskID() == id && openDetail()) return openDetail()->status;
  if (!loaded_) return std::nullopt;
  for (const ColumnVM& column : loaded_->board.columns) {
    for (const TaskCardVM& card : column.cards) {
      if (card.id == id) return column.status;
    }
  }
  return std::nullopt;
}

std::optional<int64_t> AppModel::cardPriority(const std::string& id) const {
  if (!loaded_) return std::nullopt;
  const TaskCardVM* found = nullptr;
  for (const ColumnVM& column : loaded_->board.columns) {
    for (const TaskCardVM& card : column.cards) {
      if (!found && card.id == id) found = &card;
    }
  }
  for (const TaskCardVM& card : loaded_->backlogCards) {
    if (!found && card.id == id) found = &card;
  }
  if (!found) return std::nullopt;
  return found->priority;
}

// ---- Undoable actions ---------------------------------------------------------

QFuture<void> AppModel::moveTask(const std::string& id, TaskStatus status, double sortOrder) {
  const std::optional<TaskStatus> previous = currentStatus(id);
  const std::string key = navigation_->cardKey(id);
  return performMove(id, status, sortOrder).then(this, [this, id, status, sortOrder, previous, key] {
    if (!previous || *previous == status) return;
    registerUndo(
        "Move " + key, [this, id, status, sortOrder] { return performMove(id, status, sortOrder); },
        [this, id, back = *previous] { return performMove(id, back, 1.0); });
  });
}

QFuture<void> AppModel::performMove(const std::string& id, TaskStatus status, double sortOrder) {
  if (!writer_) {
    reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  auto job = [writer = writer_, id, status, sortOrder, project = selectedProjectID()]() -> std::optional<std::string> {
    return WriteFailure::attempt([&] {
      TaskUpdate update = statusUpdate(status);
      update.sortOrder = sortOrder;
      writer->updateTask(id, update, humanActorId);
      if (project) writer->renormalizeColumn(*project, status, humanActorId);
    });
  };
  return QtConcurrent::run(std::move(job))
      .then(this,
            [this](std::optional<std::string> error) {
              const bool busy = error && mentionsBusy(*error);
              setDatabaseBusy(busy);
              // Another process holding the file has a banner of its own.
              if (error && !busy) reportWriteFailure(*error);
              return refresh();
            })
      .unwrap();
}

QFuture<void> AppModel::setPriority(const std::string& id, int64_t priority) {
  const std::optional<int64_t> previous = cardPriority(id);
  const std::string key = navigation_->cardKey(id);
  return performSetPriority(id, priority).then(this, [this, id, priority, previous, key] {
    if (!previous || *previous == priority) return;
    registerUndo(
        "Change priority of " + key, [this, id, priority] { return performSetPriority(id, priority); },
        [this, id, back = *previous] { return performSetPriority(id, back); });
  });
}

QFuture<void> AppModel::performSetPriority(const std::string& id, int64_t priority) {
  TaskUpdate update;
  update.priority = priority;
  return updateAndRefresh(id, std::move(update));
}

QFuture<void> AppModel::archiveTask(const std::string& id) {
  const std::string key = navigation_->cardKey(id);
  return performArchive(id, true).then(this, [this, id, key] {
    registerUndo(
        "Archive " + key, [this, id] { return performArchive(id, true); },
        [this, id] { return performArchive(id, false); });
  });
}

QFuture<void> AppModel::performArchive(const std::string& id, bool archive) {
  TaskUpdate update;
  update.archive = archive;
  return updateAndRefresh(id, std::move(update));
}

QFuture<void> AppModel::deleteTask(const std::string& id) {
  const std::string key = navigation_->cardKey(id);
  return performDelete(id).then(this, [this, id, key] {
    registerUndo(
        "Delete " + key, [this, id] { return performDelete(id); }, [this, id] { return performRestore(id); });
  });
}

QFuture<void> AppModel::performDelete(const std::string& id) {
  return writeThenRefresh([id](const Writer& writer) { writer.softDeleteTask(id, humanActorId); });
}

QFuture<void> AppModel::performRestore(const std::string& id) {
  return writeThenRefresh([id](const Writer& writer) { writer.restoreTask(id, humanActorId); });
}

QFuture<void> AppModel::updateAndRefresh(const std::string& id, TaskUpdate update) {
  return writeThenRefresh(
      [id, update = std::move(update)](const Writer& writer) { writer.updateTask(id, update, humanActorId); });
}

QFuture<void> AppModel::writeThenRefresh(std::function<void(const Writer&)> write) {
  if (!writer_) {
    reportNoDatabase();
    return refresh();
  }
  return QtConcurrent::run([writer = writer_, write = std::move(write)] {
           return WriteFailure::attempt([&] { write(*writer); });
         })
      .then(this,
            [this](std::optional<std::string> error) {
              if (error) reportWriteFailure(*error);
              return refresh();
            })
      .unwrap();
}

// ---- Actions without undo -------------------------------------------------------

QFuture<void> AppModel::markDone(const std::string& id) {
  if (!writer_) return QtFuture::makeReadyFuture();
  return updateAndRefresh(id, statusUpdate(TaskStatus::done));
}

void AppModel::closeOpenTask() {
  navigation_->setOpenTaskID(std::nullopt);
  navigation_->setOpenDetail(std::nullopt);
  resetDetailPrompt();
}

QFuture<void> AppModel::markOpenDone() {
  if (openTaskID()) return markDone(*openTaskID()).then(this, [this] { closeOpenTask(); });
  if (selectedCardID()) return markDone(*selectedCardID());
  return QtFuture::makeReadyFuture();
}

QFuture<void> AppModel::archiveOpenTask() {
  if (!openTaskID()) return QtFuture::makeReadyFuture();
  return archiveTask(*openTaskID()).then(this, [this] { closeOpenTask(); });
}

QFuture<void> AppModel::deleteOpenTask() {
  if (!openTaskID()) return QtFuture::makeReadyFuture();
  return deleteTask(*openTaskID()).then(this, [this] { closeOpenTask(); });
}

QFuture<void> AppModel::setOpenDescription(const std::string& text) {
  if (!openTaskID() || !writer_) return QtFuture::makeReadyFuture();
  TaskUpdate update;
  update.description = text;
  return updateAndRefresh(*openTaskID(), std::move(update));
}

QFuture<void> AppModel::checkCriterion(const std::string& taskId, const std::string& criterionText) {
  if (!writer_) return refresh();
  TaskUpdate update;
  update.checkCriteria = std::vector<std::string>{criterionText};
  return updateAndRefresh(taskId, std::move(update));
}

QFuture<void> AppModel::moveOpenTask(int delta) {
  const std::optional<std::string> id = openTaskID() ? openTaskID() : selectedCardID();
  if (!id) return QtFuture::makeReadyFuture();
  const std::optional<TaskStatus> status = currentStatus(*id);
  if (!status) return QtFuture::makeReadyFuture();
  const std::vector<TaskStatus>& columns = boardColumns();
  const auto at = std::find(columns.begin(), columns.end(), *status);
  if (at == columns.end()) return QtFuture::makeReadyFuture();
  const auto position = (at - columns.begin()) + delta;
  if (position < 0 || position >= static_cast<std::ptrdiff_t>(columns.size())) return QtFuture::makeReadyFuture();
  return moveTask(*id, columns[static_cast<size_t>(position)], 1.0).then(this, [this, id] {
    if (!openTaskID()) navigation_->setSelectedCardID(id);
  });
}

// ---- QML entry points -------------------------------------------------------------

void AppModel::moveCard(const QString& id, const QString& statusRaw, double sortOrder) {
  if (auto status = fromText<TaskStatus>(statusRaw.toStdString())) moveTask(id.toStdString(), *status, sortOrder);
}

void AppModel::setCardPriority(const QString& id, int priority) { setPriority(id.toStdString(), priority); }

void AppModel::archiveCard(const QString& id) { archiveTask(id.toStdString()); }

void AppModel::deleteCard(const QString& id) { deleteTask(id.toStdString()); }

void AppModel::setOpenDescriptionText(const QString& text) { setOpenDescription(text.toStdString()); }

void AppModel::checkCriterionText(const QString& taskId, const QString& criterionText) {
  checkCriterion(taskId.toStdString(), criterionText.toStdString());
}

}  // namespace tarnwick
