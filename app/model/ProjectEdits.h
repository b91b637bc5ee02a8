#pragma once
// The projects family of the model: the person's edits of whole projects —
// creating one from a folder or a name, renaming, removing, copying the
// folder path — and the project settings sheet (whether it is up, its prefix
// and folder edits, archive and delete of the selected project). Every write
// runs as the person off the GUI thread, then refreshes; a failed write shows
// its reason in the notice. Owned by AppModel, which shows its state to QML;
// it reads and changes the selection and refreshes through its siblings.
#include <optional>
#include <string>

#include <QFuture>
#include <QObject>
#include <QString>

#include "model/NewProjectOutcome.h"
#include "model/ModelContext.h"

namespace tarnwick {

class BoardRefresh;
class GitSchedule;
class Navigation;
class Notices;
class OverviewMetrics;
class TaskActions;

class ProjectEdits : public QObject {
  Q_OBJECT

 public:
  ProjectEdits(const ModelContext& context, Navigation& navigation, BoardRefresh& boardRefresh, Notices& notices,
               TaskActions& actions, OverviewMetrics& overview, GitSchedule& git, QObject* parent = nullptr);
  ~ProjectEdits() override;

  // Opens the platform's folder chooser and returns at once; the folder it
  // answers with becomes a project named after its last path component.
  // Nothing in capture mode.
  void newProject();
  // The same, in capture mode too: the welcome screen's "Create your first
  // project…". Without a database it says why at once and asks nothing.
  void createFromChosenFolder();
  // Creates (or finds, by its folder) the project, selects and shows it.
  QFuture<NewProjectOutcome> create(const std::string& name, const std::optional<std::string>& repoPath);
  // Trims the name; a blank one stores nothing. Ends with renameResult, then
  // a refresh. The one road of every screen's rename.
  QFuture<void> rename(const std::string& projectId, const std::string& name);
  // Moves the project to the trash; the notice names it.
  QFuture<void> remove(const std::string& projectId);
  // Puts the loaded project's folder on the pasteboard; nothing without one.
  void copyCurrentPath();

  // The project settings sheet: nothing on success, else the error's text.
  QFuture<std::optional<std::string>> changeCurrentPrefix(const std::string& prefix);
  QFuture<std::optional<std::string>> changeCurrentRepoPath(const std::optional<std::string>& path);
  // The change, then settingsResult with the error's text (empty on success).
  // An empty path unlinks the folder.
  void submitPrefix(const QString& prefix);
  void submitFolder(const QString& path);
  // The write, then the sheet closes and the refresh picks the project to
  // show; a refused write keeps the sheet and the project.
  QFuture<void> archiveCurrent();
  QFuture<void> deleteCurrent();

  bool settingsOpen() const { return settingsOpen_; }
  void setSettingsOpen(bool open);

 signals:
  void settingsOpenChanged();
  // A settings edit ended: the error's text, empty on success.
  void settingsResult(const QString& message);
  // A rename of `projectId` ended: `message` is empty when it was stored (or
  // there was nothing to store), else why not; the rename dialog closes only
  // on success so the typed name stays.
  void renameResult(const QString& projectId, const QString& message);

 private:
  const ModelContext& context_;
  Navigation& navigation_;
  BoardRefresh& boardRefresh_;
  Notices& notices_;
  TaskActions& actions_;
  OverviewMetrics& overview_;
  GitSchedule& git_;
  bool settingsOpen_ = false;
};

}  // namespace tarnwick
