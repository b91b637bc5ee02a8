/*
 * Keeps what the main window shows and loads task and plan pages on the context's pool. An open
 * stores the wanted id first, then starts the load; the continuation, back on this object's
 * thread, compares its own id with the stored one and drops the result if they differ. Changing
 * tab clears both ids and closing a task clears the task's, which is how a load under way is
 * abandoned. The board itself is reached through the two functions in board_, and the setters emit
 * a signal only when a value really changes.
 */
#include "model/Navigation.h"

#include <algorithm>

#include <QtConcurrent/QtConcurrent>

#include "loading/DetailLoader.h"
#include "loading/PlanDetailLoader.h"
#include "model/bridge/PlanDetailMap.h"
#include "model/bridge/TaskDetailMap.h"
#include "data/TarnwickDatabase.h"
#include "loading/LoadedBoard.h"
#include "loading/TaskDetailVM.h"
#include "loading/PlanDetailVM.h"
#include "model/PlanSelection.h"
#include "model/BoardTab.h"
#include "model/StoreIfChanged.h"

namespace tarnwick {

namespace {

// A task's page as its load leaves it: the detail, and its QML value made on
// the same worker thread.
struct LoadedTaskDetail {
  std::optional<TaskDetailVM> detail;
  TaskDetailValue value;
};

// Runs on a worker. Failure becomes an empty result because an exception stored in the future
// would skip the continuation, and the page shown before would stay.
std::optional<PlanDetailVM> loadPlanPage(TarnwickDatabase& database, const PlanSelection& selection,
                                         const ActorRef& you, Timestamp::Date at) {
  try {
    return selection.isMilestone ? PlanDetailLoader::loadMilestone(database, selection.id, you, at)
                                 : PlanDetailLoader::loadPlan(database, selection.id, you, at);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

Navigation::Navigation(const ModelContext& context, Board board, QObject* parent)
    : QObject(parent), context_(context), board_(std::move(board)) {
  if (context_.captureConfig) windowVisible_ = false;
}

Navigation::~Navigation() = default;

void Navigation::select(BoardTab tab) {
  setCurrentTab(tab);
  // The ids are cleared along with the details: a load still running would otherwise match its id
  // and fill the page again.
  openTaskID_.reset();
  setOpenDetail(std::nullopt);
  openPlanSelection_.reset();
  setOpenPlanDetail(std::nullopt);
  resetDetailPrompt();
  // Sent even when the overview was already the current tab, so choosing it again asks for the
  // figures again.
  if (tab == BoardTab::overview) emit overviewWanted();
}

void Navigation::switchProject(const std::string& id) {
  // An empty selection never equals an id, so the first choice goes through.
  if (selectedProjectID_ == id) return;
  emit undoVoided();
  // Set before the refresh, which reads the selected project; slots called directly by undoVoided
  // still saw the previous one.
  selectedProjectID_ = id;
  board_.refresh().then(this, [this] {
    // The tab is tested when the refresh ends, so leaving the overview meanwhile asks for nothing
    // and entering it meanwhile asks once more.
    if (currentTab_ == BoardTab::overview) emit overviewWanted();
  });
}

void Navigation::openTask(const std::string& id) {
  const auto& database = context_.database;
  if (!database) return;
  resetDetailPrompt();
  openTaskID_ = id;
  // The person and the time are copied on the calling thread; the shared pointer keeps the
  // database alive while the job runs.
  QtConcurrent::run(&context_.pool, [database, id, you = context_.you, at = context_.now()] {
    LoadedTaskDetail loaded;
    try {
      loaded.detail = DetailLoader::load(*database, id, you, at);
    } catch (const std::exception&) {
      loaded.detail.reset();
    }
    loaded.value = TaskDetailMap::from(loaded.detail);
    return loaded;
  }).then(this, [this, id](QFuture<LoadedTaskDetail> future) {
    // A newer open (or a close) wins over this load.
    if (openTaskID_ != id) return;
    // Taken, not copied: a long description is not copied again on the GUI thread.
    LoadedTaskDetail loaded = future.takeResult();
    setOpenDetail(std::move(loaded.detail), std::move(loaded.value));
  });
}

void Navigation::openPlan(const PlanSelection& selection) {
  const auto& database = context_.database;
  if (!database) return;
  openPlanSelection_ = selection;
  QtConcurrent::run(&context_.pool, [database, selection, you = context_.you, at = context_.now()] {
    return loadPlanPage(*database, selection, you, at);
  }).then(this, [this, selection](std::optional<PlanDetailVM> detail) {
    // A newer open (or a tab change) wins over this load.
    if (openPlanSelection_ != selection) return;
    setOpenPlanDetail(std::move(detail));
  });
}

void Navigation::closeTaskDetail() {
  openTaskID_.reset();
  setOpenDetail(std::nullopt);
  resetDetailPrompt();
}

void Navigation::moveSelection(AppModel::SelectionMove move) {
  const auto& loaded = board_.loaded();
  if (!loaded) return;
  const std::vector<ColumnVM>& columns = loaded->board.columns;
  const int columnCount = static_cast<int>(columns.size());
  auto size = [&](int c) { return static_cast<int>(columns[static_cast<size_t>(c)].cards.size()); };
  auto cardAt = [&](int c, int r) { return columns[static_cast<size_t>(c)].cards[static_cast<size_t>(r)].id; };

  int firstNonEmpty = -1;
  for (int c = 0; c < columnCount; ++c) {
    if (size(c) > 0) {
      firstNonEmpty = c;
      break;
    }
  }
  // With no card in any column the selection is left as it is.
  if (firstNonEmpty < 0) return;

  int column = -1;
  int row = -1;
  if (selectedCardID_) {
    // The outer condition ends the search too, since the break leaves only the inner loop.
    for (int c = 0; c < columnCount && column < 0; ++c) {
      for (int r = 0; r < size(c); ++r) {
        if (cardAt(c, r) == *selectedCardID_) {
          column = c;
          row = r;
          break;
        }
      }
    }
  }
  if (column < 0) {
    setSelectedCardID(cardAt(firstNonEmpty, 0));
    return;
  }

  // Skips empty columns and stops at the board's edge without wrapping. The row is clamped: with
  // columns of 3, 0 and 2 cards, going right from row 2 of the first passes the empty one and
  // lands on row min(2, 1) = 1 of the third.
  auto sideways = [&](int step) {
    for (int c = column + step; c >= 0 && c < columnCount; c += step) {
      if (size(c) > 0) {
        setSelectedCardID(cardAt(c, std::min(row, size(c) - 1)));
        return;
      }
    }
  };
  switch (move) {
    case AppModel::SelectionMove::up:
      if (row > 0) setSelectedCardID(cardAt(column, row - 1));
      break;
    case AppModel::SelectionMove::down:
      if (row + 1 < size(column)) setSelectedCardID(cardAt(column, row + 1));
      break;
    case AppModel::SelectionMove::left:
      sideways(-1);
      break;
    case AppModel::SelectionMove::right:
      sideways(+1);
      break;
  }
}

void Navigation::toggleInspector() {
  inspectorVisible_ = !inspectorVisible_;
  emit inspectorVisibleChanged();
}

void Navigation::toggleBacklog() {
  backlogOpen_ = !backlogOpen_;
  emit backlogOpenChanged();
}

void Navigation::resetDetailPrompt() {
  emit detailPromptReset();
}

std::string Navigation::cardKey(const std::string& id) const {
  const auto& loaded = board_.loaded();
  if (!loaded) return id;
  for (const ColumnVM& column : loaded->board.columns) {
    for (const TaskCardVM& card : column.cards) {
      if (card.id == id) return card.key;
    }
  }
  for (const TaskCardVM& card : loaded->backlogCards) {
    if (card.id == id) return card.key;
  }
  return id;
}

// ---- Setters of the observed state -------------------------------------------

void Navigation::setCurrentTab(BoardTab tab) { setAndNotify(currentTab_, tab, this, &Navigation::currentTabChanged); }

void Navigation::setInspectorVisible(bool on) { setAndNotify(inspectorVisible_, on, this, &Navigation::inspectorVisibleChanged); }

void Navigation::setBacklogOpen(bool on) { setAndNotify(backlogOpen_, on, this, &Navigation::backlogOpenChanged); }

void Navigation::setCreateSheet(std::optional<AppModel::CreateKind> kind) {
  setAndNotify(createSheet_, kind, this, &Navigation::createSheetChanged);
}

// The QML values are made once per change: every binding that reads the open
// task shares one value, so a megabyte description is converted once, not once
// per reader.
void Navigation::setOpenDetail(std::optional<TaskDetailVM> detail) {
  if (!storeIfChanged(openDetail_, std::move(detail))) return;
  // Converted before the signal, so a slot that reads openDetailValue() finds it matching
  // openDetail().
  openDetailValue_ = TaskDetailMap::from(openDetail_);
  emit openDetailChanged();
}

void Navigation::setOpenDetail(std::optional<TaskDetailVM> detail, TaskDetailValue value) {
  if (!storeIfChanged(openDetail_, std::move(detail))) return;
  // When the detail equals the stored one, `value` is dropped above: the value already held was
  // made from an equal detail.
  openDetailValue_ = std::move(value);
  emit openDetailChanged();
}

void Navigation::setOpenPlanDetail(std::optional<PlanDetailVM> detail) {
  if (!storeIfChanged(openPlanDetail_, std::move(detail))) return;
  openPlanDetailValue_ = PlanDetailMap::from(openPlanDetail_);
  emit openPlanDetailChanged();
}

void Navigation::setWindowVisible(bool visible) { setAndNotify(windowVisible_, visible, this, &Navigation::windowVisibleChanged); }

void Navigation::setSelectedCardID(std::optional<std::string> id) {
  setAndNotify(selectedCardID_, std::move(id), this, &Navigation::selectedCardIDChanged);
}

}  // namespace tarnwick
