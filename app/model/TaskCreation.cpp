/*
 * Creates tasks and bugs and stores pictures for them. The writing methods check their input on
 * the caller's thread, copy what they need into one job for the context's thread pool, and come
 * back to this object's thread to report an error and refresh the board. A job hands its error
 * back as optional text, where nothing means success. The sheet methods close the create sheet in
 * Navigation only on success, while quickCreate goes on to a second write through TaskActions,
 * whose refresh serves both. None of them registers an undo step.
 */
#include "model/TaskCreation.h"

#include <algorithm>

#include <QtConcurrent/QtConcurrent>

#include "core/Text.h"
#include "data/AppPaths.h"
#include "data/SettingKeys.h"
#include "model/HumanActor.h"
#include "model/Navigation.h"
#include "model/AttachmentStore.h"
#include "model/TaskActions.h"
#include "model/WriteFailure.h"
#include "core/Writer.h"
#include "model/platform/Platform.h"
#include "model/Notices.h"
#include "data/Enums.h"
#include "model/StoreIfChanged.h"
#include "model/BoardRefresh.h"

namespace tarnwick {

TaskCreation::TaskCreation(const ModelContext& context, Navigation& navigation, BoardRefresh& boardRefresh,
                           Notices& notices, TaskActions& actions, QObject* parent)
    : QObject(parent),
      context_(context),
      navigation_(navigation),
      boardRefresh_(boardRefresh),
      notices_(notices),
      actions_(actions) {}

void TaskCreation::setLastQuickAddProjectID(std::optional<std::string> id) {
  setAndNotify(lastQuickAddProjectID_, std::move(id), this, &TaskCreation::lastQuickAddProjectIDChanged);
}

QFuture<std::optional<std::string>> TaskCreation::quickCreate(const std::string& projectId, Kind kind,
                                                              const std::string& title) {
  const std::string trimmed = Text::trimmed(title);
  // A title of white space only trims to an empty one and ends here quietly, before the database
  // is asked about.
  if (trimmed.empty()) return QtFuture::makeReadyFuture(std::optional<std::string>());
  if (!context_.writer) {
    notices_.reportNoDatabase();
    return QtFuture::makeReadyFuture(std::optional<std::string>());
  }
  using Outcome = std::pair<std::optional<std::string>, std::optional<std::string>>;  // created id, error
  auto job = [writer = context_.writer, projectId, kind, trimmed]() -> Outcome {
    std::optional<std::string> created;
    std::optional<std::string> error = WriteFailure::attempt([&] {
      if (kind == Kind::bug) {
        created = writer->reportBug(projectId, BugInput(trimmed, BugSeverity::medium), humanActorId).id;
      } else {
        // The arguments are title, empty description, priority 2, type and status; 2 is also the
        // default priority of createBug.
        TaskInput input(trimmed, {}, 2, TaskType::feature, TaskStatus::backlog);
        std::vector<Task> tasks = writer->addTasks(projectId, {input}, humanActorId);
        // An empty answer leaves the id unset without counting as an error.
        if (!tasks.empty()) created = tasks.front().id;
      }
    });
    return {created, error};
  };
  return QtConcurrent::run(&context_.pool, std::move(job))
      .then(this,
            [this, projectId](Outcome outcome) {
              auto [created, error] = std::move(outcome);
              if (error) notices_.reportWriteFailure(*error);
              // Remembered even when the project refused the write.
              setLastQuickAddProjectID(projectId);
              // Saves the project as a setting once the creation has ended. The refresh after this
              // write also brings in the new task or bug, so none is started before it. The id is
              // handed on only when that is finished, and is empty when the creation failed.
              return actions_
                  .writeThenRefresh([projectId](const Writer& writer) { writer.setSetting(SettingKeys::quickAddLastProject, projectId); })
                  .then([created] { return created; });
            })
      .unwrap();
}

QFuture<void> TaskCreation::attachImage(const QByteArray& data, const std::string& taskId) {
  if (!context_.writer) {
    notices_.reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  // The folder is worked out here, so the job receives a plain path and does not use the platform
  // from the pool.
  const AppPaths paths = AppPaths::resolved(context_.platform.application->environment());
  auto job = [writer = context_.writer, folder = paths.attachmentsDirectory(), data,
              taskId]() -> std::optional<std::string> {
    // The file is written before its row, so a row never names a picture that could not be stored.
    // A failed file write gives its own message, which is reported like a database error.
    const std::optional<std::string> fileName = AttachmentStore::write(folder, taskId, data);
    if (!fileName) return "the picture could not be written to " + folder.string();
    // On failure the file stays on disk without a row.
    return WriteFailure::attempt([&] { writer->addAttachment(taskId, *fileName); });
  };
  return QtConcurrent::run(&context_.pool, std::move(job))
      .then(this,
            [this](std::optional<std::string> error) {
              if (error) notices_.reportWriteFailure(*error);
              return boardRefresh_.refresh();
            })
      .unwrap();
}

std::optional<TaskInput> TaskCreation::sheetTask(const std::string& title, int priority, TaskType type,
                                                 const std::string& description,
                                                 const std::vector<std::string>& criteria, TaskStatus status) {
  std::string trimmedTitle = Text::trimmed(title);
  if (trimmedTitle.empty()) return std::nullopt;
  TaskInput input(std::move(trimmedTitle), description, priority, type, status);
  for (const std::string& criterion : criteria) {
    // Criteria "a", "" and "b" become "a" and "b", in the same order.
    if (!criterion.empty()) input.criteria.push_back(criterion);
  }
  return input;
}

QFuture<void> TaskCreation::createTask(const std::string& title, int priority, TaskType type,
                                       const std::string& description, const std::vector<std::string>& criteria,
                                       TaskStatus status) {
  if (!context_.writer) {
    notices_.reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  // Has to come before the job is built, which dereferences the selected project.
  if (!navigation_.selectedProjectID()) return QtFuture::makeReadyFuture();
  std::optional<TaskInput> input = sheetTask(title, priority, type, description, criteria, status);
  if (!input) return QtFuture::makeReadyFuture();
  // The project id is copied now, so selecting another project during the write does not redirect
  // the task.
  return QtConcurrent::run(&context_.pool,
                           [writer = context_.writer, projectId = *navigation_.selectedProjectID(),
                            item = std::move(*input)] {
                             return WriteFailure::attempt([&] { writer->addTasks(projectId, {item}, humanActorId); });
                           })
      .then(this, [this](std::optional<std::string> error) {
        // A refused task keeps the sheet open with everything typed; the
        // notice tells why.
        if (error) {
          notices_.reportWriteFailure(*error);
        } else {
          navigation_.setCreateSheet(std::nullopt);
        }
        boardRefresh_.refresh();
      });
}

QFuture<void> TaskCreation::createBug(const std::string& title, BugSeverity severity, const std::string& details,
                                      int64_t priority) {
  const std::string trimmed = Text::trimmed(title);
  // Checked before the title, so a missing database is reported even when the title is empty.
  if (!context_.writer) {
    notices_.reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  if (!navigation_.selectedProjectID() || trimmed.empty()) return QtFuture::makeReadyFuture();
  BugInput bug(trimmed, severity);
  // A priority of 7 becomes 3 and -1 becomes 0.
  bug.priority = std::clamp<int64_t>(priority, 0, 3);
  // The sheet's details become the bug's `actual` text; empty details leave that field as BugInput
  // made it.
  if (!details.empty()) bug.actual = details;
  return QtConcurrent::run(&context_.pool,
                           [writer = context_.writer, project = *navigation_.selectedProjectID(), bug] {
                             return WriteFailure::attempt([&] { writer->reportBug(project, bug, humanActorId); });
                           })
      .then(this,
            [this](std::optional<std::string> error) {
              // A refused bug keeps the sheet open with everything typed.
              if (error) {
                notices_.reportWriteFailure(*error);
              } else {
                navigation_.setCreateSheet(std::nullopt);
              }
              // Returned and unwrapped, so unlike createTask the future ends only after the
              // refresh.
              return boardRefresh_.refresh();
            })
      .unwrap();
}

}  // namespace tarnwick
