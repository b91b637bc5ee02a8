// Moving around the main window: tabs, projects, opening a task, plan or
// milestone, the keyboard selection on the board and the overview's range.
#include "model/AppModel.h"

#include <QtConcurrent/QtConcurrent>

#include "core/usage/Pricing.h"
#include "loading/DetailLoader.h"
#include "loading/PlanDetailLoader.h"

namespace tarnwick {

void AppModel::select(BoardTab tab) {
  setCurrentTab(tab);
  openTaskID_.reset();
  setOpenDetail(std::nullopt);
  openPlanSelection_.reset();
  setOpenPlanDetail(std::nullopt);
  resetDetailPrompt();
  if (tab == BoardTab::overview) loadOverview();
}

void AppModel::selectTab(const QString& tabRaw) {
  if (auto tab = BoardTabs::fromRaw(tabRaw.toStdString())) select(*tab);
}

void AppModel::switchProject(const QString& qid) {
  const std::string id = qid.toStdString();
  if (selectedProjectID_ == id) return;
  actions_.clearUndo();
  selectedProjectID_ = id;
  refresh().then(this, [this] {
    if (currentTab_ == BoardTab::overview) loadOverview();
  });
}

void AppModel::openTask(const QString& qid) {
  if (!database_) return;
  const std::string id = qid.toStdString();
  resetDetailPrompt();
  openTaskID_ = id;
  QtConcurrent::run([database = database_, id, you = you_, at = now()]() -> std::optional<TaskDetailVM> {
    try {
      return DetailLoader::load(*database, id, you, at);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }).then(this, [this, id](QFuture<std::optional<TaskDetailVM>> loaded) {
    // A newer open (or a close) wins over this load.
    if (openTaskID_ != id) return;
    // Taken, not copied: a long description is not copied again on the GUI thread.
    setOpenDetail(loaded.takeResult());
  });
}

namespace {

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

void AppModel::openPlan(const QString& id) { openPlanPage(PlanSelection{id.toStdString(), false}); }

void AppModel::openMilestone(const QString& id) { openPlanPage(PlanSelection{id.toStdString(), true}); }

void AppModel::openPlanPage(const PlanSelection& selection) {
  if (!database_) return;
  openPlanSelection_ = selection;
  QtConcurrent::run([database = database_, selection, you = you_, at = now()] {
    return loadPlanPage(*database, selection, you, at);
  }).then(this, [this, selection](std::optional<PlanDetailVM> detail) {
    // A newer open (or a tab change) wins over this load.
    if (openPlanSelection_ != selection) return;
    setOpenPlanDetail(std::move(detail));
  });
}

void AppModel::closeTaskDetail() {
  openTaskID_.reset();
  setOpenDetail(std::nullopt);
  resetDetailPrompt();
}

void AppModel::moveSelection(SelectionMove move) {
  if (!loaded()) return;
  const std::vector<ColumnVM>& columns = loaded()->board.columns;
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
  if (firstNonEmpty < 0) return;

  int column = -1;
  int row = -1;
  if (selectedCardID_) {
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

  auto sideways = [&](int step) {
    for (int c = column + step; c >= 0 && c < columnCount; c += step) {
      if (size(c) > 0) {
        setSelectedCardID(cardAt(c, std::min(row, size(c) - 1)));
        return;
      }
    }
  };
  switch (move) {
    case SelectionMove::up:
      if (row > 0) setSelectedCardID(cardAt(column, row - 1));
      break;
    case SelectionMove::down:
      if (row + 1 < size(column)) setSelectedCardID(cardAt(column, row + 1));
      break;
    case SelectionMove::left:
      sideways(-1);
      break;
    case SelectionMove::right:
      sideways(+1);
      break;
  }
}

QFuture<void> AppModel::setOverviewRange(OverviewRange range) {
  assign(overviewRange_, range, &AppModel::overviewRangeChanged);
  return loadOverview();
}

void AppModel::setOverviewRangeText(const QString& rangeRaw) {
  if (auto range = OverviewRanges::fromRaw(rangeRaw.toStdString())) setOverviewRange(*range);
}

QFuture<void> AppModel::loadOverview() {
  const uint64_t number = ++overviewLoadCounter_;
  if (!database_) {
    installedOverviewLoad_ = number;
    assign(overviewMetrics_, std::optional<OverviewData::Snapshot>(), &AppModel::overviewMetricsChanged);
    return QtFuture::makeReadyFuture();
  }
  const std::optional<std::string> project = selectedProjectID_;
  const OverviewRange range = overviewRange_;
  return QtConcurrent::run([database = database_, project, range, at = now(),
                            hook = overviewLoadHook_]() -> std::optional<OverviewData::Snapshot> {
           if (hook) hook(range);
           try {
             return database->read([&](SQLite::Database& db) {
               return OverviewData::load(db, project, OverviewRanges::window(range), at, Pricing::shared());
             });
           } catch (const std::exception&) {
             return std::nullopt;
           }
         })
      .then(this, [this, number, project, range](std::optional<OverviewData::Snapshot> snapshot) {
        // Loads may finish in any order: only figures of the project and range
        // still selected, and newer than those shown, are put on screen.
        if (number < installedOverviewLoad_ || project != selectedProjectID_ || range != overviewRange_) return;
        installedOverviewLoad_ = number;
        assign(overviewMetrics_, std::move(snapshot), &AppModel::overviewMetricsChanged);
      });
}

void AppModel::newTask() { setCreateSheet(CreateKind::task); }

void AppModel::newBug() { setCreateSheet(CreateKind::bug); }

void AppModel::toggleInspector() {
  inspectorVisible_ = !inspectorVisible_;
  emit inspectorVisibleChanged();
}

void AppModel::toggleBacklog() {
  backlogOpen_ = !backlogOpen_;
  emit backlogOpenChanged();
}

void AppModel::resetDetailPrompt() {
  setDetailPromptVisible(false);
  setDetailPromptCopied(false);
}

std::string AppModel::cardKey(const std::string& id) const {
  if (!loaded()) return id;
  for (const ColumnVM& column : loaded()->board.columns) {
    for (const TaskCardVM& card : column.cards) {
      if (card.id == id) return card.key;
    }
  }
  for (const TaskCardVM& card : loaded()->backlogCards) {
    if (card.id == id) return card.key;
  }
  return id;
}

}  // namespace tarnwick
