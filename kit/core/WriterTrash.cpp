// The task trash: tasks are stamped deleted first, restored or purged later.

#include <algorithm>
#include <chrono>
#include <string>

#include "core/TaskKey.h"
#include "core/Writer.h"
#include "data/ActivityLog.h"
#include "data/Queries.h"
#include "data/SearchIndex.h"
#include "data/Statements.h"
#include "data/Timestamp.h"

namespace tarnwick {

namespace {

// The task's key for summaries, or its id when its project is gone.
std::string keyOrId(SQLite::Database& db, const Task& task) {
  if (auto project = Queries::project(db, task.projectId)) {
    return TaskKey::format(project->keyPrefix, task.number);
  }
  return task.id;
}

}  // namespace

void Writer::softDeleteTask(const std::string& taskId, const std::string& actor) const {
  const std::string now = clock();
  transactAndPost([&](SQLite::Database& db) {
    auto found = Queries::task(db, taskId);
    if (!found || found->deletedAt) return;
    Task task = *found;
    const std::string key = keyOrId(db, task);
    task.deletedAt = now;
    task.updatedAt = now;
    task.updatedBy = actor;
    task.update(db);
    SearchIndex::remove(db, task.id, task.title);
    ActivityLog::record(db, task.projectId, ActivityEntity::task, task.id, ActivityAction::deleted, actor,
                        "deleted " + key, std::nullopt, now);
  });
}

void Writer::restoreTask(const std::string& taskId, const std::string& actor) const {
  const std::string now = clock();
  transactAndPost([&](SQLite::Database& db) {
    auto found = Queries::task(db, taskId);
    if (!found || !found->deletedAt) return;
    Task task = *found;
    const std::string key = keyOrId(db, task);
    task.deletedAt.reset();
    task.updatedAt = now;
    task.updatedBy = actor;
    task.update(db);
    SearchIndex::upsert(db, task.kind == TaskKind::bug ? SearchIndex::Kind::bug : SearchIndex::Kind::task, task.id,
                        task.projectId, task.title, task.description);
    ActivityLog::record(db, task.projectId, ActivityEntity::task, task.id, ActivityAction::updated, actor,
                        "restored " + key, std::nullopt, now);
  });
}

void Writer::purgeTask(const std::string& taskId) const {
  transactAndPost([&](SQLite::Database& db) {
    Statements::purgeTrashedTask(db, taskId);
  });
}

int64_t Writer::purgeExpiredTrash(int64_t olderThanDays) const {
  // Bounded so an absurd day count cannot overflow the clock's nanosecond
  // arithmetic (good for about 290 years either side of 1970); two centuries
  // either way still reach past every stored stamp.
  constexpr double limit = 200.0 * 365.25 * 86400.0;
  const double seconds = std::clamp(static_cast<double>(olderThanDays) * -86400.0, -limit, limit);
  const auto age = std::chrono::duration<double>(seconds);
  const std::string cutoff = Timestamp::string(
      std::chrono::system_clock::now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(age));
  return transact([&](SQLite::Database& db) -> int64_t {
    return Statements::purgeTrashedBefore(db, cutoff);
  });
}

}  // namespace tarnwick
