/*
 * Writes the person's changes to single tasks on the context's thread pool, then returns to this
 * object's thread to report an error and refresh the board. The perform methods do the bare change
 * and register nothing, which lets undo and redo call them without adding further steps; the
 * public methods around them register the step. Status changes also pass through inTurn, a single
 * chain of futures, so they are written in the order they were asked for. While that chain runs,
 * currentStatus answers from its queue before it looks at anything on screen.
 */
#include "model/TaskActions.h"

#include <algorithm>

#include <QtConcurrent/QtConcurrent>

#include "core/Text.h"
#include "model/HumanActor.h"
#include "model/Navigation.h"
#include "model/UndoEntry.h"
#include "model/WriteFailure.h"
#include "core/Writer.h"
#include "loading/LoadedBoard.h"
#include "model/Notices.h"
#include "loading/TaskDetailVM.h"
#include "data/Enums.h"
#include "model/BoardRefresh.h"

namespace tarnwick {

namespace {

// A locked database shows as SQLite's "database is locked" or a busy error.
bool mentionsBusy(const std::string& error) {
  // Lower case first, so "SQLITE_BUSY" and "database is locked" both match.
  const std::string lower = Text::lowercased(error);
  return lower.find("busy") != std::string::npos || lower.find("locked") != std::string::npos;
}

TaskUpdate statusUpdate(TaskStatus status) {
  TaskUpdate update;
  update.status = status;
  return update;
}

}  // namespace

void TaskActions::registerUndo(const std::string& undoName, UndoAction run, UndoAction opposite) {
  // The weak pointer gives null once the window's stack is destroyed.
  UndoEntry::push(undoManager_.data(), this, QString::fromStdString(undoName), std::move(run),
                  std::move(opposite));
}

// Asks three sources, the most current first: the queue of status changes, the open task's detail,
// then the loaded board's columns. Backlog cards are not searched, so a task shown only there
// gives nothing unless it is queued or open.
std::optional<TaskStatus> TaskActions::currentStatus(const std::string& id) const {
  if (const auto queued = queuedStatus_.find(id); queued != queuedStatus_.end()) return queued->second;
  // A task can be open without a detail, so both are checked before the detail is read.
  if (navigation_.openTaskID() == id && navigation_.openDetail()) {
    return navigation_.openDetail()->status;
  }
  const auto& loaded = boardRefresh_.loaded();
  if (!loaded) return std::nullopt;
  for (const ColumnVM& column : loaded->board.columns) {
    for (const TaskCardVM& card : column.cards) {
      if (card.id == id) return column.status;
    }
  }
  return std::nullopt;
}

// Takes the first card with this id, from the columns and then from the backlog; nothing when no
// board is loaded or no card matches.
std::optional<int64_t> TaskActions::cardPriority(const std::string& id) const {
  const auto& loaded = boardRefresh_.loaded();
  if (!loaded) return std::nullopt;
  const TaskCardVM* found = nullptr;
  for (const ColumnVM& column : loaded->board.columns) {
    for (const TaskCardVM& card : column.cards) {
      if (!found && card.id == id) found = &card;
    }
  }
  for (const TaskCardVM& card : loaded->backlogCards) {
    if (!found && card.id == id) found = &card;
  }
  if (!found) return std::nullopt;
  return found->priority;
}

// ---- Undoable actions ---------------------------------------------------------

QFuture<void> TaskActions::moveTask(const std::string& id, TaskStatus status, double sortOrder) {
  // Must be read before performMove, which puts the new status in the queue at once; read later,
  // the previous status would equal the target and no undo step would be registered.
  const std::optional<TaskStatus> previous = currentStatus(id);
  const std::string key = navigation_.cardKey(id);
  // Registered before the write ends, so an undo pressed right after the
  // move undoes this move.
  if (previous && *previous != status) {
    // Undo restores the status but not the old place in the column: it moves the card back with
    // sort order 1.0, while redo uses the order given here.
    registerUndo(
        "Move " + key, [this, id, status, sortOrder] { return performMove(id, status, sortOrder); },
        [this, id, back = *previous] { return performMove(id, back, 1.0); });
  }
  return performMove(id, status, sortOrder);
}

QFuture<void> TaskActions::performMove(const std::string& id, TaskStatus status, double sortOrder) {
  if (!context_.writer) {
    notices_.reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  return inTurn(id, status, [this, id, status, sortOrder] { return writeMove(id, status, sortOrder); });
}

QFuture<void> TaskActions::inTurn(const std::string& id, TaskStatus status, std::function<QFuture<void>()> write) {
  // Recorded when the change is asked for, not when it is written. If a card in column 1 gets two
  // quick moves to the right, the first records column 2, so the second starts from there and aims
  // at column 3.
  queuedStatus_[id] = status;
  ++statusWritesQueued_;
  // A write cut short (the model going away) still lets the next one start.
  statusWrites_ = statusWrites_.then(this, std::move(write))
                      .unwrap()
                      .onCanceled(this, [] {})
                      .then(this, [this] {
                        // The map is emptied only when the last queued change has ended. With two
                        // queued, the first brings the count to 1 and leaves the entries, since
                        // the one for this task may already belong to the second; the second
                        // brings it to 0 and clears them. From then on the refreshed board
                        // answers.
                        if (--statusWritesQueued_ == 0) queuedStatus_.clear();
                      });
  return statusWrites_;
}

QFuture<void> TaskActions::writeMove(const std::string& id, TaskStatus status, double sortOrder) {
  // The selected project is read on this object's thread and copied in, because the job must not
  // touch Navigation from the pool.
  auto job = [writer = context_.writer, id, status, sortOrder,
              project = navigation_.selectedProjectID()]() -> std::optional<std::string> {
    return WriteFailure::attempt([&] {
      TaskUpdate update = statusUpdate(status);
      update.sortOrder = sortOrder;
      writer->updateTask(id, update, humanActorId);
      // Comes after the update, so the moved card already belongs to the column being
      // renormalized.
      if (project) writer->renormalizeColumn(*project, status, humanActorId);
    });
  };
  return QtConcurrent::run(&context_.pool, std::move(job))
      .then(this,
            [this](std::optional<std::string> error) {
              const bool busy = error && mentionsBusy(*error);
              // Set after every move, so a move that succeeds also takes the busy state away
              // again.
              notices_.setDatabaseBusy(busy);
              // Another process holding the file has a banner of its own.
              if (error && !busy) notices_.reportWriteFailure(*error);
              // The board is refreshed after a failure too, so it shows what is stored. Unwrapping
              // makes the returned future end with the refresh rather than with the write.
              return boardRefresh_.refresh();
            })
      .unwrap();
}

QFuture<void> TaskActions::setPriority(const std::string& id, int64_t priority) {
  // Priority and key are taken before the write, as the refresh that follows replaces the board
  // they are read from.
  const std::optional<int64_t> previous = cardPriority(id);
  const std::string key = navigation_.cardKey(id);
  return performSetPriority(id, priority).then(this, [this, id, priority, previous, key] {
    // Without a known earlier priority there is nothing to go back to, and an equal one would make
    // an empty step.
    if (!previous || *previous == priority) return;
    registerUndo(
        "Change priority of " + key, [this, id, priority] { return performSetPriority(id, priority); },
        [this, id, back = *previous] { return performSetPriority(id, back); });
  });
}

QFuture<void> TaskActions::performSetPriority(const std::string& id, int64_t priority) {
  TaskUpdate update;
  update.priority = priority;
  return updateAndRefresh(id, std::move(update));
}

QFuture<void> TaskActions::archiveTask(const std::string& id) {
  const std::string key = navigation_.cardKey(id);
  return performArchive(id, true).then(this, [this, id, key] {
    // Archiving and its undo are the same write with the flag turned round.
    registerUndo(
        "Archive " + key, [this, id] { return performArchive(id, true); },
        [this, id] { return performArchive(id, false); });
  });
}

QFuture<void> TaskActions::performArchive(const std::string& id, bool archive) {
  TaskUpdate update;
  update.archive = archive;
  return updateAndRefresh(id, std::move(update));
}

QFuture<void> TaskActions::deleteTask(const std::string& id) {
  const std::string key = navigation_.cardKey(id);
  return performDelete(id).then(this, [this, id, key] {
    // The delete is a soft one, which is why undo can restore the task under the same id.
    registerUndo(
        "Delete " + key, [this, id] { return performDelete(id); }, [this, id] { return performRestore(id); });
  });
}

QFuture<void> TaskActions::performDelete(const std::string& id) {
  return writeThenRefresh([id](const Writer& writer) { writer.softDeleteTask(id, humanActorId); });
}

QFuture<void> TaskActions::performRestore(const std::string& id) {
  return writeThenRefresh([id](const Writer& writer) { writer.restoreTask(id, humanActorId); });
}

QFuture<void> TaskActions::updateAndRefresh(const std::string& id, TaskUpdate update) {
  return writeThenRefresh([id, update = std::move(update)](const Writer& writer) {
    writer.updateTask(id, update, humanActorId);
  });
}

// The common road for every change here but writeMove, which also handles the busy state. `write`
// runs later and on a pool thread, so it must own the values it uses and leave GUI objects alone.
QFuture<void> TaskActions::writeThenRefresh(std::function<void(const Writer&)> write) {
  if (!context_.writer) {
    notices_.reportNoDatabase();
    return boardRefresh_.refresh();
  }
  return QtConcurrent::run(&context_.pool, [writer = context_.writer, write = std::move(write)] {
           return WriteFailure::attempt([&] { write(*writer); });
         })
      .then(this,
            [this](std::optional<std::string> error) {
              if (error) notices_.reportWriteFailure(*error);
              return boardRefresh_.refresh();
            })
      .unwrap();
}

// ---- Actions without undo -------------------------------------------------------

QFuture<void> TaskActions::markDone(const std::string& id) {
  if (!context_.writer) return QtFuture::makeReadyFuture();
  // Shares the queue with moves, so a move asked for earlier cannot land afterwards and overwrite
  // done. Only the status is written: no sort order, no renormalizing and no undo step.
  return inTurn(id, TaskStatus::done, [this, id] { return updateAndRefresh(id, statusUpdate(TaskStatus::done)); });
}

// Id, detail and prompt state are cleared together, so nothing goes on reading the detail of a
// closed task.
void TaskActions::closeOpenTask() {
  navigation_.setOpenTaskID(std::nullopt);
  navigation_.setOpenDetail(std::nullopt);
  navigation_.resetDetailPrompt();
}

QFuture<void> TaskActions::markOpenDone() {
  if (const auto& open = navigation_.openTaskID()) {
    return markDone(*open).then(this, [this] { closeOpenTask(); });
  }
  if (const auto& selected = navigation_.selectedCardID()) return markDone(*selected);
  return QtFuture::makeReadyFuture();
}

QFuture<void> TaskActions::archiveOpenTask() {
  const auto& open = navigation_.openTaskID();
  if (!open) return QtFuture::makeReadyFuture();
  return archiveTask(*open).then(this, [this] { closeOpenTask(); });
}

QFuture<void> TaskActions::deleteOpenTask() {
  const auto& open = navigation_.openTaskID();
  if (!open) return QtFuture::makeReadyFuture();
  return deleteTask(*open).then(this, [this] { closeOpenTask(); });
}

QFuture<void> TaskActions::setOpenDescription(const std::string& text) {
  const auto& open = navigation_.openTaskID();
  if (!open || !context_.writer) return QtFuture::makeReadyFuture();
  TaskUpdate update;
  update.description = text;
  return updateAndRefresh(*open, std::move(update));
}

QFuture<void> TaskActions::checkCriterion(const std::string& taskId, const std::string& criterionText) {
  if (!context_.writer) return boardRefresh_.refresh();
  TaskUpdate update;
  // The criterion is named by its text, not by its position in the list.
  update.checkCriteria = std::vector<std::string>{criterionText};
  return updateAndRefresh(taskId, std::move(update));
}

QFuture<void> TaskActions::moveOpenTask(int delta) {
  const std::optional<std::string> id =
      navigation_.openTaskID() ? navigation_.openTaskID() : navigation_.selectedCardID();
  if (!id) return QtFuture::makeReadyFuture();
  const std::optional<TaskStatus> status = currentStatus(*id);
  if (!status) return QtFuture::makeReadyFuture();
  const std::vector<TaskStatus>& columns = boardColumns();
  const auto at = std::find(columns.begin(), columns.end(), *status);
  // A status without a board column has no neighbour to move to.
  if (at == columns.end()) return QtFuture::makeReadyFuture();
  // The sum stays signed, so stepping left from the first column gives -1 and is caught before the
  // cast to size_t. With four columns, stepping right from index 3 gives 4, which equals the size
  // and is refused too.
  const auto position = (at - columns.begin()) + delta;
  if (position < 0 || position >= static_cast<std::ptrdiff_t>(columns.size())) return QtFuture::makeReadyFuture();
  return moveTask(*id, columns[static_cast<size_t>(position)], 1.0).then(this, [this, id] {
    // With no task open, the moved card is selected again after the refresh, so the next key press
    // acts on the same card.
    if (!navigation_.openTaskID()) navigation_.setSelectedCardID(id);
  });
}

}  // namespace tarnwick
