#pragma once
// A filled rounded rectangle with an optional border, with the same pixels as
// a Rectangle of the same colours, border and radius, drawn from one texture
// that every box of the same size, look and pixel density in a window
// shares. A Rectangle's node paints its rounded corners anew for each
// rectangle (with the software renderer also for the ones off screen), which
// on a board of a thousand cards costs a tenth of making and drawing it.
#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarnwick {

class RoundedBox : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
  Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY lookChanged)
  Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY lookChanged)
  Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)

 public:
  // What a box looks like, apart from its size.
  struct Look {
    QColor color;
    QColor borderColor;
    qreal borderWidth = 0;
    qreal radius = 0;
  };

  explicit RoundedBox(QQuickItem* parent = nullptr);

  QColor color() const { return look_.color; }
  void setColor(const QColor& color);
  QColor borderColor() const { return look_.borderColor; }
  void setBorderColor(const QColor& color);
  qreal borderWidth() const { return look_.borderWidth; }
  void setBorderWidth(qreal width);
  qreal radius() const { return look_.radius; }
  void setRadius(qreal radius);

  // The box's pixels at `size` (device-independent) and pixel ratio `dpr`,
  // the way the software renderer paints a Rectangle: the straight border
  // and the fill unsmoothed, the corners from an antialiased circle.
  // `borderWidth` is the drawn width (0 for no border).
  static QImage paint(const Look& look, QSize size, qreal dpr);

 signals:
  void lookChanged();

 protected:
  QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 private:
  Look look_{QColor(Qt::white), QColor(Qt::black), 0, 0};
};

}  // namespace tarnwick
