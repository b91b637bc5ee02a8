#pragma once
// A soft drop shadow of a rounded rectangle: a blurred rounded rectangle in
// the shadow's colour, drawn as nine slices of one small picture. The
// picture is blurred once per corner radius, blur and colour and shared by
// every shadow that asks for the same, so a shadow costs no blur when it
// moves, resizes or redraws. (The design draws no shader effects.)
#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tarnwick {

class SoftShadow : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // The shadow's colour, its alpha included.
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
  // The blur radius in points: how far the shadow fades out past the shape.
  Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY changed)
  // The corner radius of the shape that casts it.
  Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
  // margin(blur): how far the item must reach past the shape on each side.
  Q_PROPERTY(int reach READ reach NOTIFY changed)

 public:
  explicit SoftShadow(QQuickItem* parent = nullptr);

  QColor color() const { return color_; }
  void setColor(const QColor& color);
  qreal blur() const { return blur_; }
  void setBlur(qreal blur);
  qreal cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(qreal radius);
  int reach() const { return margin(blur_); }

  // The shadow's extent past the shape on each side: the item is the shape
  // grown by this much (then moved by the token's offset).
  static int margin(qreal blur);
  // The nine-slice picture for a corner radius, blur and colour (cached):
  // a square whose corners are 2 × margin + radius wide and whose middle
  // rows and columns are the straight edges.
  static QImage picture(qreal cornerRadius, qreal blur, const QColor& color);

  void paint(QPainter* painter) override;

 signals:
  void changed();

 private:
  QColor color_ = Qt::transparent;
  qreal blur_ = 0;
  qreal cornerRadius_ = 0;
};

}  // namespace tarnwick
