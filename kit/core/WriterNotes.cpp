// Writer: notes on a project or one of its tasks.

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Writer.h"
#include "data/ActivityLog.h"
#include "data/Identifiers.h"
#include "data/Queries.h"
#include "data/QueriesLookup.h"
#include "data/SearchIndex.h"

namespace tarnwick {

Note Writer::addNote(const std::string& projectId, const std::optional<std::string>& taskId,
                     const std::string& body, const std::string& actor) const {
  const std::string now = clock();
  return transactAndPost([&](SQLite::Database& db) -> Note {
    const Project project = requireProject(db, projectId);
    std::string key;
    // Without a task the key stays empty, and the note is filed under the project alone.
    if (taskId) {
      const auto task = Queries::task(db, *taskId);
      // Thrown before the first insert, so an unknown task id leaves no note, search row or
      // activity row behind.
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
    // The task's key goes where a task's search row has its title, so the note is indexed under
    // that key together with its body; a project note has an empty title there.
    SearchIndex::insertNew(db, SearchIndex::Kind::note, note.id, project.id, key, body);
    ActivityLog::record(db, project.id, ActivityEntity::note, note.id, ActivityAction::commented, actor,
                        taskId ? "added a note on " + key : "added a note", std::nullopt, now);
    return note;
  });
}

}  // namespace tarnwick
