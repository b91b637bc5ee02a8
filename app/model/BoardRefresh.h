#pragma once
// The refresh family of the model: the one road by which the board and the
// open details follow the database. It holds what the last refresh loaded,
// swaps a new load in (diff, motion, the cards' ring pulses), drops a result
// older than the one already shown, and keeps the board live through the
// change signal and the poll loop. Owned by AppModel, which shows its state to
// QML; it reads the selection from Navigation and writes the open details
// there, and tells by signals what the families built after it follow (the
// lists, the branch, the menus, the overview, the undo history).
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <QFuture>
#include <QPromise>
#include <QObject>
#include <QString>

#include "loading/BoardDiff.h"
#include "loading/LiveBoardLoader.h"
#include "loading/LoadedBoard.h"
#include "model/ModelContext.h"
#include "model/bridge/BoardValues.h"
#include "model/bridge/CardRowCache.h"

namespace tarnwick {

class ClockWait;
class DatabaseChangeObserver;
class Navigation;
class Notices;

class BoardRefresh : public QObject {
  Q_OBJECT

 public:
  // How the board swaps in a new load: "tarn" when cards arrived, "land"
  // otherwise, "reduced" when the person asked for less motion.
  enum class Motion { tarn, land, reduced };
  Q_ENUM(Motion)

  BoardRefresh(const ModelContext& context, Navigation& navigation, Notices& notices, QObject* parent = nullptr);
  ~BoardRefresh() override;

  // Reloads the selected project's board, the open task and plan, then
  // records the data version. Never fails; the future finishes when a
  // refresh that read after this call is done (also when its result was
  // dropped as stale). Finishes at once without a database. While a refresh
  // runs, every call shares the one refresh that starts after it.
  QFuture<void> refresh();
  // Observes the change signal (each arrival refreshes; an unusable signal
  // folder is logged once and left out) and starts the poll loop. The owner
  // calls it once, with a database and live updates on.
  void startLiveUpdates();
  // Starts (or restarts) the poll loop.
  void startPoll();
  // Ends the poll loop, the pending ring pulses and the observer; nothing
  // runs after it.
  void stop();
  // Token usage was written by this application (import, demo data, trash
  // purge, task deletion): the next refresh reads the usage figures again
  // instead of reusing them.
  void bumpUsageGeneration();

  const std::optional<LoadedBoard>& loaded() const { return loaded_; }
  const std::map<std::string, int>& ringTrigger() const { return ringTrigger_; }
  // The rows of the loaded cards made beside the read of a board shown first
  // (none otherwise), handed over once.
  std::vector<CardRowCache::Made> takeMadeRows() const;
  const std::optional<BoardDiff>& lastDiff() const { return lastDiff_; }
  Motion boardMotion() const { return boardMotion_; }
  int64_t lastDataVersion() const { return lastDataVersion_; }
  // The project whose board is installed and whose marker was read.
  const std::optional<std::string>& lastSeenLoadedForProject() const { return lastSeenLoadedForProject_; }
  const std::set<int64_t>& previousActivityIDs() const { return previousActivityIDs_; }
  int ringCounter() const { return ringCounter_; }
  // How many board reads have started: a read that follows another change
  // than the ones already read raises it.
  int readsStarted() const { return refreshCounter_; }
  bool hasObserver() const { return observer_ != nullptr; }
  bool isPolling() const { return pollWait_ != nullptr; }

  // As QML reads them: "tarn", "land" or "reduced"; each card's counter.
  QString boardMotionText() const;
  RingTriggerValue ringTriggerValue() const;

  // Tests only: runs inside every board read, on the reading thread, right
  // after the snapshot began, with the refresh's number.
  void setBoardLoadHook(std::function<void(int refreshNumber)> hook) { boardLoadHook_ = std::move(hook); }

 signals:
  void loadedChanged();
  void boardMotionChanged();
  void ringTriggerChanged();
  void lastDiffChanged();
  // The board was swapped in or cleared: emitted right before loadedChanged,
  // so the lists show it first.
  void boardReplaced();
  // The "last seen" activity marker of the board about to be shown (0 when
  // there is no board).
  void activityMarkerRead(qint64 id);
  // A card's ring pulse is due: emitted right before ringTriggerChanged, with
  // the value the card's counter in ringTriggerValue now holds.
  void ringDue(const QString& cardId, int value);
  // The board went, or another project's board is about to be shown: the
  // undo history no longer applies.
  void undoVoided();
  // The project shown is leaving (another one's board, or none), and after a
  // new project's board is in: its branch is unknown, then read again.
  void projectLeft();
  void projectEntered();
  // A board was installed (after the lists and before the open details): what
  // follows every refresh (menus, notifications, the shown overview) reads.
  void boardInstalled();

 private:
  struct Result;
  QFuture<void> start();
  void startWaiting();
  void finish(Result result, int number);
  void apply(LoadedBoard board);
  void scheduleRing(const std::string& cardId, std::chrono::milliseconds delay);
  void ring(const std::string& cardId);
  void schedulePoll(int generation);
  void pollTick(int generation);

  const ModelContext& context_;
  Navigation& navigation_;
  Notices& notices_;
  std::optional<LoadedBoard> loaded_;
  std::map<std::string, int> ringTrigger_;
  // The loaded cards' rows made beside the read, until the lists take them.
  mutable std::vector<CardRowCache::Made> madeRows_;
  std::optional<BoardDiff> lastDiff_;
  Motion boardMotion_ = Motion::land;
  std::optional<std::string> lastSeenLoadedForProject_;
  std::set<int64_t> previousActivityIDs_;
  int64_t lastDataVersion_ = -1;

  bool running_ = false;
  // The refresh asked for while one runs; it starts when that one ends.
  std::shared_ptr<QPromise<void>> waiting_;
  int refreshCounter_ = 0;    // numbers handed to refreshes
  int installedRefresh_ = 0;  // number of the last refresh that installed or cleared a board
  uint64_t usageGeneration_ = 0;
  // The usage figures of the last board read and the generation they belong to.
  std::optional<LiveBoardLoader::UsageFigures> usageFigures_;
  uint64_t usageFiguresGeneration_ = 0;
  std::function<void(int)> boardLoadHook_;

  int ringCounter_ = 0;
  std::map<uint64_t, std::unique_ptr<ClockWait>> ringWaits_;
  uint64_t nextRingKey_ = 0;

  std::unique_ptr<DatabaseChangeObserver> observer_;
  std::unique_ptr<ClockWait> pollWait_;
  int pollGeneration_ = 0;
};

}  // namespace tarnwick
