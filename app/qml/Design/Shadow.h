#pragma once
// The shadow tokens for QML, resolved for the current appearance: a colour, a
// spread radius and an offset, plus the token as translucent layers (each
// {spread, opacity}; the opacities add up to the colour's alpha) for a shape
// that draws its shadow as stacked rectangles. ShadowLayers draws the soft
// form (SoftShadow) from the colour, radius and offset.
#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "SharedSingleton.h"

#include "model/design/ShadowToken.h"

namespace tarnwick {

class ShadowValue {
  Q_GADGET
  QML_VALUE_TYPE(shadowToken)
  Q_PROPERTY(QColor color MEMBER color)
  Q_PROPERTY(qreal radius MEMBER radius)
  Q_PROPERTY(qreal x MEMBER x)
  Q_PROPERTY(qreal y MEMBER y)
  Q_PROPERTY(QVariantList layers MEMBER layers)

 public:
  QColor color;
  qreal radius = 0;
  qreal x = 0;
  qreal y = 0;
  QVariantList layers;
};

class Shadow : public QObject, public SharedSingleton<Shadow> {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(tarnwick::ShadowValue card READ card NOTIFY changed)
  Q_PROPERTY(tarnwick::ShadowValue sheet READ sheet NOTIFY changed)

 public:
  ShadowValue card() const;
  ShadowValue sheet() const;
  static ShadowValue resolved(const ShadowToken& token);

 signals:
  void changed();

 private:
  friend class SharedSingleton<Shadow>;
  explicit Shadow(QObject* parent);
};

}  // namespace tarnwick
