// Writer: settings, key prefixes of a project, column renumbering, notes and
// attachments.

#include <cmath>

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Text.h"
#include "core/Writer.h"
#include "data/ActivityLog.h"
#include "data/Attachment.h"
#include "data/Identifiers.h"
#include "data/Queries.h"
#include "data/QueriesLookup.h"
#include "data/SearchIndex.h"
#include "data/Setting.h"

namespace tarnwick {

namespace {

// Only the first this many cards of a column are examined and renumbered.
constexpr int64_t kColumnLimit = 1000;
// Neighbours closer than this cannot take a card between them any more.
constexpr double kCollisionGap = 0.001;

bool hasCollision(const std::vector<Task>& column) {
  for (size_t i = 1; i < column.size(); ++i) {
    if (std::fabs(column[i].sortOrder - column[i - 1].sortOrder) < kCollisionGap) return true;
  }
  return false;
}

}  // namespace

std::set<std::string> Writer::validPrefixes(const std::string& projectId) const {
  return database_->read([&](SQLite::Database& db) {
    std::set<std::string> prefixes;
    const auto project = Queries::project(db, projectId);
    if (!project) return prefixes;
    prefixes.insert(Text::uppercased(project->keyPrefix));
    for (const std::string& retired : Queries::retiredPrefixes(db, projectId)) {
      prefixes.insert(Text::uppercased(retired));
    }
    return prefixes;
  });
}

std::optional<std::string> Writer::setting(const std::string& key) const {
  return database_->read([&](SQLite::Database& db) -> std::optional<std::string> {
    if (auto row = Setting::fetch(db, key)) return row->value;
    return std::nullopt;
  });
}

void Writer::setSetting(const std::string& key, const std::string& value) const {
  transact([&](SQLite::Database& db) { Setting{key, value}.upsert(db); });
}

void Writer::renormalizeColumn(const std::string& projectId, TaskStatus status, const std::string& actor) const {
  const std::string now = clock();
  const bool renumbered = transact([&](SQLite::Database& db) {
    std::vector<Task> column =
        Queries::listTasks(db, projectId, std::vector<TaskStatus>{status}, std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt, false, kColumnLimit);
    if (column.size() < 2 || !hasCollision(column)) return false;
    for (size_t j = 0; j < column.size(); ++j) {
      Task& task = column[j];
      const double position = static_cast<double>(j + 1);
      if (task.sortOrder == position) continue;
      task.sortOrder = position;
      task.updatedAt = now;
      task.updatedBy = actor;
      task.update(db);
    }
    return true;
  });
  if (renumbered) postChange();
}

Note Writer::addNote(const std::string& projectId, const std::optional<std::string>& taskId,
                     const std::string& body, const std::string& actor) const {
  const std::string now = clock();
  return transactAndPost([&](SQLite::Database& db) -> Note {
    const Project project = requireProject(db, projectId);
    std::string key;
    if (taskId) {
      const auto task = Queries::task(db, *taskId);
      if (!task) throw TarnwickError::taskNotFound(*taskId);
      key = taskKey(project, task->number);
    }
    Note note;
    note.id = Identifiers::make();
    note.projectId = project.id;
    note.taskId = taskId;
    note.body = body;
    note.createdAt = now;
    note.createdBy = actor;
    note.insert(db);
    SearchIndex::insertNew(db, SearchIndex::Kind::note, note.id, project.id, key, body);
    ActivityLog::record(db, project.id, ActivityEntity::note, note.id, ActivityAction::commented, actor,
                        taskId ? "added a note on " + key : "added a note", std::nullopt, now);
    return note;
  });
}

void Writer::addAttachment(const std::string& taskId, const std::string& fileName) const {
  const std::string now = clock();
  transactAndPost([&](SQLite::Database& db) {
    Attachment{Identifiers::make(), taskId, fileName, now}.insert(db);
  });
}

}  // namespace tarnwick
