#pragma once
// The menu and notification family of the model: the menu bar's lists (open
// projects, tasks in progress in every project), the project quick add
// preselects, and the desktop notifications for agents' completions and bug
// reports. Both are read again after every refresh, each on its own. Owned by
// AppModel, which shows the lists to QML under its own names.
#include <cstdint>
#include <vector>

#include <QFuture>
#include <QObject>

#include "loading/MenuProjectVM.h"
#include "loading/MenuTaskVM.h"
#include "model/ModelContext.h"

namespace tarnwick {

class Navigation;
class TaskCreation;
class KeyedListModel;

class MenuLists : public QObject {
  Q_OBJECT

 public:
  MenuLists(const ModelContext& context, const Navigation& navigation, TaskCreation& creation,
            QObject* parent = nullptr);

  // Re-reads both lists off the GUI thread (kept as they are when the read
  // fails), then preselects the quick add's project once: the stored choice,
  // else the shown project, else the first open one. Nothing without a
  // database; the future ends when the lists are applied.
  QFuture<void> refresh();
  // Posts one notification per agent completion or bug report newer than the
  // last one posted, while the application is not active. The first check
  // only marks where the events start. Nothing with notifications off or
  // without a database.
  QFuture<void> checkAgentNotifications();

  const std::vector<MenuTaskVM>& inProgress() const { return inProgress_; }
  void setInProgress(std::vector<MenuTaskVM> rows);
  const std::vector<MenuProjectVM>& projects() const { return projects_; }
  void setProjects(std::vector<MenuProjectVM> rows);
  KeyedListModel* inProgressModel() const { return inProgressModel_; }
  KeyedListModel* projectsModel() const { return projectsModel_; }

  int64_t lastNotifiedActivityID() const { return lastNotifiedActivityID_; }
  bool notificationsPrimed() const { return notificationsPrimed_; }

 signals:
  void inProgressChanged();
  void projectsChanged();

 private:
  const ModelContext& context_;
  const Navigation& navigation_;
  TaskCreation& creation_;
  std::vector<MenuTaskVM> inProgress_;
  std::vector<MenuProjectVM> projects_;
  KeyedListModel* inProgressModel_ = nullptr;
  KeyedListModel* projectsModel_ = nullptr;
  int64_t lastNotifiedActivityID_ = 0;
  bool notificationsPrimed_ = false;
};

}  // namespace tarnwick
