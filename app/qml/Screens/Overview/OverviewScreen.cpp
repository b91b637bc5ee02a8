/*
 * Answers the overview charts' hover and layout questions. The pointer's x is first turned into a
 * day or bucket name, and that name is then looked up for its tooltip lines, both against the
 * model's figures at the time of the call. The position helpers use only their arguments.
 */
#include "OverviewScreen.h"

#include "model/AppModel.h"
#include "model/bridge/OverviewMap.h"
#include "model/screens/OverviewFigures.h"
#include "model/OverviewMetrics.h"
#include "model/OverviewRange.h"

namespace tarnwick {

namespace {

// The pointer is borrowed from the model's overview, so callers use it within one call and do not
// store it.
const OverviewData::Snapshot* figures(AppModel* appModel) {
  if (!appModel || !appModel->overview().metrics()) return nullptr;
  return &*appModel->overview().metrics();
}

}  // namespace

OverviewScreen::OverviewScreen(QObject* parent) : QObject(parent) {}

OverviewScreen* OverviewScreen::create(QQmlEngine*, QJSEngine*) { return new OverviewScreen(); }

QStringList OverviewScreen::rangeTitles() const {
  QStringList titles;
  for (OverviewRange range : OverviewRanges::all()) {
    const std::string_view raw = OverviewRanges::rawValue(range);
    // A string_view need not end in a null character, so its size is passed along.
    titles.push_back(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())));
  }
  return titles;
}

QString OverviewScreen::burnDayAt(AppModel* appModel, double x) const {
  const auto* snapshot = figures(appModel);
  return snapshot ? OverviewMap::burnDayAt(*snapshot, x, appModel->now()) : QString();
}

QString OverviewScreen::tokenDayAt(AppModel* appModel, double x) const {
  const auto* snapshot = figures(appModel);
  return snapshot ? OverviewMap::tokenDayAt(*snapshot, x) : QString();
}

QString OverviewScreen::bucketAt(AppModel* appModel, double x) const {
  const auto* snapshot = figures(appModel);
  return snapshot ? OverviewMap::bucketAt(*snapshot, x) : QString();
}

QVariant OverviewScreen::burnReadout(AppModel* appModel, const QString& day) const {
  const auto* snapshot = figures(appModel);
  // An empty day, as burnDayAt gives without figures, skips the lookup.
  return snapshot && !day.isEmpty() ? OverviewMap::burnReadout(*snapshot, day) : QVariant();
}

QVariant OverviewScreen::tokenReadout(AppModel* appModel, const QString& day) const {
  const auto* snapshot = figures(appModel);
  return snapshot && !day.isEmpty() ? OverviewMap::tokenReadout(*snapshot, day) : QVariant();
}

QVariant OverviewScreen::cycleReadout(AppModel* appModel, const QString& label) const {
  const auto* snapshot = figures(appModel);
  return snapshot && !label.isEmpty() ? OverviewMap::cycleReadout(*snapshot, label) : QVariant();
}

double OverviewScreen::shareWidth(double fraction, double track) const {
  return OverviewFigures::shareBarWidth(fraction, track);
}

double OverviewScreen::tooltipX(double centre, double width, double chartWidth) const {
  return OverviewFigures::tooltipX(centre, width, chartWidth);
}

double OverviewScreen::bandCentre(double left, double width, int index, int count) const {
  // The half step lands in mid-band: left 10, width 200, index 1 of 4 gives 10 + 200 × 1.5 / 4 =
  // 85.
  return count > 0 ? left + width * (index + 0.5) / count : left;
}

double OverviewScreen::pointX(double left, double width, int index, int count) const {
  // With count - 1 gaps the last point meets the right edge: left 10, width 200, index 1 of 5
  // gives 60. A single point would divide by zero, so it sits at `left`.
  return count > 1 ? left + width * index / (count - 1) : left;
}

double OverviewScreen::valueY(double top, double height, double value, double max) const {
  // y grows downwards: top 20, height 100, value 25 of 100 gives 95. A max of 0 puts the value on
  // the baseline.
  return max > 0 ? top + height * (1 - value / max) : top + height;
}

}  // namespace tarnwick
