#pragma once
// An agent or the person as QML reads it off a typed value (app/qml/
// ValueTypes.h names it for QML): the same four members as the actor maps of
// VariantValues::actor, so the avatar and name pieces read either.
#include <QMetaType>
#include <QString>

#include "loading/ActorRef.h"

namespace tarnwick {

class ActorValue {
  Q_GADGET
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString displayName MEMBER displayName)
  Q_PROPERTY(QString initials MEMBER initials)
  Q_PROPERTY(QString hueHex MEMBER hueHex)

 public:
  ActorValue() = default;
  explicit ActorValue(const ActorRef& actor)
      : id(QString::fromStdString(actor.id)),
        displayName(QString::fromStdString(actor.displayName)),
        initials(QString::fromStdString(actor.initials)),
        hueHex(QString::fromStdString(actor.hueHex)) {}

  QString id;
  QString displayName;
  QString initials;
  QString hueHex;
  bool operator==(const ActorValue&) const = default;
};

}  // namespace tarnwick
