// Creating from the quick-add panel and the new-bug sheet, and storing an
// image for a task.
#include <algorithm>

#include <QtConcurrent/QtConcurrent>

#include "core/Text.h"
#include "data/AppPaths.h"
#include "model/AppModel.h"

#include "model/Navigation.h"
#include "model/AttachmentStore.h"
#include "model/WriteFailure.h"

namespace tarnwick {

namespace {

// Creates tasks and bugs and stores pictures on worker threads, then returns to the model to
// report errors and refresh. Each operation first checks for a writer and reports a missing
// database; after that the job works on captured copies and hands back any failure as text. The
// continuations run in the model's context, since they change its state, and unwrap flattens the
// nested futures so that callers wait for the refresh as well. This key stores the project that
// quick-add used last.
const std::string lastProjectKey = "quickadd.last_project";

}  // namespace

QFuture<std::optional<std::string>> AppModel::quickCreate(const std::string& projectId, CreateKind kind,
                                                          const std::string& title) {
  // Trimming comes first, so a title of spaces only ends here with an empty result, before the
  // database check and without any report.
  const std::string trimmed = Text::trimmed(title);
  if (trimmed.empty()) return QtFuture::makeReadyFuture(std::optional<std::string>());
  if (!writer_) {
    reportNoDatabase();
    return QtFuture::makeReadyFuture(std::optional<std::string>());
  }
  using Outcome = std::pair<std::optional<std::string>, std::optional<std::string>>;  // created id, error
  // The job holds its own copies of the writer, ids and title, so it never reads the model's
  // members from the worker thread.
  auto job = [writer = writer_, projectId, kind, trimmed]() -> Outcome {
    std::optional<std::string> created;
    std::optional<std::string> error = WriteFailure::attempt([&] {
      if (kind == CreateKind::bug) {
        created = writer->reportBug(projectId, BugInput(trimmed, BugSeverity::medium), humanActorId).id;
      } else {
        TaskInput input(trimmed, {}, 2, TaskType::feature, TaskStatus::backlog);
        std::vector<Task> tasks = writer->addTasks(projectId, {input}, humanActorId);
        // An empty list from addTasks leaves the id unset, so the caller can get no id even though
        // no error was reported.
        if (!tasks.empty()) created = tasks.front().id;
      }
    });
    return {created, error};
  };
  return QtConcurrent::run(std::move(job))
      .then(this,
            [this, projectId](Outcome outcome) {
              auto [created, error] = std::move(outcome);
              if (error) reportWriteFailure(*error);
              // Remembered even when the project refused the write.
              setLastQuickAddProjectID(projectId);
              // The created id is returned only once this second write and refresh have finished,
              // so a caller that opens the new item does so after the board had its chance to
              // reload.
              return writeThenRefresh([projectId](const Writer& writer) {
                       writer.setSetting(lastProjectKey, projectId);
                     }).then([created] { return created; });
            })
      .unwrap();
}

QFuture<void> AppModel::attachImage(const QByteArray& data, const std::string& taskId) {
  if (!writer_) {
    reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  const AppPaths paths = AppPaths::resolved(platform_.application->environment());
  // The file is written before the row is added, so a row is never added for a picture that failed
  // to write. A null file name ends the job with a message naming the folder.
  auto job = [writer = writer_, folder = paths.attachmentsDirectory(), data, taskId]() -> std::optional<std::string> {
    const std::optional<std::string> fileName = AttachmentStore::write(folder, taskId, data);
    if (!fileName) return "the picture could not be written to " + folder.string();
    // On failure the file stays on disk without a row.
    return WriteFailure::attempt([&] { writer->addAttachment(taskId, *fileName); });
  };
  return QtConcurrent::run(std::move(job))
      .then(this,
            [this](std::optional<std::string> error) {
              // The refresh runs after success and failure alike.
              if (error) reportWriteFailure(*error);
              return refresh();
            })
      .unwrap();
}

QFuture<void> AppModel::createBug(const std::string& title, BugSeverity severity, const std::string& details,
                                  int64_t priority) {
  const std::string trimmed = Text::trimmed(title);
  if (!writer_) {
    reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  // A blank title or no selected project returns quietly, but a missing database has already been
  // reported above, even for a blank title.
  if (!selectedProjectID() || trimmed.empty()) return QtFuture::makeReadyFuture();
  BugInput bug(trimmed, severity);
  // Out-of-range priorities are pulled to the nearest end instead of being refused: -1 becomes 0
  // and 7 becomes 3.
  bug.priority = std::clamp<int64_t>(priority, 0, 3);
  // Empty details leave the field untouched instead of storing an empty text. Unlike the title,
  // details are not trimmed, so spaces alone count as content.
  if (!details.empty()) bug.actual = details;
  return QtConcurrent::run([writer = writer_, project = *selectedProjectID(), bug] {
           return WriteFailure::attempt([&] { writer->reportBug(project, bug, humanActorId); });
         })
      .then(this,
            [this](std::optional<std::string> error) {
              // A refused bug keeps the sheet open with everything typed.
              if (error) {
                reportWriteFailure(*error);
              } else {
                navigation_->setCreateSheet(std::nullopt);
              }
              return refresh();
            })
      .unwrap();
}

void AppModel::createBugText(const QString& title, const QString& severity, const QString& details, int priority) {
  const auto parsed = fromText<BugSeverity>(severity.toStdString());
  // The returned future is dropped, so a caller of this text form cannot wait for the write. The
  // outcome shows through the model instead: the sheet closes or the failure is reported.
  createBug(title.toStdString(), parsed.value_or(BugSeverity::medium), details.toStdString(), priority);
}

}  // namespace tarnwick
