#pragma once
// The shared components' inputs that QML reads as typed values
// (app/qml/ValueTypes.h names them for QML), so the linter checks every
// member a component reads.
#include <QMetaType>
#include <QString>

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

}  // namespace tarnwick
