#pragma once
// The overview snapshot as QML shows it (OverviewMap makes it): every figure
// already a display text, every position a number, so the screen only lays
// out. Typed, so the QML linter checks what the screen reads
// (app/qml/ValueTypes.h names them for QML); `valid` is false before the
// first snapshot, and every other member is then empty.
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "model/bridge/ActorValue.h"

namespace tarnwick {

// One key figure; note is " " when there is none.
class OverviewKpi {
  Q_GADGET
  Q_PROPERTY(QString value MEMBER value)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString note MEMBER note)

 public:
  QString value;
  QString label;
  QString note;
  bool operator==(const OverviewKpi&) const = default;
};

// A label under a chart at a day or band index.
class ChartTick {
  Q_GADGET
  Q_PROPERTY(int index MEMBER index)
  Q_PROPERTY(QString label MEMBER label)

 public:
  int index = 0;
  QString label;
  bool operator==(const ChartTick&) const = default;
};

// A label beside a chart at a value.
class ValueTick {
  Q_GADGET
  Q_PROPERTY(double value MEMBER value)
  Q_PROPERTY(QString label MEMBER label)

 public:
  double value = 0;
  QString label;
  bool operator==(const ValueTick&) const = default;
};

// created and completed are numbers per day index; ticks hold ChartTick.
class BurnUpFigures {
  Q_GADGET
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QStringList days MEMBER days)
  Q_PROPERTY(QVariantList created MEMBER created)
  Q_PROPERTY(QVariantList completed MEMBER completed)
  Q_PROPERTY(QVariantList ticks MEMBER ticks)
  Q_PROPERTY(double yMax MEMBER yMax)
  Q_PROPERTY(double yStep MEMBER yStep)
  Q_PROPERTY(QString endCreated MEMBER endCreated)
  Q_PROPERTY(QString endCompleted MEMBER endCompleted)

 public:
  QString title;
  QStringList days;
  QVariantList created;
  QVariantList completed;
  QVariantList ticks;
  double yMax = 0;
  double yStep = 0;
  QString endCreated;
  QString endCompleted;
  bool operator==(const BurnUpFigures&) const = default;
};

// One actor's completions: count as digits, fraction of the window's.
class WhoClosedRow {
  Q_GADGET
  Q_PROPERTY(QString actorId MEMBER actorId)
  Q_PROPERTY(tarnwick::ActorValue actor MEMBER actor)
  Q_PROPERTY(QString count MEMBER count)
  Q_PROPERTY(double fraction MEMBER fraction)

 public:
  QString actorId;
  ActorValue actor;
  QString count;
  double fraction = 0;
  bool operator==(const WhoClosedRow&) const = default;
};

// rows hold WhoClosedRow, most completions first.
class WhoClosedFigures {
  Q_GADGET
  Q_PROPERTY(QString subtitle MEMBER subtitle)
  Q_PROPERTY(QVariantList rows MEMBER rows)

 public:
  QString subtitle;
  QVariantList rows;
  bool operator==(const WhoClosedFigures&) const = default;
};

// onTask and unattributed are numbers per day; ticks hold ChartTick, yTicks
// ValueTick.
class TokenFigures {
  Q_GADGET
  Q_PROPERTY(QStringList days MEMBER days)
  Q_PROPERTY(QVariantList onTask MEMBER onTask)
  Q_PROPERTY(QVariantList unattributed MEMBER unattributed)
  Q_PROPERTY(QVariantList ticks MEMBER ticks)
  Q_PROPERTY(double yMax MEMBER yMax)
  Q_PROPERTY(double yStep MEMBER yStep)
  Q_PROPERTY(QVariantList yTicks MEMBER yTicks)

 public:
  QStringList days;
  QVariantList onTask;
  QVariantList unattributed;
  QVariantList ticks;
  double yMax = 0;
  double yStep = 0;
  QVariantList yTicks;
  bool operator==(const TokenFigures&) const = default;
};

