#pragma once
// The trash family of the model: whether the trash sheet is up, its two lists
// (the selected project's trashed tasks, every trashed project) with their
// list models, the sheet's restores and purges, and the purge of tasks trashed
// more than 30 days ago. Owned by AppModel, which shows its state to QML; it
// reads the selection and refreshes through its siblings.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QFuture>
#include <QObject>
#include <QString>

#include "loading/TrashRows.h"
#include "model/ModelContext.h"

namespace tarnwick {

class BoardRefresh;
class Navigation;
class Notices;
class KeyedListModel;
class Writer;

class Trash : public QObject {
  Q_OBJECT

 public:
  Trash(const ModelContext& context, const Navigation& navigation, BoardRefresh& boardRefresh, Notices& notices,
        QObject* parent = nullptr);
  ~Trash() override;

  // Shows the sheet and reloads both lists.
  void open();
  // Fills both lists from one database read; both empty without a database
  // or after a failed read. Never fails.
  QFuture<void> load();
  // Purges tasks trashed more than 30 days ago (never under a test runner).
  QFuture<void> purgeExpired();
  // A text for the person when the project came back without its folder.
  QFuture<std::optional<std::string>> restoreProject(const std::string& projectId);
  // restoreProject, then projectRestored with that text (empty for none).
  void restoreProjectAndTell(const std::string& projectId);
  QFuture<void> restoreTask(const std::string& taskId);
  QFuture<void> purgeTask(const std::string& taskId);

  bool isOpen() const { return open_; }
  void setOpen(bool open);
  // The lists always notify: the sheet is redrawn on every load.
  const std::vector<TrashRowVM>& tasks() const { return tasks_; }
  void setTasks(std::vector<TrashRowVM> rows);
  const std::vector<TrashProjectRowVM>& projects() const { return projects_; }
  void setProjects(std::vector<TrashProjectRowVM> rows);
  KeyedListModel* tasksModel() const { return tasksModel_; }
  KeyedListModel* projectsModel() const { return projectsModel_; }

 signals:
  void openChanged();
  void tasksChanged();
  void projectsChanged();
  // A trashed project came back; `message` is for an alert, empty for none.
  void projectRestored(const QString& message);

 private:
  // Restore and purge of one trashed task: the write, then the trash list and
  // the board read again.
  QFuture<void> changeTask(std::function<void(const Writer&)> write, bool purged);

  const ModelContext& context_;
  const Navigation& navigation_;
  BoardRefresh& boardRefresh_;
  Notices& notices_;
  bool open_ = false;
  std::vector<TrashRowVM> tasks_;
  std::vector<TrashProjectRowVM> projects_;
  KeyedListModel* tasksModel_ = nullptr;
  KeyedListModel* projectsModel_ = nullptr;
};

}  // namespace tarnwick
