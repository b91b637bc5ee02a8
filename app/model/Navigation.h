#pragma once
// The navigation family of the model: which project, tab, task, plan or
// milestone the main window shows, the keyboard selection on the board, the
// open detail pages (their view models and the maps QML reads), the create
// sheet, the inspector and backlog toggles, the detail prompt flags and the
// window's visibility. Owned by AppModel, which shows this state to QML under
// its own names; detail loads run off the GUI thread and a newer open wins.
// What follows from a navigation in the families built after it (the undo
// history, the prompt flags, the overview's figures) it tells by signals.
#include <functional>
#include <optional>
#include <string>

#include <QFuture>
#include <QObject>
#include <QVariant>

#include "loading/PlanDetailVM.h"
#include "loading/TaskDetailVM.h"
#include "model/AppModel.h"
#include "model/BoardTab.h"
#include "model/ModelContext.h"
#include "model/PlanSelection.h"
#include "model/bridge/DetailValues.h"

namespace tarnwick {

struct LoadedBoard;

class Navigation : public QObject {
  Q_OBJECT

 public:
  // What navigation asks of the board refresh. The refresh reads what
  // navigation shows, so it is built after it; the model answers these.
  struct Board {
    // The board now shown (none before the first refresh).
    std::function<const std::optional<LoadedBoard>&()> loaded;
    // A new read of the board; finishes when it is shown.
    std::function<QFuture<void>()> refresh;
  };

  // The window starts hidden in capture mode (the capture shows it).
  Navigation(const ModelContext& context, Board board, QObject* parent = nullptr);
  ~Navigation() override;

  // Shows `tab` with no open task or plan and the prompt preview reset;
  // the overview tab asks for its figures (overviewWanted).
  void select(BoardTab tab);
  // Selects another project: voids the undo history (undoVoided), refreshes,
  // then asks for the overview's figures while it is the current tab.
  // Nothing when already selected.
  void switchProject(const std::string& id);
  // Resets the prompt preview and loads the task's detail off the GUI thread;
  // a failed load shows none. Nothing without a database.
  void openTask(const std::string& id);
  // Loads a plan's or milestone's page off the GUI thread. Nothing without a
  // database.
  void openPlan(const PlanSelection& selection);
  // Closes the open task (the root view's back action).
  void closeTaskDetail();
  // Moves the board's keyboard selection; the first card of the first
  // non-empty column when none (or a vanished one) is selected.
  void moveSelection(AppModel::SelectionMove move);
  // Flip and always notify.
  void toggleInspector();
  void toggleBacklog();
  // Emits detailPromptReset.
  void resetDetailPrompt();
  // The key of the first card with this id on the loaded board (columns,
  // then backlog); the id itself when there is none.
  std::string cardKey(const std::string& id) const;

  // Observed: each setter notifies only on a real change.
  BoardTab currentTab() const { return currentTab_; }
  void setCurrentTab(BoardTab tab);
  bool inspectorVisible() const { return inspectorVisible_; }
  void setInspectorVisible(bool on);
  bool backlogOpen() const { return backlogOpen_; }
  void setBacklogOpen(bool on);
  const std::optional<AppModel::CreateKind>& createSheet() const { return createSheet_; }
  void setCreateSheet(std::optional<AppModel::CreateKind> kind);
  const std::optional<TaskDetailVM>& openDetail() const { return openDetail_; }
  void setOpenDetail(std::optional<TaskDetailVM> detail);
  // With its QML value already made (TaskDetailMap::from) off the GUI thread,
  // beside the load: a note of megabytes is converted there, not here.
  void setOpenDetail(std::optional<TaskDetailVM> detail, TaskDetailValue value);
  const std::optional<PlanDetailVM>& openPlanDetail() const { return openPlanDetail_; }
  void setOpenPlanDetail(std::optional<PlanDetailVM> detail);
  bool windowVisible() const { return windowVisible_; }
  void setWindowVisible(bool visible);
  const std::optional<std::string>& selectedCardID() const { return selectedCardID_; }
  void setSelectedCardID(std::optional<std::string> id);

  // Plain: setting them shows nothing by itself.
  const std::optional<std::string>& selectedProjectID() const { return selectedProjectID_; }
  void setSelectedProjectID(std::optional<std::string> id) { selectedProjectID_ = std::move(id); }
  const std::optional<std::string>& openTaskID() const { return openTaskID_; }
  void setOpenTaskID(std::optional<std::string> id) { openTaskID_ = std::move(id); }
  const std::optional<PlanSelection>& openPlanSelection() const { return openPlanSelection_; }
  void setOpenPlanSelection(std::optional<PlanSelection> selection) { openPlanSelection_ = std::move(selection); }

  // openDetail and openPlanDetail as QML reads them, made once per change.
  const TaskDetailValue& openDetailValue() const { return openDetailValue_; }
  const PlanDetailValue& openPlanDetailValue() const { return openPlanDetailValue_; }

 signals:
  void currentTabChanged();
  void inspectorVisibleChanged();
  void backlogOpenChanged();
  void createSheetChanged();
  void openDetailChanged();
  void openPlanDetailChanged();
  void windowVisibleChanged();
  void selectedCardIDChanged();
  // Another project was selected: the undo history no longer applies.
  void undoVoided();
  // The prompt preview goes back to hidden and not copied.
  void detailPromptReset();
  // The overview was shown, or its project changed while shown: its figures
  // are read again.
  void overviewWanted();

 private:
  const ModelContext& context_;
  Board board_;
  BoardTab currentTab_ = BoardTab::board;
  bool inspectorVisible_ = true;
  bool backlogOpen_ = false;
  std::optional<AppModel::CreateKind> createSheet_;
  std::optional<TaskDetailVM> openDetail_;
  std::optional<std::string> openTaskID_;
  std::optional<PlanDetailVM> openPlanDetail_;
  TaskDetailValue openDetailValue_;
  PlanDetailValue openPlanDetailValue_;
  std::optional<PlanSelection> openPlanSelection_;
  bool windowVisible_ = true;
  std::optional<std::string> selectedProjectID_;
  std::optional<std::string> selectedCardID_;
};

}  // namespace tarnwick
