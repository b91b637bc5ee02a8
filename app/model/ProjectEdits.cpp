/*
 * Carries out edits of whole projects. A write runs as a job on the context's pool, and its
 * continuation comes back to this object's thread to report an error, adjust the selection and
 * refresh the board, in that order. create(), rename() and remove() are told what to work on,
 * while the settings sheet acts on the project selected at the time of the call, through two
 * shared helpers: editSelectedProject hands an error back as text, retireSelectedProject reports
 * it itself. Returned futures end after the refresh that follows the write.
 */
#include "model/ProjectEdits.h"

#include <filesystem>

#include <QPointer>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrent>

#include "core/Text.h"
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
  // A path ending in a separator has an empty filename, so its parent is taken: "/work/app/"
  // becomes "/work/app" and gives "app". The root "/" still gives an empty name, which create()
  // turns down.
  if (!path.has_filename() && path.has_parent_path()) path = path.parent_path();
  return path.filename().string();
}

}  // namespace

ProjectEdits::ProjectEdits(const ModelContext& context, Navigation& navigation, BoardRefresh& boardRefresh,
                           Notices& notices, TaskActions& actions, OverviewMetrics& overview, GitSchedule& git,
                           QObject* parent)
    : QObject(parent),
      context_(context),
      navigation_(navigation),
      boardRefresh_(boardRefresh),
      notices_(notices),
      actions_(actions),
      overview_(overview),
      git_(git) {}

ProjectEdits::~ProjectEdits() = default;

void ProjectEdits::newProject() {
  if (context_.captureConfig) return;
  createFromChosenFolder();
}

void ProjectEdits::createFromChosenFolder() {
  // Checked before the chooser opens, so nobody picks a folder that could not be stored.
  if (!context_.writer) {
    notices_.reportNoDatabase();
    return;
  }
  FileChooser* chooser = context_.platform.fileChooser;
  if (!chooser) return;
  // The answer may come after this object is gone; the QPointer then reads null and nothing is
  // created. An answer without a folder does nothing either.
  chooser->chooseFolder(QStringLiteral("Choose the repo this project tracks."),
                        [self = QPointer(this)](std::optional<std::filesystem::path> folder) {
                          if (self && folder) self->create(folderName(*folder), folder->string());
                        });
}

QFuture<NewProjectOutcome> ProjectEdits::create(const std::string& name, const std::optional<std::string>& repoPath) {
  const std::string trimmed = Text::trimmed(name);
  if (!context_.writer) {
    notices_.reportNoDatabase();
    return QtFuture::makeReadyFuture(NewProjectOutcome::failed());
  }
  // A blank name ends as failed without a notice and without starting a job. The database check
  // comes first, so a missing one is reported even for a blank name.
  if (trimmed.empty()) return QtFuture::makeReadyFuture(NewProjectOutcome::failed());
  using Attempt = std::pair<std::optional<CreateProjectResult>, std::optional<std::string>>;  // result, error
  // The job owns copies of the writer handle and both arguments, since the caller's strings may be
  // gone when a pool thread gets to it.
  auto job = [writer = context_.writer, trimmed, repoPath]() -> Attempt {
    std::optional<CreateProjectResult> created;
    std::optional<std::string> error = WriteFailure::attempt(
        [&] { created = writer->createProject(trimmed, repoPath, std::nullopt, humanActorId); });
    return {std::move(created), std::move(error)};
  };
  // The continuations return futures themselves. Each unwrap() flattens one level, so the caller's
  // future ends only after the write, the refresh, any overview load and the call of git_.begin().
  return QtConcurrent::run(&context_.pool, std::move(job))
      .then(this,
            [this](Attempt attempt) -> QFuture<NewProjectOutcome> {
              auto& [result, error] = attempt;
              if (error) notices_.reportWriteFailure(*error);
              // Without a result the undo steps and the selection stay as they were, and no
              // refresh is started.
              if (!result) return QtFuture::makeReadyFuture(NewProjectOutcome::failed());
              // Undo is cleared while the earlier project is still selected, so none of its steps
              // are carried over to the new selection.
              actions_.clearUndo();
              navigation_.setSelectedProjectID(result->project.id);
              // The selection is already set here, so the refresh and the overview load that
              // follows work for the new project. The last step takes its own copy of the result,
              // because `attempt` ends with this continuation while the refresh is still running.
              return boardRefresh_
                  .refresh()
                  .then(this,
                        [this] {
                          // The figures are computed for the selected project, so a visible
                          // overview needs them again; on another tab this read is skipped.
                          if (navigation_.currentTab() == BoardTab::overview) return overview_.load();
                          return QtFuture::makeReadyFuture();
                        })
                  .unwrap()
                  .then(this, [this, result = *result] {
                    git_.begin();
                    // When the folder already belonged to a project, that project was selected
                    // above instead of a new one. The notice uses its stored name, which may
                    // differ from the name passed in.
                    if (result.created) return NewProjectOutcome::created(result.project.id);
                    notices_.show(result.project.name + " already uses that folder, so it\u2019s open now.");
                    return NewProjectOutcome::alreadyLinked(result.project.id);
                  });
            })
      .unwrap();
}

