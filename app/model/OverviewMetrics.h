#pragma once
// The overview family of the model: the chosen range and the figures computed
// for the selected project over it. Loads run off the GUI thread and may end
// in any order; only the newest figures for the project and range still
// selected are shown. Owned by AppModel, which shows them to QML.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QFuture>
#include <QObject>
#include <QVariant>

#include "core/overview/OverviewData.h"
#include "model/OverviewRange.h"
#include "model/bridge/OverviewValues.h"
#include "model/ModelContext.h"

namespace tarnwick {

class BoardRefresh;
class Navigation;

class OverviewMetrics : public QObject {
  Q_OBJECT

 public:
  OverviewMetrics(const ModelContext& context, const Navigation& navigation, const BoardRefresh& boardRefresh,
                  QObject* parent = nullptr);
  ~OverviewMetrics() override;

  OverviewRange range() const { return range_; }
  // Stores the range (notifying on a change) and reloads the figures.
  QFuture<void> setRange(OverviewRange range);
  const std::optional<OverviewData::Snapshot>& metrics() const { return metrics_; }
  // The figures as QML reads them, keyed to the loaded board's prefix and actors.
  OverviewFiguresValue metricsValue() const;

  // Recomputes the figures for the selected project and range; none without
  // a database or when the read fails. The future ends when the result was
  // applied or dropped as stale. A load of the same project and range still
  // in flight, asked for since the last board read started, is shared: no
  // change has been seen since it was asked for.
  QFuture<void> load();

  // Tests only: runs on the reading thread before every overview read, with
  // the range that read is for (a test may hold one load back).
  void setLoadHook(std::function<void(OverviewRange)> hook) { loadHook_ = std::move(hook); }

 signals:
  void rangeChanged();
  void metricsChanged();

 private:
  void setMetrics(std::optional<OverviewData::Snapshot> metrics);

  const ModelContext& context_;
  const Navigation& navigation_;
  const BoardRefresh& boardRefresh_;
  OverviewRange range_ = OverviewRange::week;
  std::optional<OverviewData::Snapshot> metrics_;
  std::function<void(OverviewRange)> loadHook_;
  uint64_t loadCounter_ = 0;    // numbers handed to loads
  uint64_t installedLoad_ = 0;  // number of the last load that was applied
  struct LoadInFlight {
    std::optional<std::string> project;
    OverviewRange range;
    int boardReads;  // the refresh's readsStarted() when it was asked for
    QFuture<void> done;
  };
  std::optional<LoadInFlight> inFlight_;
};

}  // namespace tarnwick
