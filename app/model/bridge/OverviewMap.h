#pragma once
// The overview snapshot as QML shows it (OverviewValues.h; not valid for
// none).
// The read-outs give the hover tooltip's lines for the current snapshot, or
// null when the hovered day or bucket is not in it.
#include <optional>
#include <string>

#include <QString>
#include <QVariant>

#include "core/overview/OverviewData.h"
#include "data/Timestamp.h"
#include "loading/ActorDirectory.h"
#include "model/bridge/OverviewValues.h"

namespace tarnwick::OverviewMap {

// What the screen shows besides the snapshot: the key prefix of task keys and
// the board's actors (null: every actor drawn from its id alone).
struct Context {
  std::string keyPrefix;
  const ActorDirectory* directory = nullptr;
};

OverviewFiguresValue from(const std::optional<OverviewData::Snapshot>& snapshot, const Context& context);

// The burn-up day nearest to the x value `x` (a day index, fractions between
// days), the earlier on a tie; "" for an empty chart.
QString burnDayAt(const OverviewData::Snapshot& snapshot, double x, Timestamp::Date now);
// The band under x on a category axis whose bands sit at 0, 1, … n − 1
// (each ±0.5 wide); "" outside every band.
QString tokenDayAt(const OverviewData::Snapshot& snapshot, double x);
QString bucketAt(const OverviewData::Snapshot& snapshot, double x);

// {index, lines}: "21 Jan", "Created 42", "Done 30".
QVariant burnReadout(const OverviewData::Snapshot& snapshot, const QString& day);
// {index, lines}: "21 Jan", "On task 1.5k", "Unattributed 0".
QVariant tokenReadout(const OverviewData::Snapshot& snapshot, const QString& day);
// {index, lines}: "1–3d", "1 task".
QVariant cycleReadout(const OverviewData::Snapshot& snapshot, const QString& label);

}  // namespace tarnwick::OverviewMap
