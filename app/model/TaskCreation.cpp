#include "model/TaskCreation.h"

#include <algorithm>

#include <QtConcurrent/QtConcurrent>

#include "core/Text.h"
#include "data/AppPaths.h"
#include "data/SettingKeys.h"
#include "model/AppModel.h"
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

TaskCreation::TaskCreation(AppModel& model) : QObject(&model), model_(model) {}

void TaskCreation::setLastQuickAddProjectID(std::optional<std::string> id) {
  setAndNotify(lastQuickAddProjectID_, std::move(id), this, &TaskCreation::lastQuickAddProjectIDChanged);
}

QFuture<std::optional<std::string>> TaskCreation::quickCreate(const std::string& projectId, Kind kind,
                                                              const std::string& title) {
  const std::string trimmed = Text::trimmed(title);
  if (trimmed.empty()) return QtFuture::makeReadyFuture(std::optional<std::string>());
  if (!model_.writer()) {
    model_.notices().reportNoDatabase();
    return QtFuture::makeReadyFuture(std::optional<std::string>());
  }
  using Outcome = std::pair<std::optional<std::string>, std::optional<std::string>>;  // created id, error
  auto job = [writer = model_.writer(), projectId, kind, trimmed]() -> Outcome {
    std::optional<std::string> created;
    std::optional<std::string> error = WriteFailure::attempt([&] {
      if (kind == Kind::bug) {
        created = writer->reportBug(projectId, BugInput(trimmed, BugSeverity::medium), humanActorId).id;
      } else {
        TaskInput input(trimmed, {}, 2, TaskType::feature, TaskStatus::backlog);
        std::vector<Task> tasks = writer->addTasks(projectId, {input}, humanActorId);
        if (!tasks.empty()) created = tasks.front().id;
      }
    });
    return {created, error};
  };
  return QtConcurrent::run(&model_.backgroundPool(), std::move(job))
      .then(&model_,
            [this, projectId](Outcome outcome) {
              auto [created, error] = std::move(outcome);
              if (error) model_.notices().reportWriteFailure(*error);
              // Remembered even when the project refused the write.
              setLastQuickAddProjectID(projectId);
              return model_.actions()
                  .writeThenRefresh([projectId](const Writer& writer) { writer.setSetting(SettingKeys::quickAddLastProject, projectId); })
                  .then([created] { return created; });
            })
      .unwrap();
}

QFuture<void> TaskCreation::attachImage(const QByteArray& data, const std::string& taskId) {
  if (!model_.writer()) {
    model_.notices().reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  const AppPaths paths = AppPaths::resolved(model_.platform().application->environment());
  auto job = [writer = model_.writer(), folder = paths.attachmentsDirectory(), data,
              taskId]() -> std::optional<std::string> {
    const std::optional<std::string> fileName = AttachmentStore::write(folder, taskId, data);
    if (!fileName) return "the picture could not be written to " + folder.string();
    // On failure the file stays on disk without a row.
    return WriteFailure::attempt([&] { writer->addAttachment(taskId, *fileName); });
  };
  return QtConcurrent::run(&model_.backgroundPool(), std::move(job))
      .then(&model_,
            [this](std::optional<std::string> error) {
              if (error) model_.notices().reportWriteFailure(*error);
              return model_.boardRefresh().refresh();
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
    if (!criterion.empty()) input.criteria.push_back(criterion);
  }
  return input;
}

QFuture<void> TaskCreation::createTask(const std::string& title, int priority, TaskType type,
                                       const std::string& description, const std::vector<std::string>& criteria,
                                       TaskStatus status) {
  if (!model_.writer()) {
    model_.notices().reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  if (!model_.navigation().selectedProjectID()) return QtFuture::makeReadyFuture();
  std::optional<TaskInput> input = sheetTask(title, priority, type, description, criteria, status);
  if (!input) return QtFuture::makeReadyFuture();
  return QtConcurrent::run(&model_.backgroundPool(),
                           [writer = model_.writer(), projectId = *model_.navigation().selectedProjectID(),
                            item = std::move(*input)] {
                             return WriteFailure::attempt([&] { writer->addTasks(projectId, {item}, humanActorId); });
                           })
      .then(&model_, [this](std::optional<std::string> error) {
        // A refused task keeps the sheet open with everything typed; the
        // notice tells why.
        if (error) {
          model_.notices().reportWriteFailure(*error);
        } else {
          model_.navigation().setCreateSheet(std::nullopt);
        }
        model_.boardRefresh().refresh();
      });
}

QFuture<void> TaskCreation::createBug(const std::string& title, BugSeverity severity, const std::string& details,
                                      int64_t priority) {
  const std::string trimmed = Text::trimmed(title);
  if (!model_.writer()) {
    model_.notices().reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  if (!model_.navigation().selectedProjectID() || trimmed.empty()) return QtFuture::makeReadyFuture();
  BugInput bug(trimmed, severity);
  bug.priority = std::clamp<int64_t>(priority, 0, 3);
  if (!details.empty()) bug.actual = details;
  return QtConcurrent::run(&model_.backgroundPool(),
                           [writer = model_.writer(), project = *model_.navigation().selectedProjectID(), bug] {
                             return WriteFailure::attempt([&] { writer->reportBug(project, bug, humanActorId); });
                           })
      .then(&model_,
            [this](std::optional<std::string> error) {
              // A refused bug keeps the sheet open with everything typed.
              if (error) {
                model_.notices().reportWriteFailure(*error);
              } else {
                model_.navigation().setCreateSheet(std::nullopt);
              }
              return model_.boardRefresh().refresh();
            })
      .unwrap();
}

}  // namespace tarnwick
