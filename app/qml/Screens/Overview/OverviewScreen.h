#pragma once
// What the overview screen asks of C++ while the pointer moves: which day or
// bucket lies under an x value of a chart, the tooltip lines of the hovered
// one in the model's current figures (null once it is gone from them), and
// the few widths that depend on the laid-out size.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("model/AppModel.h")

class QQmlEngine;
class QJSEngine;

namespace tarnwick {

class AppModel;

class OverviewScreen : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  static OverviewScreen* create(QQmlEngine*, QJSEngine*);

  // The range control's segments: "7 days", "30 days", "All time".
  Q_INVOKABLE QStringList rangeTitles() const;

  // The burn-up day nearest to the chart's x value (a day index); "" when
  // there are no figures or no days.
  Q_INVOKABLE QString burnDayAt(AppModel* appModel, double x) const;
  // The tokens chart's day, or the cycle chart's bucket, whose band holds x.
  Q_INVOKABLE QString tokenDayAt(AppModel* appModel, double x) const;
  Q_INVOKABLE QString bucketAt(AppModel* appModel, double x) const;
  // {index, lines} for the hovered day or bucket, null when the current
  // figures do not hold it.
  Q_INVOKABLE QVariant burnReadout(AppModel* appModel, const QString& day) const;
  Q_INVOKABLE QVariant tokenReadout(AppModel* appModel, const QString& day) const;
  Q_INVOKABLE QVariant cycleReadout(AppModel* appModel, const QString& label) const;
  // A "Who closed the work" bar: fraction × track, at least 2.
  Q_INVOKABLE double shareWidth(double fraction, double track) const;
  // The tooltip's x, centred on `centre` and kept inside the chart.
  Q_INVOKABLE double tooltipX(double centre, double width, double chartWidth) const;

  // Where the charts' own labels go, worked out from the plot area and the
  // figures alone. Asking the chart (mapToPosition) instead answers from
  // whatever axes it has laid out so far, which lag a change of range.
  // The centre of band `index` of `count` across a plot from `left`, `width` wide.
  Q_INVOKABLE double bandCentre(double left, double width, int index, int count) const;
  // Point `index` of `count` spread from edge to edge.
  Q_INVOKABLE double pointX(double left, double width, int index, int count) const;
  // The height of `value` on a 0…max axis over a plot from `top`, `height` tall.
  Q_INVOKABLE double valueY(double top, double height, double value, double max) const;

 private:
  explicit OverviewScreen(QObject* parent = nullptr);
};

}  // namespace tarnwick
