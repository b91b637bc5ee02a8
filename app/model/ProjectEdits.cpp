#include "model/ProjectEdits.h"

#include <filesystem>

#include <QPointer>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrent>

#include "core/Text.h"
#include "model/AppModel.h"
#include "model/HumanActor.h"
#include "model/WriteFailure.h"
#include "core/Writer.h"
#include "model/platform/Platform.h"
#include "loading/LoadedBoard.h"
#include "model/TaskActions.h"
#include "model/NewProjectOutcome.h"
#include "model/Notices.h"
#include "model/GitSchedule.h"
#include "model/BoardTab.h"
#include "model/StoreIfChanged.h"
#include "model/BoardRefresh.h"
#include "model/Navigation.h"
#include "model/OverviewMetrics.h"

namespace tarnwick {

namespace {

// The folder's last path component, also for a path given with a trailing
// separator.
std::string folderName(const std::filesystem::path& folder) {
  std::filesystem::path path = folder;
  if (!path.has_filename() && path.has_parent_path()) path = path.parent_path();
  return path.filename().string();
}

}  // namespace

ProjectEdits::ProjectEdits(AppModel& model) : QObject(&model), model_(model) {}

ProjectEdits::~ProjectEdits() = default;

void ProjectEdits::newProject() {
  if (model_.captureConfig()) return;
  if (!model_.writer()) {
    model_.notices().reportNoDatabase();
    return;
  }
  FileChooser* chooser = model_.platform().fileChooser;
  if (!chooser) return;
  chooser->chooseFolder(QStringLiteral("Choose the repo this project tracks."),
                        [self = QPointer(this)](std::optional<std::filesystem::path> folder) {
                          if (self && folder) self->create(folderName(*folder), folder->string());
                        });
}

QFuture<NewProjectOutcome> ProjectEdits::create(const std::string& name, const std::optional<std::string>& repoPath) {
  const std::string trimmed = Text::trimmed(name);
  if (!model_.writer()) {
    model_.notices().reportNoDatabase();
    return QtFuture::makeReadyFuture(NewProjectOutcome::failed());
  }
  if (trimmed.empty()) return QtFuture::makeReadyFuture(NewProjectOutcome::failed());
  using Attempt = std::pair<std::optional<CreateProjectResult>, std::optional<std::string>>;  // result, error
  auto job = [writer = model_.writer(), trimmed, repoPath]() -> Attempt {
    std::optional<CreateProjectResult> created;
    std::optional<std::string> error = WriteFailure::attempt(
        [&] { created = writer->createProject(trimmed, repoPath, std::nullopt, humanActorId); });
    return {std::move(created), std::move(error)};
  };
  return QtConcurrent::run(&model_.backgroundPool(), std::move(job))
      .then(this,
            [this](Attempt attempt) -> QFuture<NewProjectOutcome> {
              auto& [result, error] = attempt;
              if (error) model_.notices().reportWriteFailure(*error);
              if (!result) return QtFuture::makeReadyFuture(NewProjectOutcome::failed());
              model_.actions().clearUndo();
              model_.navigation().setSelectedProjectID(result->project.id);
              return model_.boardRefresh()
                  .refresh()
                  .then(this,
                        [this] {
                          if (model_.navigation().currentTab() == BoardTab::overview) return model_.overview().load();
                          return QtFuture::makeReadyFuture();
                        })
                  .unwrap()
                  .then(this, [this, result = *result] {
                    model_.git().begin();
                    if (result.created) return NewProjectOutcome::created(result.project.id);
                    model_.notices().show(result.project.name + " already uses that folder, so it\u2019s open now.");
                    return NewProjectOutcome::alreadyLinked(result.project.id);
                  });
            })
      .unwrap();
}

QFuture<void> ProjectEdits::rename(const std::string& projectId, const std::string& name) {
  const QString project = QString::fromStdString(projectId);
  const std::string trimmed = Text::trimmed(name);
  if (trimmed.empty()) {
    emit renameResult(project, QString());
    return QtFuture::makeReadyFuture();
  }
  if (!model_.writer()) {
    model_.notices().reportNoDatabase();
    emit renameResult(project, QString::fromStdString(WriteFailure::noDatabase(model_.notices().databaseProblem())));
    return QtFuture::makeReadyFuture();
  }
  return QtConcurrent::run(&model_.backgroundPool(), [writer = model_.writer(), projectId, trimmed] {
           return WriteFailure::attempt([&] { writer->renameProject(projectId, trimmed, humanActorId); });
         })
      .then(this,
            [this, project](std::optional<std::string> error) {
              if (error) model_.notices().reportWriteFailure(*error);
              emit renameResult(project, QString::fromStdString(error.value_or("")));
              return model_.boardRefresh().refresh();
            })
      .unwrap();
}

QFuture<void> ProjectEdits::remove(const std::string& projectId) {
  if (!model_.writer()) {
    model_.notices().reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  std::optional<std::string> name;
  if (const auto& loaded = model_.boardRefresh().loaded()) {
    for (const ProjectRowVM& row : loaded->allProjectRows) {
      if (row.id == projectId) {
        name = row.name;
        break;
      }
    }
  }
  return QtConcurrent::run(&model_.backgroundPool(),
                           [writer = model_.writer(), projectId] {
                             return WriteFailure::attempt([&] { writer->softDeleteProject(projectId, humanActorId); });
                           })
      .then(this,
            [this, projectId](std::optional<std::string> error) {
              if (error) {
                // The project stays, shown as it was.
                model_.notices().reportWriteFailure(*error);
                return model_.boardRefresh().refresh().then([] { return false; });
              }
              if (model_.navigation().selectedProjectID() == projectId) {
                model_.actions().clearUndo();
                model_.navigation().setSelectedProjectID(std::nullopt);
              }
              return model_.boardRefresh().refresh().then([] { return true; });
            })
      .unwrap()
      .then(this, [this, name](bool removed) {
        if (removed && name) model_.notices().show("Removed " + *name + " from Tarnwick. Its files are still on disk.");
      });
}

void ProjectEdits::copyCurrentPath() {
  const auto& loaded = model_.boardRefresh().loaded();
  if (!loaded) return;
  const std::optional<std::string>& path = loaded->project.repoPath;
  Pasteboard* pasteboard = model_.platform().pasteboard;
  if (!path || path->empty() || !pasteboard) return;
  pasteboard->setPlainText(QString::fromStdString(*path));
}

// ---- The project settings sheet ----------------------------------------------------

namespace {

// Runs one edit of the selected project: nothing without a selection; with
// no writer only a refresh; otherwise the write, then a refresh on success or
// the error's text without one.
template <class Write>
QFuture<std::optional<std::string>> editSelectedProject(AppModel& model, QObject* context, Write write) {
  using Result = std::optional<std::string>;
  const std::optional<std::string>& project = model.navigation().selectedProjectID();
  if (!project) return QtFuture::makeReadyFuture(Result());
  if (!model.writer()) return model.boardRefresh().refresh().then([] { return Result(); });
  auto job = [writer = model.writer(), project = *project, write]() -> Result {
    try {
      write(*writer, project);
      return std::nullopt;
    } catch (const std::exception& error) {
      return std::string(error.what());
    }
  };
  return QtConcurrent::run(&model.backgroundPool(), std::move(job))
      .then(context,
            [&model](Result error) -> QFuture<Result> {
              if (error) return QtFuture::makeReadyFuture(error);
              return model.boardRefresh().refresh().then([] { return Result(); });
            })
      .unwrap();
}

}  // namespace

QFuture<std::optional<std::string>> ProjectEdits::changeCurrentPrefix(const std::string& prefix) {
  return editSelectedProject(model_, this, [prefix](const Writer& writer, const std::string& project) {
    writer.renameProjectPrefix(project, prefix, humanActorId);
  });
}

QFuture<std::optional<std::string>> ProjectEdits::changeCurrentRepoPath(const std::optional<std::string>& path) {
  return editSelectedProject(model_, this, [path](const Writer& writer, const std::string& project) {
    writer.setProjectRepoPath(project, path, humanActorId);
  });
}

void ProjectEdits::submitPrefix(const QString& prefix) {
  changeCurrentPrefix(prefix.toStdString()).then(this, [this](std::optional<std::string> error) {
    if (error) model_.notices().reportWriteFailure(*error);
    emit settingsResult(QString::fromStdString(error.value_or("")));
  });
}

void ProjectEdits::submitFolder(const QString& path) {
  std::optional<std::string> folder;
  if (!path.isEmpty()) folder = path.toStdString();
  changeCurrentRepoPath(folder).then(this, [this](std::optional<std::string> error) {
    if (error) model_.notices().reportWriteFailure(*error);
    emit settingsResult(QString::fromStdString(error.value_or("")));
  });
}

namespace {

// Archive and delete: the write, then the sheet closes and the refresh picks
// the project to show; a refused write keeps the sheet and the project, and
// the notice tells why.
QFuture<void> retireSelectedProject(AppModel& model, ProjectEdits* edits,
                                    void (Writer::*write)(const std::string&, const std::string&) const) {
  const std::optional<std::string> project = model.navigation().selectedProjectID();
  if (!project) return QtFuture::makeReadyFuture();
  if (!model.writer()) {
    model.notices().reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  return QtConcurrent::run(&model.backgroundPool(), [writer = model.writer(), project = *project, write] {
           return WriteFailure::attempt([&] { ((*writer).*write)(project, humanActorId); });
         })
      .then(edits,
            [&model, edits](std::optional<std::string> error) {
              if (error) {
                model.notices().reportWriteFailure(*error);
                return model.boardRefresh().refresh();
              }
              edits->setSettingsOpen(false);
              model.navigation().setSelectedProjectID(std::nullopt);
              return model.boardRefresh().refresh();
            })
      .unwrap();
}

}  // namespace

QFuture<void> ProjectEdits::archiveCurrent() { return retireSelectedProject(model_, this, &Writer::archiveProject); }

QFuture<void> ProjectEdits::deleteCurrent() {
  return retireSelectedProject(model_, this, &Writer::softDeleteProject);
}

void ProjectEdits::setSettingsOpen(bool open) {
  setAndNotify(settingsOpen_, open, this, &ProjectEdits::settingsOpenChanged);
}

}  // namespace tarnwick
