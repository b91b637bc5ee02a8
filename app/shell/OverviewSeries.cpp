/*
 * Copies QML value lists into Qt Charts objects and sets a value axis in a safe order. The
 * invokable methods cast the QObject they get and pass it to the static ones, which do the work.
 */
#include "shell/OverviewSeries.h"

#include <QBarSet>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QValueAxis>
#include <QXYSeries>
#include <QtQml/qqml.h>

namespace tarnwick {

void OverviewSeries::registerType() {
  // A static local is initialised once, even with concurrent callers, so repeated calls register
  // nothing new.
  static const bool registered = [] {
    qmlRegisterSingletonType<OverviewSeries>("Tarnwick", 1, 0, "OverviewSeries",
                                             [](QQmlEngine*, QJSEngine*) { return new OverviewSeries; });
    return true;
  }();
  (void)registered;
}

void OverviewSeries::fillLine(QObject* series, const QVariantList& values) const {
  // The cast gives null for null or another type, and the call then does nothing.
  if (auto* xy = qobject_cast<QXYSeries*>(series)) fill(*xy, values);
}

void OverviewSeries::fillBars(QObject* set, const QVariantList& values) const {
  if (auto* bars = qobject_cast<QBarSet*>(set)) fill(*bars, values);
}

void OverviewSeries::setValueAxis(QObject* axis, double max, double interval) const {
  if (auto* value = qobject_cast<QValueAxis*>(axis)) setRange(*value, max, interval);
}

void OverviewSeries::setRange(QValueAxis& axis, double max, double interval) {
  // A chart without positive values gets 0 to 1, since 0 to 0 would have no height.
  const double top = max > 0 ? max : 1;
  axis.setTickType(QValueAxis::TicksFixed);
  axis.setRange(0, top);
  axis.setTickAnchor(0);
  // For a top of 1000, interval 250 gives 4 and is used; interval 10 gives 100, above maxTicks, so
  // fixed ticks stay.
  if (interval > 0 && top / interval <= maxTicks) {
    axis.setTickInterval(interval);
    axis.setTickType(QValueAxis::TicksDynamic);
  }
}

void OverviewSeries::fill(QXYSeries& series, const QVariantList& values) {
  QList<QPointF> points;
  points.reserve(values.size());
  for (qsizetype i = 0; i < values.size(); ++i) points.append(QPointF(static_cast<qreal>(i), values[i].toDouble()));
  series.replace(points);
}

void OverviewSeries::fill(QBarSet& set, const QVariantList& values) {
  QList<qreal> list;
  list.reserve(values.size());
  for (const QVariant& value : values) list.append(value.toDouble());
  // A day without tokens draws nothing, not even an outline.
  set.setPen(Qt::NoPen);
  // Old values go first because append only adds.
  if (set.count() > 0) set.remove(0, set.count());
  set.append(list);
}

}  // namespace tarnwick
