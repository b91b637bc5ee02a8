/*
 * Loads the overview's figures for the selected project and range on a worker and installs them on
 * this object's thread. load() numbers its loads, joins one already running for the same request,
 * and lets a result through only if it is still wanted and no newer one was installed. setRange()
 * changes the range first and then loads, so the load reads the new range.
 */
#include "model/OverviewMetrics.h"

#include <QtConcurrent/QtConcurrent>

#include "core/usage/Pricing.h"
#include "model/bridge/OverviewMap.h"
#include "data/TarnwickDatabase.h"
#include "loading/LoadedBoard.h"
#include "model/OverviewRange.h"
#include "model/StoreIfChanged.h"
#include "model/BoardRefresh.h"
#include "model/Navigation.h"

namespace tarnwick {

OverviewMetrics::OverviewMetrics(const ModelContext& context, const Navigation& navigation,
                                 const BoardRefresh& boardRefresh, QObject* parent)
    : QObject(parent), context_(context), navigation_(navigation), boardRefresh_(boardRefresh) {}

OverviewMetrics::~OverviewMetrics() = default;

QFuture<void> OverviewMetrics::setRange(OverviewRange range) {
  setAndNotify(range_, range, this, &OverviewMetrics::rangeChanged);
  return load();
}

void OverviewMetrics::setMetrics(std::optional<OverviewData::Snapshot> metrics) {
  setAndNotify(metrics_, std::move(metrics), this, &OverviewMetrics::metricsChanged);
}

OverviewFiguresValue OverviewMetrics::metricsValue() const {
  OverviewMap::Context context;
  const auto& loaded = boardRefresh_.loaded();
  if (loaded) {
    context.keyPrefix = loaded->board.projectKey;
    // The directory is borrowed from the loaded board, so the context is used only within this
    // call.
    context.directory = &loaded->actorDirectory;
  }
  return OverviewMap::from(metrics_, context);
}

QFuture<void> OverviewMetrics::load() {
  const auto& database = context_.database;
  if (!database) {
    // Counts as the newest installed load, so a load still running with a lower number cannot
    // bring figures back.
    installedLoad_ = ++loadCounter_;
    setMetrics(std::nullopt);
    return QtFuture::makeReadyFuture();
  }
  const std::optional<std::string> project = navigation_.selectedProjectID();
  const OverviewRange range = range_;
  // A project switch asks twice (the switch, then the board it installs):
  // both follow the same board read, so the second takes the first's result.
  const int boardReads = boardRefresh_.readsStarted();
  // A board read started since then makes the counts differ, so a new load runs rather than
  // reusing older figures.
  if (inFlight_ && !inFlight_->done.isFinished() && inFlight_->project == project && inFlight_->range == range &&
      inFlight_->boardReads == boardReads) {
    return inFlight_->done;
  }
  const uint64_t number = ++loadCounter_;
  auto read = [database, project, range, at = context_.now(),
               hook = loadHook_]() -> std::optional<OverviewData::Snapshot> {
    if (hook) hook(range);
    try {
      return database->read([&](SQLite::Database& db) {
        return OverviewData::load(db, project, OverviewRanges::window(range), at, Pricing::shared());
      });
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
  QFuture<void> done =
      QtConcurrent::run(&context_.pool, std::move(read))
          .then(this, [this, number, project, range](std::optional<OverviewData::Snapshot> snapshot) {
            // Loads may finish in any order: only figures of the project and
            // range still selected, and newer than those shown, are put on
            // screen.
            if (number < installedLoad_ || project != navigation_.selectedProjectID() || range != range_) return;
            // Had load 4 landed before load 3, this would hold 4 and the test above would drop 3.
            // A failed read gets here as an empty snapshot and clears the figures.
            installedLoad_ = number;
            setMetrics(std::move(snapshot));
          });
  inFlight_ = LoadInFlight{project, range, boardReads, done};
  return done;
}

}  // namespace tarnwick
