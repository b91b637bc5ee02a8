#pragma once
// The undoable-actions family of the model: the person's changes to single
// tasks (move, priority, archive, delete, mark done, description, criteria,
// the keyboard's column moves) and the undo steps they register on the main
// window's undo stack. Every change writes as the person off the GUI thread,
// then refreshes the board; a write that fails, or is asked for without a
// database, shows its reason in the model's notice. Owned by AppModel, which
// keeps the names screens call and forwards them here.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QUndoStack>

#include "core/Writer.h"
#include "model/ModelContext.h"

namespace tarnwick {

class BoardRefresh;
class Navigation;
class Notices;

class TaskActions : public QObject {
 public:
  TaskActions(const ModelContext& context, Navigation& navigation, BoardRefresh& boardRefresh, Notices& notices)
      : context_(context), navigation_(navigation), boardRefresh_(boardRefresh), notices_(notices) {}
  TaskActions(const TaskActions&) = delete;
  TaskActions& operator=(const TaskActions&) = delete;

  // One direction of an undoable step: writes, then refreshes.
  using UndoAction = std::function<QFuture<void>()>;

  // The main window's undo stack (held weakly); none registers nothing.
  QUndoStack* undoManager() const { return undoManager_; }
  void setUndoManager(QUndoStack* stack) { undoManager_ = stack; }
  // Forgets every registered step (the board changed project or vanished).
  void clearUndo() const {
    if (undoManager_) undoManager_->clear();
  }
  // Registers one undo step named `undoName` on the attached stack (nothing
  // without one): undo runs `opposite`, redo runs `run`, without limit.
  void registerUndo(const std::string& undoName, UndoAction run, UndoAction opposite);

  // Undoable: "Move <key>" when the board knew another status.
  QFuture<void> moveTask(const std::string& id, TaskStatus status, double sortOrder);
  // Undoable: "Change priority of <key>" when the card showed another one.
  QFuture<void> setPriority(const std::string& id, int64_t priority);
  // Undoable, always registered: "Archive <key>".
  QFuture<void> archiveTask(const std::string& id);
  // Undoable, always registered: "Delete <key>" (the trash).
  QFuture<void> deleteTask(const std::string& id);
  QFuture<void> markDone(const std::string& id);
  // The open task (then the detail closes), else the selected card.
  QFuture<void> markOpenDone();
  QFuture<void> archiveOpenTask();
  QFuture<void> deleteOpenTask();
  QFuture<void> setOpenDescription(const std::string& text);
  QFuture<void> checkCriterion(const std::string& taskId, const std::string& criterionText);
  // Moves the open (else selected) task one board column; nothing past the
  // first or last column.
  QFuture<void> moveOpenTask(int delta);

  // What the board shows for a task before it changes, or the status a change
  // still being written leaves it in.
  std::optional<TaskStatus> currentStatus(const std::string& id) const;
  std::optional<int64_t> cardPriority(const std::string& id) const;

  // Runs `write` off the GUI thread, then refreshes; a failed write shows in
  // the notice. Without a writer it says why and only refreshes.
  QFuture<void> writeThenRefresh(std::function<void(const Writer&)> write);

 private:
  QFuture<void> performMove(const std::string& id, TaskStatus status, double sortOrder);
  QFuture<void> performSetPriority(const std::string& id, int64_t priority);
  QFuture<void> performArchive(const std::string& id, bool archive);
  QFuture<void> performDelete(const std::string& id);
  QFuture<void> performRestore(const std::string& id);
  QFuture<void> updateAndRefresh(const std::string& id, TaskUpdate update);
  QFuture<void> writeMove(const std::string& id, TaskStatus status, double sortOrder);
  // Starts `write` (a status change to `status`, then its refresh) after the
  // status changes before it have been written and refreshed.
  QFuture<void> inTurn(const std::string& id, TaskStatus status, std::function<QFuture<void>()> write);

  // Keys come faster than a write and its refresh: each status change starts
  // from what the ones still queued leave, not from the page shown.
  QFuture<void> statusWrites_ = QtFuture::makeReadyFuture();
  int statusWritesQueued_ = 0;
  std::map<std::string, TaskStatus> queuedStatus_;
  void closeOpenTask();

  const ModelContext& context_;
  Navigation& navigation_;
  BoardRefresh& boardRefresh_;
  Notices& notices_;
  QPointer<QUndoStack> undoManager_;
};

}  // namespace tarnwick
