// Whole-project actions: creating from a folder or a name, renaming,
// removing, copying the folder path, and the project settings sheet's edits.
#include <QtConcurrent/QtConcurrent>

#include "core/Text.h"
#include "model/AppModel.h"
#include "model/WriteFailure.h"

namespace tarnwick {

namespace {


// The folder's last path component, also for a path given with a trailing
// separator.
std::string folderName(const std::filesystem::path& folder) {
  std::filesystem::path path = folder;
  // A path such as /work/shop/ has no filename, so its parent /work/shop is used and the result is
  // "shop". For the root folder the result stays empty, and createProject then refuses it.
  if (!path.has_filename() && path.has_parent_path()) path = path.parent_path();
  return path.filename().string();
}

}  // namespace

void AppModel::newProject() {
  if (captureConfig_) return;
  // The writer is checked before the dialog, so nobody picks a folder that could not be saved.
  if (!writer_) {
    reportNoDatabase();
    return;
  }
  if (!platform_.fileChooser) return;
  const std::optional<std::filesystem::path> folder =
      platform_.fileChooser->chooseFolder(QStringLiteral("Choose the repo this project tracks."));
  if (!folder) return;
  // The returned future is dropped on purpose of nothing waiting for it; the continuations inside
  // createProject still run and report the outcome.
  createProject(folderName(*folder), folder->string());
}

QFuture<AppModel::NewProjectOutcome> AppModel::createProject(const std::string& name,
                                                             const std::optional<std::string>& repoPath) {
  const std::string trimmed = Text::trimmed(name);
  if (!writer_) {
    reportNoDatabase();
    return QtFuture::makeReadyFuture(NewProjectOutcome::failed());
  }
  // A name of blanks only, such as "   ", is trimmed to nothing and fails without a notice or a
  // write.
  if (trimmed.empty()) return QtFuture::makeReadyFuture(NewProjectOutcome::failed());
  using Attempt = std::pair<std::optional<CreateProjectResult>, std::optional<std::string>>;  // result, error
  // The job runs on a worker thread, so it takes copies of what it needs and does not touch the
  // model.
  auto job = [writer = writer_, trimmed, repoPath]() -> Attempt {
    std::optional<CreateProjectResult> created;
    // If the write throws, the assignment never happens and created stays empty, which the
    // continuation reads as a failed outcome.
    std::optional<std::string> error =
        WriteFailure::attempt([&] { created = writer->createProject(trimmed, repoPath, std::nullopt, humanActorId); });
    return {std::move(created), std::move(error)};
  };
  return QtConcurrent::run(std::move(job))
      .then(this,
            [this](Attempt attempt) -> QFuture<NewProjectOutcome> {
              auto& [result, error] = attempt;
              if (error) reportWriteFailure(*error);
              if (!result) return QtFuture::makeReadyFuture(NewProjectOutcome::failed());
              // The undo steps belong to the project shown until now. They must be cleared here:
              // the selection is changed just below, so finishRefresh sees the selected and the
              // loaded project as equal and does not clear them itself.
              if (undoManager_) undoManager_->clear();
              // Set before refresh(), which takes the selected project at the moment it is called;
              // set later, the old project would be loaded again.
              setSelectedProjectID(result->project.id);
              return refresh()
                  .then(this,
                        [this] {
                          // finishRefresh also starts an overview load but does not wait for it.
                          // This one is returned, so the outcome arrives only after the overview
                          // is filled.
                          if (currentTab() == BoardTab::overview) return loadOverview();
                          return QtFuture::makeReadyFuture();
                        })
                  .unwrap()
                  .then(this, [this, result = *result] {
                    // Git work starts after the refresh, when the new project is the loaded one.
                    git_->begin();
                    // When created is false the folder already belonged to a project. That project
                    // has been selected and loaded by now, so the user is only told why no new one
                    // appeared.
                    if (result.created) return NewProjectOutcome::created(result.project.id);
                    showNotice(result.project.name + " already uses that folder, so it\u2019s open now.");
                    return NewProjectOutcome::alreadyLinked(result.project.id);
                  });
            })
      .unwrap();
}

QFuture<void> AppModel::renameProject(const std::string& projectId, const std::string& name) {
  const QString project = QString::fromStdString(projectId);
  const std::string trimmed = Text::trimmed(name);
  if (trimmed.empty()) {
    // Every path through this method emits the result once, so a waiting rename field gets its
    // answer. Empty text means no error, and a blank name counts as that: nothing is written and
    // the old name stays.
    emit projectRenameResult(project, QString());
    return QtFuture::makeReadyFuture();
  }
  if (!writer_) {
    reportNoDatabase();
    emit projectRenameResult(project, QString::fromStdString(WriteFailure::noDatabase(databaseProblem_)));
    return QtFuture::makeReadyFuture();
  }
  return QtConcurrent::run([writer = writer_, projectId, trimmed] {
           return WriteFailure::attempt([&] { writer->renameProject(projectId, trimmed, humanActorId); });
         })
      .then(this,
            [this, project](std::optional<std::string> error) {
              if (error) reportWriteFailure(*error);
              emit projectRenameResult(project, QString::fromStdString(error.value_or("")));
              // The refresh follows a failed write as well, so the lists show the name the
              // database really holds.
              return refresh();
            })
      .unwrap();
}

QFuture<void> AppModel::removeProject(const std::string& projectId) {
  if (!writer_) {
    reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  // The name is taken before the write, since a deleted project may be gone from the refreshed
  // rows. If no row matches, the removal still runs but ends without a notice.
  std::optional<std::string> name;
  if (loaded_) {
    for (const ProjectRowVM& row : loaded_->allProjectRows) {
      if (row.id == projectId) {
        name = row.name;
        break;
      }
    }
  }
  return QtConcurrent::run([writer = writer_, projectId] {
           return WriteFailure::attempt([&] { writer->softDeleteProject(projectId, humanActorId); });
         })
      .then(this,
            [this, projectId](std::optional<std::string> error) {
              if (error) {
                // The project stays, shown as it was.
                reportWriteFailure(*error);
                // The refresh is turned into a bool, so the last step can tell a removal from a
                // refused one.
                return refresh().then([] { return false; });
              }
              // Checked after the write, because another project may have been selected meanwhile
              // and must then stay. Undo is cleared here since finishRefresh does so only when a
              // project is still selected.
              if (selectedProjectID() == projectId) {
                if (undoManager_) undoManager_->clear();
                setSelectedProjectID(std::nullopt);
              }
              return refresh().then([] { return true; });
            })
      .unwrap()
      .then(this, [this, name](bool removed) {
        if (removed && name) showNotice("Removed " + *name + " from Tarnwick. Its files are still on disk.");
      });
}

void AppModel::copyCurrentProjectPath() {
  if (!loaded_) return;
  const std::optional<std::string>& path = loaded_->project.repoPath;
  if (!path || path->empty() || !platform_.pasteboard) return;
  platform_.pasteboard->setPlainText(QString::fromStdString(*path));
}

// ---- The project settings sheet ----------------------------------------------------

namespace {

// Runs one edit of the selected project: nothing without a selection; with
// no writer only a refresh; otherwise the write, then a refresh on success or
// the error's text without one.
template <class Write>
QFuture<std::optional<std::string>> editSelectedProject(AppModel* model, Write write) {
  using Result = std::optional<std::string>;
  const std::optional<std::string>& project = model->selectedProjectID();
  if (!project) return QtFuture::makeReadyFuture(Result());
  if (!model->writer()) return model->refresh().then([] { return Result(); });
  // The writer, the id and the edit are copied into the job, because the reference to the selected
  // id may change on the GUI thread while the worker runs.
  auto job = [writer = model->writer(), project = *project, write]() -> Result {
    try {
      write(*writer, project);
      return std::nullopt;
    } catch (const std::exception& error) {
      // The exception ends here as text, so callers get it as an ordinary value and need no
      // handler on the future.
      return std::string(error.what());
    }
  };
  return QtConcurrent::run(std::move(job))
      .then(model,
            [model](Result error) -> QFuture<Result> {
              if (error) return QtFuture::makeReadyFuture(error);
              return model->refresh().then([] { return Result(); });
            })
      .unwrap();
}

}  // namespace

QFuture<std::optional<std::string>> AppModel::changeCurrentProjectPrefix(const std::string& prefix) {
  // The prefix is captured by value: the edit runs later on a worker, when the caller's string may
  // no longer exist.
  return editSelectedProject(this, [prefix](const Writer& writer, const std::string& project) {
    writer.renameProjectPrefix(project, prefix, humanActorId);
  });
}

QFuture<std::optional<std::string>> AppModel::changeCurrentProjectRepoPath(const std::optional<std::string>& path) {
  return editSelectedProject(this, [path](const Writer& writer, const std::string& project) {
    writer.setProjectRepoPath(project, path, humanActorId);
  });
}

namespace {

// Archive and delete: the write, then the sheet closes and the refresh picks
// the project to show; a refused write keeps the sheet and the project, and
// the notice tells why.
QFuture<void> retireSelectedProject(AppModel* model, void (Writer::*write)(const std::string&, const std::string&)
                                                         const) {
  // The id is copied at the start, so the write concerns the project selected at the click.
  const std::optional<std::string> project = model->selectedProjectID();
  if (!project) return QtFuture::makeReadyFuture();
  if (!model->writer()) {
    model->reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  return QtConcurrent::run([writer = model->writer(), project = *project, write] {
           // The write is a pointer to a Writer method, which lets archive and delete share all
           // the steps around it.
           return WriteFailure::attempt([&] { ((*writer).*write)(project, AppModel::humanActorId); });
         })
      .then(model,
            [model](std::optional<std::string> error) {
              if (error) {
                model->reportWriteFailure(*error);
                return model->refresh();
              }
              model->setProjectSettingsOpen(false);
              // With no project selected, the refresh that follows loads with none asked for, and
              // finishRefresh selects the one that comes back.
              model->setSelectedProjectID(std::nullopt);
              return model->refresh();
            })
      .unwrap();
}

}  // namespace

void AppModel::submitProjectPrefix(const QString& prefix) {
  // The answer goes to the sheet by signal, with empty text for success. After a success it comes
  // once the refresh has ended, so the sheet can already read the new values.
  changeCurrentProjectPrefix(prefix.toStdString()).then(this, [this](std::optional<std::string> error) {
    if (error) reportWriteFailure(*error);
    emit projectSettingsResult(QString::fromStdString(error.value_or("")));
  });
}

void AppModel::submitProjectFolder(const QString& path) {
  std::optional<std::string> folder;
  // An empty field is passed on as no folder rather than as an empty path.
  if (!path.isEmpty()) folder = path.toStdString();
  changeCurrentProjectRepoPath(folder).then(this, [this](std::optional<std::string> error) {
    if (error) reportWriteFailure(*error);
    emit projectSettingsResult(QString::fromStdString(error.value_or("")));
  });
}

QFuture<void> AppModel::archiveCurrentProject() { return retireSelectedProject(this, &Writer::archiveProject); }

// This is the same write as in removeProject, but for the selected project and with the settings
// sheet closed after it.
QFuture<void> AppModel::deleteCurrentProject() { return retireSelectedProject(this, &Writer::softDeleteProject); }

}  // namespace tarnwick
