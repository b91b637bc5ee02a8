#pragma once
// The creation family of the model: the one road by which the person makes a
// task or a bug — the new-task and new-bug sheets of the main window and the
// quick-add panel — the image a quick add attaches, and the project quick add
// preselects next. Each writes as the person off the GUI thread and ends with
// the model's refresh. Owned by AppModel, which keeps the names screens call
// and forwards them here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QFuture>
#include <QObject>

#include "core/WriterInputs.h"
#include "data/Enums.h"
#include "model/ModelContext.h"

namespace tarnwick {

class BoardRefresh;
class Navigation;
class Notices;
class TaskActions;

class TaskCreation : public QObject {
  Q_OBJECT

 public:
  enum class Kind { task = 0, bug = 1 };

  TaskCreation(const ModelContext& context, Navigation& navigation, BoardRefresh& boardRefresh, Notices& notices,
               TaskActions& actions, QObject* parent = nullptr);

  // Quick add: a backlog task or a todo bug; remembers the project. The new
  // id, or nothing.
  QFuture<std::optional<std::string>> quickCreate(const std::string& projectId, Kind kind, const std::string& title);
  // Stores PNG bytes as <support>/attachments/<task id>/<UUID>.png and its row.
  QFuture<void> attachImage(const QByteArray& data, const std::string& taskId);

  // The task the new-task sheet asks for: the title trimmed of white space
  // and line breaks, the criteria without empty ones, no plan, milestone or
  // tags. None when the trimmed title is empty.
  static std::optional<TaskInput> sheetTask(const std::string& title, int priority, TaskType type,
                                            const std::string& description, const std::vector<std::string>& criteria,
                                            TaskStatus status);
  // The new-task sheet's create: adds the sheet's task to the selected
  // project as the person, then closes the sheet and refreshes. A refused
  // write keeps the sheet open (the notice tells why). Without a writer, a
  // selected project or a title, nothing is written and the sheet stays.
  // The future ends once the sheet is settled (the refresh is not awaited).
  QFuture<void> createTask(const std::string& title, int priority, TaskType type, const std::string& description,
                           const std::vector<std::string>& criteria, TaskStatus status);
  // The new-bug sheet's create, in the selected project; the priority is
  // held to 0…3. A refused write keeps the sheet open.
  QFuture<void> createBug(const std::string& title, BugSeverity severity, const std::string& details,
                          int64_t priority = 2);

  // The project quick add preselects.
  const std::optional<std::string>& lastQuickAddProjectID() const { return lastQuickAddProjectID_; }
  void setLastQuickAddProjectID(std::optional<std::string> id);

 signals:
  void lastQuickAddProjectIDChanged();

 private:
  const ModelContext& context_;
  Navigation& navigation_;
  BoardRefresh& boardRefresh_;
  Notices& notices_;
  TaskActions& actions_;
  std::optional<std::string> lastQuickAddProjectID_;
};

}  // namespace tarnwick