QFuture<void> ProjectEdits::rename(const std::string& projectId, const std::string& name) {
  const QString project = QString::fromStdString(projectId);
  const std::string trimmed = Text::trimmed(name);
  if (trimmed.empty()) {
    // The empty message counts as success, so the dialog closes and the stored name stays.
    emit renameResult(project, QString());
    return QtFuture::makeReadyFuture();
  }
  if (!context_.writer) {
    notices_.reportNoDatabase();
    emit renameResult(project, QString::fromStdString(WriteFailure::noDatabase(notices_.databaseProblem())));
    return QtFuture::makeReadyFuture();
  }
  // Only copies enter the job, as both parameters are references that may not outlive this call.
  return QtConcurrent::run(&context_.pool, [writer = context_.writer, projectId, trimmed] {
           return WriteFailure::attempt([&] { writer->renameProject(projectId, trimmed, humanActorId); });
         })
      .then(this,
            [this, project](std::optional<std::string> error) {
              // The result is sent before the refresh starts, so the dialog need not wait for the
              // board. The refresh runs after a failure too, which brings the stored name back on
              // screen.
              if (error) notices_.reportWriteFailure(*error);
              emit renameResult(project, QString::fromStdString(error.value_or("")));
              return boardRefresh_.refresh();
            })
      .unwrap();
}

