/*
 * Keeps the trash sheet's two lists in step with the database and carries out the restores and
 * purges asked for there. Database work runs on the context's thread pool, and its results come
 * back through continuations bound to the Trash object, so they reach members, models and signals
 * on that object's thread. A restore or purge of one item takes one path: write, report a failure,
 * reload the lists, then refresh the board. The purge of expired tasks is separate: it raises no
 * notice and afterwards only bumps the usage generation.
 */
#include "model/Trash.h"

#include <QtConcurrent/QtConcurrent>

#include "data/Queries.h"
#include "data/SettingKeys.h"
#include "loading/RelativeTime.h"
#include "model/HumanActor.h"
#include "model/WriteFailure.h"
#include "model/bridge/KeyedListModel.h"
#include "model/bridge/ListRows.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "model/platform/Platform.h"
#include "model/BoardRefresh.h"
#include "model/Notices.h"
#include "model/StoreIfChanged.h"
#include "model/Navigation.h"

namespace tarnwick {

namespace {

constexpr int64_t retentionDays = 30;

// Carries both lists from the pool thread to the continuation as one value, so they come from the
// same read and are replaced together.
struct TrashLists {
  std::vector<TrashRowVM> tasks;
  std::vector<TrashProjectRowVM> projects;
};

TrashLists readTrash(SQLite::Database& db, const std::optional<std::string>& selected, const RelativeTime& time) {
  TrashLists rows;
  // A row without a deletion time gets an empty text.
  auto deletedText = [&time](const std::optional<std::string>& at) { return at ? time.mediumText(*at) : ""; };
  if (selected) {
    const std::optional<Project> project = Queries::project(db, *selected);
    for (const Task& task : Queries::deletedTasks(db, *selected)) {
      // With the prefix "AB" and number 12 the key is "AB-12"; when the selected project is not
      // found, the task's id stands in.
      const std::string key = project ? project->keyPrefix + "-" + std::to_string(task.number) : task.id;
      rows.tasks.push_back({task.id, key, task.title, deletedText(task.deletedAt)});
    }
  }
  for (const Project& project : Queries::deletedProjects(db)) {
    rows.projects.push_back({project.id, project.name, project.keyPrefix, deletedText(project.deletedAt)});
  }
  return rows;
}

}  // namespace

// Both list models are children of this object and are deleted with it. The context and the
// siblings are held by reference, so they must outlive it.
Trash::Trash(const ModelContext& context, const Navigation& navigation, BoardRefresh& boardRefresh, Notices& notices,
             QObject* parent)
    : QObject(parent),
      context_(context),
      navigation_(navigation),
      boardRefresh_(boardRefresh),
      notices_(notices),
      tasksModel_(new KeyedListModel(ListRows::trashTaskRoles(), this)),
      projectsModel_(new KeyedListModel(ListRows::trashProjectRoles(), this)) {}

Trash::~Trash() = default;

void Trash::open() {
  setOpen(true);
  load();
}

QFuture<void> Trash::load() {
  const auto& database = context_.database;
  if (!database) {
    setTasks({});
    setProjects({});
    return QtFuture::makeReadyFuture();
  }
  // The time, the calendar and the selection are taken on the calling thread and copied into the
  // job, which therefore touches no member while it runs on the pool.
  const RelativeTime time{context_.now(), UserCalendar::current()};
  return QtConcurrent::run(
             &context_.pool,
             [database, selected = navigation_.selectedProjectID(), time]() -> std::optional<TrashLists> {
               try {
                 return database->read([&](SQLite::Database& db) { return readTrash(db, selected, time); });
               } catch (const std::exception&) {
                 // An exception leaving the job would make the future fail and skip the
                 // continuation below; an empty optional lets it run and clear the lists.
                 return std::nullopt;
               }
             })
      .then(this, [this](std::optional<TrashLists> rows) {
        if (!rows) rows.emplace();
        setTasks(std::move(rows->tasks));
        setProjects(std::move(rows->projects));
      });
}

QFuture<void> Trash::purgeExpired() {
  const auto& writer = context_.writer;
  if (context_.platform.application->underTestRunner() || !writer) return QtFuture::makeReadyFuture();
  return QtConcurrent::run(&context_.pool, [writer] {
           try {
             // This write does not go through WriteFailure::attempt, so waitForWrites does not
             // count it and its error text is dropped. As the exception ends here, the
             // continuation runs after a failed purge too.
             writer->purgeExpiredTrash(retentionDays);
           } catch (const std::exception&) {
           }
         })
      // A purge drops the tasks' usage rows' links: the figures change.
      .then(this, [this] { boardRefresh_.bumpUsageGeneration(); });
}

QFuture<std::optional<std::string>> Trash::restoreProject(const std::string& projectId) {
  using Result = std::optional<std::string>;
  // The notice is raised here, on the caller's thread. The job then returns two empty values, and
  // the lists and the board are still read again.
  if (!context_.writer) notices_.reportNoDatabase();
  // The sheet's line for a restore that only half worked, and the error of
  // one that failed.
  auto job = [writer = context_.writer, projectId]() -> std::pair<Result, Result> {
    if (!writer) return {};
    // Set as the last step inside attempt, so a throw from either writer call leaves it empty: the
    // outcome holds a line or an error, not both.
    Result line;
    Result error = WriteFailure::attempt([&] {
      // Read before the restore, which gives the parked folder back.
      const std::optional<std::string> parked = writer->setting(SettingKeys::parkedFolder(projectId));
      const bool folderBack = writer->restoreProject(projectId, humanActorId);
      // A project that had no parked folder comes back without a message, since there was no
      // folder to lose.
      if (parked && !parked->empty() && !folderBack) {
        line = "Restored, but its folder is now linked to another project \u2014 re-point it in Project settings.";
      }
    });
    return {line, error};
  };
  return QtConcurrent::run(&context_.pool, std::move(job))
      .then(this,
            [this](std::pair<Result, Result> outcome) {
              if (outcome.second) notices_.reportWriteFailure(*outcome.second);
              // Each unwrap flattens a future held in a future, so the returned one finishes, with
              // the text, only after the reload and the board refresh are done.
              return load()
                  .then(this, [this] { return boardRefresh_.refresh(); })
                  .unwrap()
                  .then([text = outcome.first] { return text; });
            })
      .unwrap();
}

void Trash::restoreProjectAndTell(const std::string& projectId) {
  restoreProject(projectId).then(this, [this](std::optional<std::string> text) {
    emit projectRestored(QString::fromStdString(text.value_or("")));
  });
}

// The write is a callback so that restore and purge share one chain. It runs on a pool thread
// after the caller has returned, so it must own what it uses: both callers capture the task id by
// value.
QFuture<void> Trash::changeTask(std::function<void(const Writer&)> write, bool purged) {
  if (!context_.writer) notices_.reportNoDatabase();
  auto job = [writer = context_.writer, write = std::move(write)]() -> std::optional<std::string> {
    if (!writer) return std::nullopt;
    return WriteFailure::attempt([&] { write(*writer); });
  };
  return QtConcurrent::run(&context_.pool, std::move(job))
      .then(this,
            [this, purged](std::optional<std::string> error) {
              if (error) notices_.reportWriteFailure(*error);
              // A purge drops the task's usage rows' links: the figures change.
              if (purged && !error) boardRefresh_.bumpUsageGeneration();
              return load();
            })
      .unwrap()
      .then(this, [this] { return boardRefresh_.refresh(); })
      .unwrap();
}

QFuture<void> Trash::restoreTask(const std::string& taskId) {
  return changeTask([taskId](const Writer& writer) { writer.restoreTask(taskId, humanActorId); }, false);
}

QFuture<void> Trash::purgeTask(const std::string& taskId) {
  return changeTask([taskId](const Writer& writer) { writer.purgeTask(taskId); }, true);
}

void Trash::setOpen(bool open) {
  setAndNotify(open_, open, this, &Trash::openChanged);
}

void Trash::setTasks(std::vector<TrashRowVM> rows) {
  tasks_ = std::move(rows);
  // The signal goes out before the model's rows are applied, so a directly connected slot sees the
  // new tasks() while tasksModel() still holds the previous rows. setProjects keeps the same
  // order.
  emit tasksChanged();
  applyRows(*tasksModel_, tasks_, ListRows::trashTaskRow);
}

void Trash::setProjects(std::vector<TrashProjectRowVM> rows) {
  projects_ = std::move(rows);
  emit projectsChanged();
  applyRows(*projectsModel_, projects_, ListRows::trashProjectRow);
}

}  // namespace tarnwick
