// Moving work forward without a person: agents claiming their next task, and
// commits found in a repository's history linking to (and closing) tasks.

#include <string>

#include "core/TaskWrites.h"
#include "core/Writer.h"
#include "data/ActivityLog.h"
#include "data/PooledConnection.h"
#include "data/Queries.h"

namespace tarnwick {

std::optional<Task> Writer::nextTask(const std::string& projectId, const std::string& agentId,
                                     const std::optional<std::string>& sessionId, bool claim) const {
  const std::string now = clock();
  // Selecting and claiming share one write transaction, so no other writer
  // (in this process or another) can claim the same task in between.
  auto claimed = transact([&](SQLite::Database& db) -> std::optional<Task> {
    const Project project = requireProject(db, projectId);

    PooledConnection::Statement select(db,
                             "SELECT * FROM tasks\n"
                             "WHERE project_id = ? AND status = 'todo' AND blocked = 0 AND archived = 0 "
                             "AND deleted_at IS NULL\n"
                             "  AND (assignee IS NULL OR assignee = ?)\n"
                             "ORDER BY priority ASC, sort_order ASC, created_at ASC\n"
                             "LIMIT 1");
    select->bind(1, projectId);
    select->bind(2, agentId);
    if (!select->executeStep()) return std::nullopt;
    Task task = Task::fromRow(*select);
    select->reset();
    if (!claim) return task;

    const TaskStatus from = task.status;
    task.status = TaskStatus::inProgress;
    task.assignee = agentId;
    task.startedAt = now;
    task.updatedAt = now;
    task.updatedBy = agentId;
    task.update(db);

    ActivityLog::record(db, task.projectId, ActivityEntity::task, task.id, ActivityAction::moved, agentId,
                        "started " + taskKey(project, task.number),
                        TaskWrites::statusDetail(from, TaskStatus::inProgress), now);

    if (sessionId) {
      PooledConnection::Statement touch(db, "UPDATE agent_sessions SET current_task_id = ?, last_seen_at = ? WHERE id = ?");
      touch->bind(1, task.id);
      touch->bind(2, now);
      touch->bind(3, *sessionId);
      touch->exec();
    }
    return task;
  });
  if (claim && claimed) postChange();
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
