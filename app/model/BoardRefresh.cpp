#include "model/BoardRefresh.h"

#include <atomic>
#include <system_error>
#include <utility>

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent/QtConcurrent>

#include "core/ActivityMarker.h"
#include "data/ChangeSignalFolder.h"
#include "data/DatabaseChangeNotifier.h"
#include "data/DatabaseChangeObserver.h"
#include "loading/DetailLoader.h"
#include "loading/PlanDetailLoader.h"
#include "loading/UserCalendar.h"
#include "model/Notices.h"
#include "model/settings/Preferences.h"
#include "model/Navigation.h"
#include "model/bridge/TaskDetailMap.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "model/platform/Platform.h"
#include "loading/LoadedBoard.h"
#include "loading/TaskDetailVM.h"
#include "loading/PlanDetailVM.h"
#include "model/PlanSelection.h"
#include "model/BoardTab.h"
#include "model/StoreIfChanged.h"

namespace tarnwick {

namespace {

constexpr auto fastPoll = std::chrono::seconds(1);
constexpr auto slowPoll = std::chrono::seconds(5);
constexpr auto ringStagger = std::chrono::milliseconds(80);

// The one log line written when the change signal cannot be set up: the
// signal's folder and the reason, control characters escaped.
std::string signalUnavailableMessage(const std::exception& error) {
  std::string reason = error.what();
  if (const auto* system = dynamic_cast<const std::system_error*>(&error)) reason = system->code().message();
  std::string text = "Live updates: the change signal could not be set up in " +
                     ChangeSignalFolder::location(DatabaseChangeNotifier::darwinName).string() + " (" + reason +
                     "); the board follows the database by polling.";
  // One event, one line: the folder comes from the environment.
  std::string line;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      static constexpr char digits[] = "0123456789abcdef";
      line += "\\x";
      line += digits[byte >> 4];
      line += digits[byte & 0xF];
    } else {
      line += c;
    }
  }
  return line;
}

