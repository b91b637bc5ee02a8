#pragma once
// The shared components' inputs that QML reads as typed values
// (app/qml/ValueTypes.h names them for QML), so the linter checks every
// member a component reads.
#include <QMetaType>
#include <QString>
#include <QVariantList>

#include "model/bridge/ActorValue.h"

namespace tarnwick {

// One agent of the connect list (ComponentVariants::connectRow): control is
// "button", "busy" or "done", controlText its title.
class ConnectRowValue {
  Q_GADGET
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(tarnwick::ActorValue actor MEMBER actor)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString note MEMBER note)
  Q_PROPERTY(QString control MEMBER control)
  Q_PROPERTY(QString controlText MEMBER controlText)

 public:
  QString id;
  ActorValue actor;
  QString name;
  QString note;
  QString control;
  QString controlText;
  bool operator==(const ConnectRowValue&) const = default;
};

// One row of the properties list (ComponentVariants::properties): kind is
// "text", "chip", "actor" or "mono"; actor is set only for an "actor" row,
// tooltip is "" for none.
class PropertyRowValue {
  Q_GADGET
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString kind MEMBER kind)
  Q_PROPERTY(QString value MEMBER value)
  Q_PROPERTY(tarnwick::ActorValue actor MEMBER actor)
  Q_PROPERTY(QString tooltip MEMBER tooltip)

 public:
  QString label;
  QString kind;
  QString value;
  ActorValue actor;
  QString tooltip;
  bool operator==(const PropertyRowValue&) const = default;
};

// One line of the usage block: fill is the cost bar's fill width.
class UsageLineValue {
  Q_GADGET
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString label MEMBER label)
  Q_PROPERTY(QString tokensText MEMBER tokensText)
  Q_PROPERTY(QString costText MEMBER costText)
  Q_PROPERTY(double fill MEMBER fill)

 public:
  QString id;
  QString label;
  QString tokensText;
  QString costText;
  double fill = 0;
  bool operator==(const UsageLineValue&) const = default;
};

// The usage block (ComponentVariants::usage): lines hold UsageLineValue;
// absent texts are "".
class UsageBlockValue {
  Q_GADGET
  Q_PROPERTY(QString tokens MEMBER tokens)
  Q_PROPERTY(QString cost MEMBER cost)
  Q_PROPERTY(bool hasCost MEMBER hasCost)
  Q_PROPERTY(QVariantList lines MEMBER lines)
  Q_PROPERTY(QString followUpNote MEMBER followUpNote)
  Q_PROPERTY(QString modelsNote MEMBER modelsNote)
  Q_PROPERTY(QString unpricedNote MEMBER unpricedNote)

 public:
  QString tokens;
  QString cost;
  bool hasCost = false;
  QVariantList lines;
  QString followUpNote;
  QString modelsNote;
  QString unpricedNote;
  bool operator==(const UsageBlockValue&) const = default;
};

// One actor's segment of the closed-this-week bar and its legend text.
class ClosedBarSegmentValue {
  Q_GADGET
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(tarnwick::ActorValue actor MEMBER actor)
  Q_PROPERTY(int count MEMBER count)
  Q_PROPERTY(QString legend MEMBER legend)

 public:
  QString id;
  ActorValue actor;
  int count = 0;
  QString legend;
  bool operator==(const ClosedBarSegmentValue&) const = default;
};

// The closed-this-week bar (ComponentVariants::closed): segments hold
// ClosedBarSegmentValue. `valid` is false without a board, when the bar
// shows neither segments nor its empty text.
class ClosedBarValue {
  Q_GADGET
  Q_PROPERTY(bool valid MEMBER valid)
  Q_PROPERTY(int total MEMBER total)
  Q_PROPERTY(QVariantList segments MEMBER segments)

 public:
  bool valid = false;
  int total = 0;
  QVariantList segments;
  bool operator==(const ClosedBarValue&) const = default;
};

}  // namespace tarnwick
