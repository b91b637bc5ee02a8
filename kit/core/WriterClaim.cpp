// Moving work forward without a person: agents claiming their next task, and
// commits found in a repository's history linking to (and closing) tasks.

#include <string>

#include "core/TaskWrites.h"
#include "core/Writer.h"
#include "data/ActivityLog.h"
#include "data/PooledConnection.h"
#include "data/Queries.h"
#include "data/QueriesLookup.h"
#include "data/Statements.h"

namespace tarnwick {

std::optional<Task> Writer::nextTask(const std::string& projectId, const std::string& agentId,
                                     const std::optional<std::string>& sessionId, bool claim) const {
  const std::string now = clock();
  // The candidate is found in a read, beside other processes' writes, so the
  // write lock is held only for the claim. An empty Todo, or a look without
  // a claim, needs no write at all: the answer is that of the read's
  // snapshot, as if the call had run at that moment.
  const std::optional<Task> seen = database_->read([&](SQLite::Database& db) {
    requireProject(db, projectId);
    return Queries::nextCandidate(db, projectId, agentId);
  });
  if (!seen || !claim) return seen;

  // Inside the write the candidate is claimed only if it is still as read;
  // otherwise (another agent claimed it, a person edited it) the candidate is
  // chosen again under the lock. Either way choosing and claiming end in one
  // write transaction, so two agents never claim the same task.
  auto claimed = transact([&](SQLite::Database& db) -> std::optional<Task> {
    const Project project = requireProject(db, projectId);
    std::optional<Task> task;
    if (Statements::claimIfUnchanged(db, *seen, agentId, now)) {
      task = Queries::task(db, seen->id);
    } else {
      task = Queries::nextCandidate(db, projectId, agentId);
      if (!task) return std::nullopt;
      task->status = TaskStatus::inProgress;
      task->assignee = agentId;
      task->startedAt = now;
      task->updatedAt = now;
      task->updatedBy = agentId;
      task->update(db);
    }

    ActivityLog::record(db, task->projectId, ActivityEntity::task, task->id, ActivityAction::moved, agentId,
                        "started " + taskKey(project, task->number),
                        TaskWrites::statusDetail(TaskStatus::todo, TaskStatus::inProgress), now);

    if (sessionId) {
      Statements::setSessionCurrentTask(db, *sessionId, task->id, now);
    }
    return task;
  });
  if (claimed) postChange();
  return claimed;
}

bool Writer::recordGitCommit(const std::string& projectId, int64_t number, const std::string& hash,
                             const std::string& subject, const std::string& authoredAt, bool close) const {
  const std::string now = clock();
  const std::string actor(Actor::git);
  const bool changed = transact([&](SQLite::Database& db) {
    const auto project = Queries::project(db, projectId);
    if (!project) return false;
    auto found = Queries::task(db, projectId, number);
    if (!found) return false;
    Task task = *found;
    const std::string key = taskKey(*project, task.number);

    const bool linked = TaskWrites::linkCommit(db, task.id, hash, subject, authoredAt, "git_scan");
    if (linked) {
      ActivityLog::record(db, task.projectId, ActivityEntity::task, task.id, ActivityAction::commitLinked, actor,
                          "linked commit " + TaskWrites::shortHash(hash) + " to " + key, std::nullopt, now);
    }
    if (!close || task.status == TaskStatus::done || task.status == TaskStatus::cancelled) return linked;

    const TaskStatus from = task.status;
    task.status = TaskStatus::done;
    task.completedAt = now;
    task.updatedAt = now;
    task.updatedBy = actor;
    task.update(db);
    // The words " from commit " mark the completion as the git actor's; the
    // store's migrations look for them when re-attributing old rows.
    ActivityLog::record(db, task.projectId, ActivityEntity::task, task.id, ActivityAction::completed, actor,
                        "closed " + key + " from commit " + TaskWrites::shortHash(hash),
                        TaskWrites::statusDetail(from, TaskStatus::done), now);
    return true;
  });
  if (changed) postChange();
  return changed;
}

}  // namespace tarnwick
