// The trash: opening and loading the sheet, its restores and purges, and the
// 30-day purge on activation.
#include <QtConcurrent/QtConcurrent>

#include "data/Queries.h"
#include "loading/RelativeTime.h"
#include "model/AppModel.h"
#include "model/WriteFailure.h"

namespace tarnwick {

namespace {

constexpr int64_t retentionDays = 30;

struct TrashRows {
  std::vector<TrashRowVM> tasks;
  std::vector<TrashProjectRowVM> projects;
};

// Works only on its arguments, since it runs on a pool thread inside the database read. Tasks come
// from the selected project alone and are left out when none is selected, while deleted projects
// are listed whatever the selection.
TrashRows readTrash(SQLite::Database& db, const std::optional<std::string>& selected, const RelativeTime& time) {
  TrashRows rows;
  auto deletedText = [&time](const std::optional<std::string>& at) { return at ? time.mediumText(*at) : ""; };
  if (selected) {
    const std::optional<Project> project = Queries::project(db, *selected);
    for (const Task& task : Queries::deletedTasks(db, *selected)) {
      // With prefix "AB" and number 12 the key reads "AB-12"; if the project's own row is not
      // found, the task id stands in.
      const std::string key = project ? project->keyPrefix + "-" + std::to_string(task.number) : task.id;
      rows.tasks.push_back({task.id, key, task.title, deletedText(task.deletedAt)});
    }
  }
  for (const Project& project : Queries::deletedProjects(db)) {
    rows.projects.push_back({project.id, project.name, project.keyPrefix, deletedText(project.deletedAt)});
  }
  return rows;
}

std::string parkedFolderKey(const std::string& projectId) { return "project.deleted_repo_path." + projectId; }

}  // namespace

// The sheet is marked open before the read has finished, so its rows arrive a moment later.
void AppModel::openTrash() {
  setTrashOpen(true);
  loadTrash();
}

// Reads on a pool thread and fills both lists back on this object's thread. The future finishes
// only after the lists are set, which lets callers chain a board refresh behind it.
QFuture<void> AppModel::loadTrash() {
  if (!database_) {
    setTrashTasks({});
    setTrashProjects({});
    return QtFuture::makeReadyFuture();
  }
  // The clock, calendar and selection are taken here and captured by value, so the worker never
  // touches the model and all rows are worded against the same moment.
  const RelativeTime time{now(), UserCalendar::current()};
  return QtConcurrent::run([database = database_, selected = selectedProjectID(), time]() -> std::optional<TrashRows> {
           try {
             return database->read([&](SQLite::Database& db) { return readTrash(db, selected, time); });
           } catch (const std::exception&) {
             // Turned into an empty result because an exception leaving the job would skip the
             // continuation, and the lists would keep their old rows.
             return std::nullopt;
           }
         })
      .then(this, [this](std::optional<TrashRows> rows) {
        // A failed read empties both lists, just as having no database does.
        if (!rows) rows.emplace();
        setTrashTasks(std::move(rows->tasks));
        setTrashProjects(std::move(rows->projects));
      });
}

QFuture<void> AppModel::purgeExpiredTrash() {
  if (underTestRunner() || !writer_) return QtFuture::makeReadyFuture();
  // The job holds its own shared pointer to the writer, not the model, so it can finish even if
  // the model goes away first.
  return QtConcurrent::run([writer = writer_] {
           try {
             writer->purgeExpiredTrash(retentionDays);
           } catch (const std::exception&) {
           }
         })
      // A purge drops the tasks' usage rows' links: the figures change.
      .then(this, [this] { bumpUsageGeneration(); });
}

// The returned text is set only for a restore that worked without its folder. A failed write goes
// to reportWriteFailure instead, and the result is then empty.
QFuture<std::optional<std::string>> AppModel::restoreProject(const std::string& projectId) {
  using Result = std::optional<std::string>;
  if (!writer_) reportNoDatabase();
  // The sheet's line for a restore that only half worked, and the error of
  // one that failed.
  auto job = [writer = writer_, projectId]() -> std::pair<Result, Result> {
    if (!writer) return {};
    Result line;
    Result error = WriteFailure::attempt([&] {
      // Read before the restore, which gives the parked folder back.
      const std::optional<std::string> parked = writer->setting(parkedFolderKey(projectId));
      const bool folderBack = writer->restoreProject(projectId, humanActorId);
      // A parked path of "/src/app" with folderBack false gives the line. A missing or empty
      // parked path gives none, because there was no folder to hand back.
      if (parked && !parked->empty() && !folderBack) {
        line = "Restored, but its folder is now linked to another project \u2014 re-point it in Project settings.";
      }
    });
    // The line is assigned only after the restore has returned, so at most one of the two is set.
    return {line, error};
  };
  return QtConcurrent::run(std::move(job))
      .then(this,
            [this](std::pair<Result, Result> outcome) {
              if (outcome.second) reportWriteFailure(*outcome.second);
              // The trash and the board are read again after a failure too, and the text is handed
              // on only once both reads are done.
              return loadTrash()
                  .then(this, [this] { return refresh(); })
                  .unwrap()
                  .then([text = outcome.first] { return text; });
            })
      .unwrap();
}

// Restore and purge of one trashed task: the write, then the trash list and
// the board read again.
QFuture<void> AppModel::changeTrashedTask(std::function<void(const Writer&)> write, bool purged) {
  // Without a writer the notice is raised, the job does nothing, and the lists are still read
  // again.
  if (!writer_) reportNoDatabase();
  auto job = [writer = writer_, write = std::move(write)]() -> std::optional<std::string> {
    if (!writer) return std::nullopt;
    return WriteFailure::attempt([&] { write(*writer); });
  };
  return QtConcurrent::run(std::move(job))
      .then(this,
            [this, purged](std::optional<std::string> error) {
              if (error) reportWriteFailure(*error);
              // A purge drops the task's usage rows' links: the figures change.
              if (purged && !error) bumpUsageGeneration();
              // Follows a failed write as well, so the sheet shows what is actually stored.
              return loadTrash();
            })
      .unwrap()
      .then(this, [this] { return refresh(); })
      .unwrap();
}

QFuture<void> AppModel::restoreTrashedTask(const std::string& taskId) {
  return changeTrashedTask([taskId](const Writer& writer) { writer.restoreTask(taskId, humanActorId); }, false);
}

QFuture<void> AppModel::purgeTrashedTask(const std::string& taskId) {
  return changeTrashedTask([taskId](const Writer& writer) { writer.purgeTask(taskId); }, true);
}

void AppModel::restoreTrashTask(const QString& taskId) { restoreTrashedTask(taskId.toStdString()); }

void AppModel::purgeTrashTask(const QString& taskId) { purgeTrashedTask(taskId.toStdString()); }

// The signal carries an empty text both for a full restore and for a failed one, whose error has
// been reported by then.
void AppModel::restoreTrashProject(const QString& projectId) {
  restoreProject(projectId.toStdString()).then(this, [this](std::optional<std::string> text) {
    emit projectRestored(QString::fromStdString(text.value_or("")));
  });
}

}  // namespace tarnwick
