// The refresh: the one road by which the board and the open details follow
// the database, the apply step that swaps a new board in, and the two live
// triggers (change signal, poll loop).
#include "model/AppModel.h"

#include "model/Navigation.h"

#include <QtConcurrent/QtConcurrent>

#include "core/ActivityMarker.h"
#include "loading/DetailLoader.h"
#include "loading/PlanDetailLoader.h"
#include "loading/UserCalendar.h"

namespace tarnwick {

namespace {

constexpr auto fastPoll = std::chrono::seconds(1);
constexpr auto slowPoll = std::chrono::seconds(5);
constexpr auto ringStagger = std::chrono::milliseconds(80);

}  // namespace

// Everything one refresh read, gathered off the GUI thread in one job.
struct AppModel::RefreshResult {
  bool failed = false;  // a board read threw: nothing changes
  bool retried = false;  // the selected project was gone; loaded again with none
  LiveBoardLoader::LiveLoad live;
  bool markerRead = false;
  int64_t marker = 0;
  std::optional<std::string> taskID;  // the open task the detail was loaded for
  std::optional<TaskDetailVM> detail;
  std::optional<PlanSelection> planSelection;
  std::optional<PlanDetailVM> planDetail;
};

QFuture<void> AppModel::refresh() {
  if (!database_) return QtFuture::makeReadyFuture();
  const int number = ++refreshCounter_;
  const uint64_t generation = usageGeneration_;
  std::optional<LiveBoardLoader::UsageFigures> reuse;
  if (usageFigures_ && usageFiguresGeneration_ == generation) reuse = usageFigures_;
  const bool showTokens = captureConfig_ ? false : showTokensOnCardsDefault();
  const Timestamp::Date at = now();

  auto job = [database = database_, writer = writer_, selected = selectedProjectID(), you = you_, at, showTokens,
              reuse = std::move(reuse), markerFor = lastSeenLoadedForProject_, taskID = openTaskID(),
              plan = openPlanSelection(), hook = boardLoadHook_, number]() {
    auto result = std::make_shared<RefreshResult>();
    std::function<void()> afterSnapshot;
    if (hook) afterSnapshot = [&hook, number] { hook(number); };
    try {
      // A database file deleted or replaced under the app: the board shows
      // the file now at the path, as the next start would.
      database->reopenIfReplaced();
      result->live = LiveBoardLoader::loadLive(*database, selected, you, at, UserCalendar::current(), showTokens,
                                               reuse, afterSnapshot);
      if (!result->live.board && selected) {
        result->retried = true;
        result->live = LiveBoardLoader::loadLive(*database, std::nullopt, you, at, UserCalendar::current(),
                                                 showTokens, reuse, afterSnapshot);
      }
    } catch (const std::exception&) {
      result->failed = true;
      return result;
    }
    if (!result->live.board) return result;

    const std::string& project = result->live.board->project.id;
    if (markerFor != project) {
      result->markerRead = true;
      try {
        result->marker = ActivityMarker::parse(writer->setting(ActivityMarker::key(project)));
      } catch (const std::exception&) {
        result->marker = 0;
      }
    }
    if (taskID) {
      result->taskID = taskID;
      try {
        result->detail = DetailLoader::load(*database, *taskID, you, at);
      } catch (const std::exception&) {
        result->detail.reset();
      }
    }
    if (plan) {
      result->planSelection = plan;
      try {
        result->planDetail = plan->isMilestone ? PlanDetailLoader::loadMilestone(*database, plan->id, you, at)
                                               : PlanDetailLoader::loadPlan(*database, plan->id, you, at);
      } catch (const std::exception&) {
        result->planDetail.reset();
      }
    }
    return result;
  };
  return QtConcurrent::run(std::move(job)).then(this, [this, number, generation](std::shared_ptr<RefreshResult> result) {
    if (usageGeneration_ == generation && result->live.usage) {
      // Only figures read under the current generation may be reused.
      if (number >= installedRefresh_) {
        usageFigures_ = std::move(result->live.usage);
        usageFiguresGeneration_ = generation;
      }
    }
    finishRefresh(std::move(*result), number);
  });
}

void AppModel::finishRefresh(RefreshResult result, int number) {
  // A refresh that started before the one that last installed (or cleared) a
  // board would put an older board back: drop all of it.
  if (number < installedRefresh_) return;
  if (result.retried) setSelectedProjectID(std::nullopt);
  if (result.failed) return;

  if (!result.live.board) {
    if (loaded_ && undoManager_) undoManager_->clear();
    installedRefresh_ = number;
    lastSeenLoadedForProject_.reset();
    lastSeenActivityID_ = 0;
    loaded_.reset();
    publishBoard();
    emit loadedChanged();
    git_->setCurrentBranch(std::nullopt);
    return;
  }

  LoadedBoard board = std::move(*result.live.board);
  const std::string project = board.project.id;
  if (selectedProjectID() && *selectedProjectID() != project && undoManager_) undoManager_->clear();
  setSelectedProjectID(project);
  installedRefresh_ = number;

  if (lastSeenLoadedForProject_ == project) {
    apply(std::move(board));
  } else {
    lastSeenLoadedForProject_ = project;
    git_->setCurrentBranch(std::nullopt);
    if (result.markerRead) {
      lastSeenActivityID_ = result.marker;
    } else {
      // The marker was for another project when the job started; read it now.
      try {
        lastSeenActivityID_ = ActivityMarker::parse(writer_->setting(ActivityMarker::key(project)));
      } catch (const std::exception&) {
        lastSeenActivityID_ = 0;
      }
    }
    apply(std::move(board));
    git_->refreshBranch();
  }

  refreshMenuData();
  checkAgentNotifications();
  if (currentTab() == BoardTab::overview) loadOverview();

  // A detail opened or closed while the refresh ran is newer than what it
  // read: the open call's own load fills it.
  if (result.taskID && openTaskID() == result.taskID) navigation_->setOpenDetail(std::move(result.detail));
  if (result.planSelection && openPlanSelection() == result.planSelection) {
    navigation_->setOpenPlanDetail(std::move(result.planDetail));
  }
  if (result.live.dataVersion) lastDataVersion_ = *result.live.dataVersion;
}

void AppModel::apply(LoadedBoard board) {
  std::optional<BoardVM> old;
  if (loaded_) old = std::move(loaded_->board);
  BoardDiff diff = BoardDiff::between(old, board.board, previousActivityIDs_, board.activity);
  previousActivityIDs_.clear();
  for (const ActivityRowVM& row : board.activity) previousActivityIDs_.insert(row.id);

  const bool reduce = platform_.appearance && platform_.appearance->reduceMotion();
  const Motion motion = reduce ? Motion::reduced : !diff.tarned.empty() ? Motion::tarn : Motion::land;
  assign(boardMotion_, motion, &AppModel::boardMotionChanged);

  std::vector<std::string> rings(diff.tarned.begin(), diff.tarned.end());
  rings.insert(rings.end(), diff.landed.begin(), diff.landed.end());
  assign(lastDiff_, std::optional<BoardDiff>(std::move(diff)), &AppModel::lastDiffChanged);

  // The motion is set before the lists change, so the views animate this
  // swap with it.
  loaded_ = std::move(board);
  publishBoard();
  emit loadedChanged();

  for (size_t i = 0; i < rings.size(); ++i) scheduleRing(rings[i], ringStagger * static_cast<int>(i));
}

void AppModel::scheduleRing(const std::string& cardId, std::chrono::milliseconds delay) {
  const uint64_t key = nextRingKey_++;
  ringWaits_[key] = platform_.clock->wait(delay, Clock::WaitKind::suspending, this, [this, cardId, key] {
    ring(cardId);
    ringWaits_.erase(key);
  });
}

void AppModel::ring(const std::string& cardId) {
  const int value = ++ringCounter_;
  ringTrigger_[cardId] = value;
  const QString id = QString::fromStdString(cardId);
  for (KeyedListModel* cards : columnCards_) cards->setValue(id, "ring", value);
  backlogCards_->setValue(id, "ring", value);
  emit ringTriggerChanged();
  emit cardRang(id, value);
}

void AppModel::bumpUsageGeneration() {
  ++usageGeneration_;
  usageFigures_.reset();
}

// ---- Live triggers -----------------------------------------------------------

void AppModel::startPoll() {
  ++pollGeneration_;
  pollWait_.reset();
  schedulePoll(pollGeneration_);
}

void AppModel::schedulePoll(int generation) {
  if (generation != pollGeneration_) return;
  const bool fast = windowVisible() && platform_.application->isActive();
  pollWait_ = platform_.clock->wait(fast ? fastPoll : slowPoll, Clock::WaitKind::suspending, this,
                                    [this, generation] { pollTick(generation); });
}

void AppModel::pollTick(int generation) {
  if (generation != pollGeneration_) return;
  if (windowVisible() && database_) {
    std::optional<int64_t> version;
    bool replaced = false;
    try {
      // One stat; the refresh's job opens the new file, off this thread.
      replaced = database_->fileReplaced();
      if (!replaced) version = database_->dataVersion();
    } catch (const std::exception&) {
      version.reset();
    }
    if (replaced || (version && *version != lastDataVersion_)) {
      // The loop waits for its own refresh before it sleeps again.
      refresh().then(this, [this, generation] { schedulePoll(generation); });
      return;
    }
  }
  schedulePoll(generation);
}

}  // namespace tarnwick