QFuture<void> ProjectEdits::remove(const std::string& projectId) {
  if (!context_.writer) {
    notices_.reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  // Looked up before the write, while the row is still listed. A project missing from the loaded
  // rows leaves the name unset, and the removal then ends without a notice.
  std::optional<std::string> name;
  if (const auto& loaded = boardRefresh_.loaded()) {
    for (const ProjectRowVM& row : loaded->allProjectRows) {
      if (row.id == projectId) {
        name = row.name;
        break;
      }
    }
  }
  return QtConcurrent::run(&context_.pool,
                           [writer = context_.writer, projectId] {
                             return WriteFailure::attempt([&] { writer->softDeleteProject(projectId, humanActorId); });
                           })
      .then(this,
            [this, projectId](std::optional<std::string> error) {
              if (error) {
                // The project stays, shown as it was.
                notices_.reportWriteFailure(*error);
                // False keeps the last step from announcing a removal that did not happen.
                return boardRefresh_.refresh().then([] { return false; });
              }
              // Compared after the write, as the selection may have moved while the job ran.
              // Removing a project that is not selected leaves the selection and the undo steps
              // alone.
              if (navigation_.selectedProjectID() == projectId) {
                actions_.clearUndo();
                navigation_.setSelectedProjectID(std::nullopt);
              }
              return boardRefresh_.refresh().then([] { return true; });
            })
      .unwrap()
      .then(this, [this, name](bool removed) {
        // Runs once the refresh has ended, so the board is up to date when the notice appears.
        if (removed && name) notices_.show("Removed " + *name + " from Tarnwick. Its files are still on disk.");
      });
}

void ProjectEdits::copyCurrentPath() {
  // Takes the project of the loaded board rather than the selection, which changes before a
  // refresh has brought in its board.
  const auto& loaded = boardRefresh_.loaded();
  if (!loaded) return;
  const std::optional<std::string>& path = loaded->project.repoPath;
  Pasteboard* pasteboard = context_.platform.pasteboard;
  if (!path || path->empty() || !pasteboard) return;
  pasteboard->setPlainText(QString::fromStdString(*path));
}

// ---- The project settings sheet ----------------------------------------------------

namespace {

// Runs one edit of the selected project: nothing without a selection; with
// no writer only a refresh; otherwise the write, then a refresh on success or
// the error's text without one.
template <class Write>
QFuture<std::optional<std::string>> editSelectedProject(const ModelContext& shared, const Navigation& navigation,
                                                        BoardRefresh& refresh, QObject* context, Write write) {
  using Result = std::optional<std::string>;
  const std::optional<std::string>& project = navigation.selectedProjectID();
  if (!project) return QtFuture::makeReadyFuture(Result());
  if (!shared.writer) return refresh.refresh().then([] { return Result(); });
  // A std::exception becomes a returned text. If it escaped into the future, Qt would skip the
  // continuation below, which takes a plain value, and pass the exception on to the caller.
  auto job = [writer = shared.writer, project = *project, write]() -> Result {
    try {
      write(*writer, project);
      return std::nullopt;
    } catch (const std::exception& error) {
      return std::string(error.what());
    }
  };
  // Bound to `context`: the continuation runs in that object's thread and is cancelled if the
  // object is destroyed first. `refresh` is held by reference and has to live as long as that.
  return QtConcurrent::run(&shared.pool, std::move(job))
      .then(context,
            [&refresh](Result error) -> QFuture<Result> {
              if (error) return QtFuture::makeReadyFuture(error);
              return refresh.refresh().then([] { return Result(); });
            })
      .unwrap();
}

}  // namespace

QFuture<std::optional<std::string>> ProjectEdits::changeCurrentPrefix(const std::string& prefix) {
  // The prefix is captured by value, because the write happens on a pool thread after this call
  // has returned.
  return editSelectedProject(context_, navigation_, boardRefresh_, this, [prefix](const Writer& writer, const std::string& project) {
    writer.renameProjectPrefix(project, prefix, humanActorId);
  });
}

QFuture<std::optional<std::string>> ProjectEdits::changeCurrentRepoPath(const std::optional<std::string>& path) {
  // No path is handed to the writer as it is, which is how a folder gets unlinked.
  return editSelectedProject(context_, navigation_, boardRefresh_, this, [path](const Writer& writer, const std::string& project) {
    writer.setProjectRepoPath(project, path, humanActorId);
  });
}

void ProjectEdits::submitPrefix(const QString& prefix) {
  // changeCurrentPrefix only returns the error; it reaches the notice and the sheet here. The
  // future is not kept, so the outcome is known through settingsResult alone.
  changeCurrentPrefix(prefix.toStdString()).then(this, [this](std::optional<std::string> error) {
    if (error) notices_.reportWriteFailure(*error);
    emit settingsResult(QString::fromStdString(error.value_or("")));
  });
}

void ProjectEdits::submitFolder(const QString& path) {
  std::optional<std::string> folder;
  // An empty field becomes no path at all, not a path of zero length.
  if (!path.isEmpty()) folder = path.toStdString();
  changeCurrentRepoPath(folder).then(this, [this](std::optional<std::string> error) {
    if (error) notices_.reportWriteFailure(*error);
    emit settingsResult(QString::fromStdString(error.value_or("")));
  });
}

namespace {

// Archive and delete: the write, then the sheet closes and the refresh picks
// the project to show; a refused write keeps the sheet and the project, and
// the notice tells why.
QFuture<void> retireSelectedProject(const ModelContext& shared, Navigation& navigation, BoardRefresh& refresh,
                                    Notices& notices, ProjectEdits* edits,
                                    void (Writer::*write)(const std::string&, const std::string&) const) {
  const std::optional<std::string> project = navigation.selectedProjectID();
  if (!project) return QtFuture::makeReadyFuture();
  if (!shared.writer) {
    notices.reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  // `write` points to a Writer method taking the project and the actor, so archive and delete
  // share this whole flow and differ only in that one call.
  return QtConcurrent::run(&shared.pool, [writer = shared.writer, project = *project, write] {
           return WriteFailure::attempt([&] { ((*writer).*write)(project, humanActorId); });
         })
      .then(edits,
            [&navigation, &refresh, &notices, edits](std::optional<std::string> error) {
              if (error) {
                notices.reportWriteFailure(*error);
                return refresh.refresh();
              }
              // The sheet closes before the selection is cleared, since its edits do nothing
              // without a selected project.
              edits->setSettingsOpen(false);
              navigation.setSelectedProjectID(std::nullopt);
              return refresh.refresh();
            })
      .unwrap();
}

}  // namespace

QFuture<void> ProjectEdits::archiveCurrent() { return retireSelectedProject(context_, navigation_, boardRefresh_, notices_, this, &Writer::archiveProject); }

// Acts on the selected project and, unlike remove(), shows no notice on success.
QFuture<void> ProjectEdits::deleteCurrent() {
  return retireSelectedProject(context_, navigation_, boardRefresh_, notices_, this, &Writer::softDeleteProject);
}

void ProjectEdits::setSettingsOpen(bool open) {
  setAndNotify(settingsOpen_, open, this, &ProjectEdits::settingsOpenChanged);
}

}  // namespace tarnwick