// The stored activity marker of `project`; 0 when it cannot be read.
int64_t readMarker(const Writer& writer, const std::string& project) {
  try {
    return ActivityMarker::parse(writer.setting(ActivityMarker::key(project)));
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

// Everything one refresh read, gathered off the GUI thread in one job.
struct BoardRefresh::Result {
  bool failed = false;   // a board read threw: nothing changes
  bool retried = false;  // the selected project was gone; loaded again with none
  LiveBoardLoader::LiveLoad live;
  bool markerRead = false;
  int64_t marker = 0;
  std::optional<std::string> taskID;  // the open task the detail was loaded for
  std::optional<TaskDetailVM> detail;
  TaskDetailValue detailValue;  // the detail as QML reads it, made beside the load
  std::optional<PlanSelection> planSelection;
  std::optional<PlanDetailVM> planDetail;
  std::vector<CardRowCache::Made> madeRows;  // the cards' rows, for a board shown first
};

BoardRefresh::BoardRefresh(const ModelContext& context, Navigation& navigation, Notices& notices, QObject* parent)
    : QObject(parent), context_(context), navigation_(navigation), notices_(notices) {}

BoardRefresh::~BoardRefresh() { stop(); }

void BoardRefresh::stop() {
  pollWait_.reset();
  ringWaits_.clear();
  observer_.reset();
}

QFuture<void> BoardRefresh::refresh() {
  if (!context_.database) return QtFuture::makeReadyFuture();
  if (!running_) return start();
  // One refresh reads at a time and at most one waits: the waiting one starts
  // when the running one ends and reads everything every skipped request
  // would have read, so a flood of change signals costs two reads.
  if (!waiting_) {
    waiting_ = std::make_shared<QPromise<void>>();
    waiting_->start();
  }
  return waiting_->future();
}

void BoardRefresh::startWaiting() {
  if (!waiting_) return;
  std::shared_ptr<QPromise<void>> promise = std::move(waiting_);
  waiting_.reset();
  if (!context_.database) {
    promise->finish();
    return;
  }
  start().then(this, [promise] { promise->finish(); });
}

QFuture<void> BoardRefresh::start() {
  running_ = true;
  const int number = ++refreshCounter_;
  const uint64_t generation = usageGeneration_;
  std::optional<LiveBoardLoader::UsageFigures> reuse;
  if (usageFigures_ && usageFiguresGeneration_ == generation) reuse = usageFigures_;
  const bool showTokens = context_.captureConfig ? false : context_.platform.preferences->showTokensOnCards();
  const Timestamp::Date at = context_.now();
  // With no board shown every card's row is made at the apply: made here,
  // beside the read, they cost this worker rather than the GUI thread. Later
  // refreshes convert only the cards that changed, on the GUI thread.
  const bool makeRows = !loaded_.has_value();

  auto job = [database = context_.database, writer = context_.writer, makeRows,
              selected = navigation_.selectedProjectID(), you = context_.you, at, showTokens,
              reuse = std::move(reuse), markerFor = lastSeenLoadedForProject_,
              taskID = navigation_.openTaskID(), plan = navigation_.openPlanSelection(),
              hook = boardLoadHook_, number]() {
    auto result = std::make_shared<Result>();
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
    if (makeRows) {
      const LoadedBoard& board = *result->live.board;
      for (const ColumnVM& column : board.board.columns)
        for (const TaskCardVM& card : column.cards) result->madeRows.push_back(CardRowCache::made(card));
      for (const TaskCardVM& card : board.backlogCards) result->madeRows.push_back(CardRowCache::made(card));
    }

    const std::string& project = result->live.board->project.id;
    if (markerFor != project) {
      result->markerRead = true;
      result->marker = readMarker(*writer, project);
    }
    if (taskID) {
      result->taskID = taskID;
      try {
        result->detail = DetailLoader::load(*database, *taskID, you, at);
      } catch (const std::exception&) {
        result->detail.reset();
      }
      // Made here, not in finish(): a note of megabytes costs its conversion
      // to UTF-16 on this worker, never on the GUI thread.
      result->detailValue = TaskDetailMap::from(result->detail);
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
  return QtConcurrent::run(&context_.pool, std::move(job)).then(this, [this, number, generation](std::shared_ptr<Result> result) {
    // Whatever happens below, the waiting refresh starts after it: a refresh
    // asked for by what finish() calls waits too, never runs beside this one.
    struct NextStarts {
      BoardRefresh* self;
      ~NextStarts() {
        self->running_ = false;
        self->startWaiting();
      }
    } next{this};
    if (usageGeneration_ == generation && result->live.usage) {
      // Only figures read under the current generation may be reused.
      if (number >= installedRefresh_) {
        usageFigures_ = std::move(result->live.usage);
        usageFiguresGeneration_ = generation;
      }
    }
    finish(std::move(*result), number);
  });
}

void BoardRefresh::finish(Result result, int number) {
  // A refresh that started before the one that last installed (or cleared) a
  // board would put an older board back: drop all of it.
  if (number < installedRefresh_) return;
  if (result.retried) navigation_.setSelectedProjectID(std::nullopt);
  if (result.failed) return;

  if (!result.live.board) {
    if (loaded_) emit undoVoided();
    installedRefresh_ = number;
    lastSeenLoadedForProject_.reset();
    emit activityMarkerRead(0);
    loaded_.reset();
    emit boardReplaced();
    emit loadedChanged();
    emit projectLeft();
    return;
  }

  LoadedBoard board = std::move(*result.live.board);
  madeRows_ = std::move(result.madeRows);
  const std::string project = board.project.id;
  const std::optional<std::string>& selected = navigation_.selectedProjectID();
  if (selected && *selected != project) emit undoVoided();
  navigation_.setSelectedProjectID(project);
  installedRefresh_ = number;

  if (lastSeenLoadedForProject_ == project) {
    apply(std::move(board));
  } else {
    lastSeenLoadedForProject_ = project;
    emit projectLeft();
    // A marker read for another project when the job started is read now.
    emit activityMarkerRead(result.markerRead ? result.marker : readMarker(*context_.writer, project));
    apply(std::move(board));
    emit projectEntered();
  }

  emit boardInstalled();

  // A detail opened or closed while the refresh ran is newer than what it
  // read: the open call's own load fills it.
  if (result.taskID && navigation_.openTaskID() == result.taskID) {
    navigation_.setOpenDetail(std::move(result.detail), std::move(result.detailValue));
  }
  if (result.planSelection && navigation_.openPlanSelection() == result.planSelection) {
    navigation_.setOpenPlanDetail(std::move(result.planDetail));
  }
  if (result.live.dataVersion) lastDataVersion_ = *result.live.dataVersion;
}

void BoardRefresh::apply(LoadedBoard board) {
  std::optional<BoardVM> old;
  if (loaded_) old = std::move(loaded_->board);
  BoardDiff diff = BoardDiff::between(old, board.board, previousActivityIDs_, board.activity);
  previousActivityIDs_.clear();
  for (const ActivityRowVM& row : board.activity) previousActivityIDs_.insert(row.id);

  const Platform& platform = context_.platform;
  const bool reduce = platform.appearance && platform.appearance->reduceMotion();
  const Motion motion = reduce ? Motion::reduced : !diff.tarned.empty() ? Motion::tarn : Motion::land;
  setAndNotify(boardMotion_, motion, this, &BoardRefresh::boardMotionChanged);

  std::vector<std::string> rings(diff.tarned.begin(), diff.tarned.end());
  rings.insert(rings.end(), diff.landed.begin(), diff.landed.end());
  setAndNotify(lastDiff_, std::move(diff), this, &BoardRefresh::lastDiffChanged);

  // The motion is set before the lists change, so the views animate this
  // swap with it.
  loaded_ = std::move(board);
  emit boardReplaced();
  emit loadedChanged();

  for (size_t i = 0; i < rings.size(); ++i) scheduleRing(rings[i], ringStagger * static_cast<int>(i));
}

std::vector<CardRowCache::Made> BoardRefresh::takeMadeRows() const { return std::exchange(madeRows_, {}); }

void BoardRefresh::scheduleRing(const std::string& cardId, std::chrono::milliseconds delay) {
  const uint64_t key = nextRingKey_++;
  ringWaits_[key] = context_.platform.clock->wait(delay, Clock::WaitKind::suspending, this, [this, cardId, key] {
    ring(cardId);
    ringWaits_.erase(key);
  });
}

void BoardRefresh::ring(const std::string& cardId) {
  const int value = ++ringCounter_;
  ringTrigger_[cardId] = value;
  const QString id = QString::fromStdString(cardId);
  emit ringDue(id, value);
  emit ringTriggerChanged();
}

void BoardRefresh::bumpUsageGeneration() {
  ++usageGeneration_;
  usageFigures_.reset();
}

QString BoardRefresh::boardMotionText() const {
  switch (boardMotion_) {
    case Motion::tarn: return QStringLiteral("tarn");
    case Motion::land: return QStringLiteral("land");
    case Motion::reduced: return QStringLiteral("reduced");
  }
  return QStringLiteral("land");
}

RingTriggerValue BoardRefresh::ringTriggerValue() const { return RingTriggerValue(ringTrigger_); }

// ---- Live triggers -----------------------------------------------------------

void BoardRefresh::startLiveUpdates() {
  QPointer<BoardRefresh> self(this);
  // Set while one arrival waits for the GUI thread. Signals arriving then
  // queue nothing more: that call's refresh starts after them and reads what
  // they announce, so a flood of datagrams is not a flood of GUI events.
  auto queued = std::make_shared<std::atomic<bool>>(false);
  try {
    observer_ = std::make_unique<DatabaseChangeObserver>(
        [self] {
          if (self) self->refresh();
        },
        [self, queued](std::function<void()> block) {
          if (queued->exchange(true)) return;
          // Runs on the GUI thread; dropped when the model is gone.
          QMetaObject::invokeMethod(
              QCoreApplication::instance(),
              [self, queued, block = std::move(block)] {
                queued->store(false);
                if (self) block();
              },
              Qt::QueuedConnection);
        });
  } catch (const std::exception& error) {
    // An unsafe or unusable signal folder: the poll loop alone keeps the
    // board live while the window is seen.
    observer_.reset();
    qWarning().noquote() << QString::fromStdString(signalUnavailableMessage(error));
    // Said where the person looks, not only in the log.
    notices_.setLiveUpdatesOff("Live updates are off: no private folder for them could be had (" +
                               std::string(error.what()) + "); the board is re-read every few seconds.");
  }
  startPoll();
}

void BoardRefresh::startPoll() {
  ++pollGeneration_;
  pollWait_.reset();
  schedulePoll(pollGeneration_);
}

void BoardRefresh::schedulePoll(int generation) {
  if (generation != pollGeneration_) return;
  const bool fast = navigation_.windowVisible() && context_.platform.application->isActive();
  pollWait_ = context_.platform.clock->wait(fast ? fastPoll : slowPoll, Clock::WaitKind::suspending, this,
                                            [this, generation] { pollTick(generation); });
}

void BoardRefresh::pollTick(int generation) {
  if (generation != pollGeneration_) return;
  const std::shared_ptr<TarnwickDatabase>& database = context_.database;
  if (navigation_.windowVisible() && database) {
    std::optional<int64_t> version;
    bool replaced = false;
    try {
      // One stat; the refresh's job opens the new file, off this thread.
      replaced = database->fileReplaced();
      if (!replaced) version = database->dataVersion();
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
