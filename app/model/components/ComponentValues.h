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

}  // namespace tarnwick
