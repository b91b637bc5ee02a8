#include "model/OverviewMetrics.h"

#include <QtConcurrent/QtConcurrent>

#include "core/usage/Pricing.h"
#include "model/AppModel.h"
#include "model/bridge/OverviewMap.h"
#include "data/TarnwickDatabase.h"
#include "loading/LoadedBoard.h"
#include "model/OverviewRange.h"
#include "model/StoreIfChanged.h"
#include "model/BoardRefresh.h"
#include "model/Navigation.h"

namespace tarnwick {

OverviewMetrics::OverviewMetrics(AppModel& model) : QObject(&model), model_(model) {}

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
  const auto& loaded = model_.boardRefresh().loaded();
  if (loaded) {
    context.keyPrefix = loaded->board.projectKey;
    context.directory = &loaded->actorDirectory;
  }
  return OverviewMap::from(metrics_, context);
}

QFuture<void> OverviewMetrics::load() {
  const uint64_t number = ++loadCounter_;
  const auto& database = model_.database();
  if (!database) {
    installedLoad_ = number;
    setMetrics(std::nullopt);
    return QtFuture::makeReadyFuture();
  }
  const std::optional<std::string> project = model_.navigation().selectedProjectID();
  const OverviewRange range = range_;
  return QtConcurrent::run(&model_.backgroundPool(), [database, project, range, at = model_.now(),
                            hook = loadHook_]() -> std::optional<OverviewData::Snapshot> {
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
        if (number < installedLoad_ || project != model_.navigation().selectedProjectID() || range != range_) return;
        installedLoad_ = number;
        setMetrics(std::move(snapshot));
      });
}

}  // namespace tarnwick
