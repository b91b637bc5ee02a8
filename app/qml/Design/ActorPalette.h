#pragma once
// Actor and chart colours for QML. Only `youChart` follows the appearance.
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "SharedSingleton.h"

#include "model/design/ActorPaletteTokens.h"

#define TARNWICK_ACTOR_TOKEN(name) \
  Q_PROPERTY(QColor name READ name NOTIFY changed) \
 public: \
  QColor name() const { return color(ActorPaletteTokens::name); } \
 private:

namespace tarnwick {

class ActorPalette : public QObject, public SharedSingleton<ActorPalette> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  TARNWICK_ACTOR_TOKEN(claudeCode)
  TARNWICK_ACTOR_TOKEN(you)
  TARNWICK_ACTOR_TOKEN(initialsInk)
  TARNWICK_ACTOR_TOKEN(claudeCodeChart)
  TARNWICK_ACTOR_TOKEN(cursorChart)
  TARNWICK_ACTOR_TOKEN(codexChart)
  TARNWICK_ACTOR_TOKEN(claudeDesktopChart)
  TARNWICK_ACTOR_TOKEN(youChart)

 public:
  // The chart colour of an actor id (exact match; unknown ids → youChart).
  Q_INVOKABLE QColor chartColor(const QString& actorId) const;

  static QColor color(const DynamicColor& token);

 signals:
  void changed();

 private:
  friend class SharedSingleton<ActorPalette>;
  explicit ActorPalette(QObject* parent);
};

}  // namespace tarnwick
