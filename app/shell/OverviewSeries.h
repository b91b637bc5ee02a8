#pragma once
// Fills the overview's chart series in one call each, so a chart of a
// thousand days is never built point by point from QML. It is the one piece
// of the screen that needs Qt Charts, so the shell (not the model) owns it
// and registers it with QML as the singleton "OverviewSeries".
#include <QObject>
#include <QVariantList>

class QXYSeries;
class QBarSet;
class QValueAxis;

namespace tarnwick {

class OverviewSeries : public QObject {
  Q_OBJECT

 public:
  explicit OverviewSeries(QObject* parent = nullptr) : QObject(parent) {}

  // Registers the singleton type in the module "Tarnwick" (once per process;
  // each engine gets an instance of its own).
  static void registerType();

  // Replaces every point of `series` (a QXYSeries) with (i, values[i]).
  // Anything else is left alone.
  Q_INVOKABLE void fillLine(QObject* series, const QVariantList& values) const;
  // Replaces every value of `set` (a QBarSet) with `values`.
  Q_INVOKABLE void fillBars(QObject* set, const QVariantList& values) const;

  // Puts `axis` (a QValueAxis) on 0…max with a tick every `interval`. Dynamic
  // ticks are counted from the range and the interval, so the two must never
  // be set one after the other by bindings: between the two writes a large
  // range meets a small interval and the axis lays out millions of ticks.
  // The change is made under fixed ticks instead; an interval that would
  // still give more than maxTicks ticks (or none) keeps the fixed ones.
  Q_INVOKABLE void setValueAxis(QObject* axis, double max, double interval) const;
  static constexpr double maxTicks = 64;

  static void fill(QXYSeries& series, const QVariantList& values);
  static void fill(QBarSet& set, const QVariantList& values);
  static void setRange(QValueAxis& axis, double max, double interval);
};

}  // namespace tarnwick