// One task of the most expensive: tokens and cost ("\u2014" for none) as
// texts, the bar's two parts as widths.
class ExpensiveRow {
  Q_GADGET
  Q_PROPERTY(QString taskId MEMBER taskId)
  Q_PROPERTY(QString key MEMBER key)
  Q_PROPERTY(QString title MEMBER title)
  Q_PROPERTY(QString tokens MEMBER tokens)
  Q_PROPERTY(QString cost MEMBER cost)
  Q_PROPERTY(double firstWidth MEMBER firstWidth)
  Q_PROPERTY(double followUpWidth MEMBER followUpWidth)

 public:
  QString taskId;
  QString key;
  QString title;
  QString tokens;
  QString cost;
  double firstWidth = 0;
  double followUpWidth = 0;
  bool operator==(const ExpensiveRow&) const = default;
};

// rows hold ExpensiveRow, most tokens first.
class ExpensiveFigures {
  Q_GADGET
  Q_PROPERTY(bool showsCost MEMBER showsCost)
  Q_PROPERTY(QVariantList rows MEMBER rows)

 public:
  bool showsCost = false;
  QVariantList rows;
  bool operator==(const ExpensiveFigures&) const = default;
};

// axisLabels are escaped for the chart axis; counts are numbers per bucket.
class CycleFigures {
  Q_GADGET
  Q_PROPERTY(QString subtitle MEMBER subtitle)
  Q_PROPERTY(QStringList labels MEMBER labels)
  Q_PROPERTY(QStringList axisLabels MEMBER axisLabels)
  Q_PROPERTY(QVariantList counts MEMBER counts)
  Q_PROPERTY(double yMax MEMBER yMax)
  Q_PROPERTY(double yStep MEMBER yStep)

 public:
  QString subtitle;
  QStringList labels;
  QStringList axisLabels;
  QVariantList counts;
  double yMax = 0;
  double yStep = 0;
  bool operator==(const CycleFigures&) const = default;
};

// count is "3/7".
class OverviewMilestone {
  Q_GADGET
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString count MEMBER count)
  Q_PROPERTY(double fraction MEMBER fraction)

 public:
  QString name;
  QString count;
  double fraction = 0;
  bool operator==(const OverviewMilestone&) const = default;
};

// followUp, models and untracked are "" for none.
class TokensWentFigures {
  Q_GADGET
  Q_PROPERTY(QString headline MEMBER headline)
  Q_PROPERTY(double fraction MEMBER fraction)
  Q_PROPERTY(QString onTasks MEMBER onTasks)
  Q_PROPERTY(QString followUp MEMBER followUp)
  Q_PROPERTY(QString unattributed MEMBER unattributed)
  Q_PROPERTY(QString models MEMBER models)
  Q_PROPERTY(QString untracked MEMBER untracked)

 public:
  QString headline;
  double fraction = 0;
  QString onTasks;
  QString followUp;
  QString unattributed;
  QString models;
  QString untracked;
  bool operator==(const TokensWentFigures&) const = default;
};

// kpis hold five OverviewKpi, milestones OverviewMilestone.
class OverviewFiguresValue {
  Q_GADGET
  Q_PROPERTY(bool valid MEMBER valid)
  Q_PROPERTY(QVariantList kpis MEMBER kpis)
  Q_PROPERTY(tarnwick::BurnUpFigures burnUp MEMBER burnUp)
  Q_PROPERTY(tarnwick::WhoClosedFigures whoClosed MEMBER whoClosed)
  Q_PROPERTY(tarnwick::TokenFigures tokens MEMBER tokens)
  Q_PROPERTY(tarnwick::ExpensiveFigures expensive MEMBER expensive)
  Q_PROPERTY(tarnwick::CycleFigures cycle MEMBER cycle)
  Q_PROPERTY(QVariantList milestones MEMBER milestones)
  Q_PROPERTY(tarnwick::TokensWentFigures tokensWent MEMBER tokensWent)

 public:
  bool valid = false;
  QVariantList kpis;
  BurnUpFigures burnUp;
  WhoClosedFigures whoClosed;
  TokenFigures tokens;
  ExpensiveFigures expensive;
  CycleFigures cycle;
  QVariantList milestones;
  TokensWentFigures tokensWent;
  bool operator==(const OverviewFiguresValue&) const = default;
};

}  // namespace tarnwick
