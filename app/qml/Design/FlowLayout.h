#pragma once
// A container that lays its children out left to right at their implicit
// sizes and wraps to a new line when the next child would run past its width,
// like words in a paragraph. Without an explicit width it is one line wide
// (implicitWidth); its implicitHeight follows the width it is given.
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tarnwick {

class FlowLayout : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
  Q_PROPERTY(qreal lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY lineSpacingChanged)

 public:
  explicit FlowLayout(QQuickItem* parent = nullptr);

  qreal spacing() const { return spacing_; }
  void setSpacing(qreal spacing);
  qreal lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(qreal lineSpacing);

  // The size the children need when given `width` (unbounded when negative).
  Q_INVOKABLE QSizeF sizeThatFits(qreal width) const;

 signals:
  void spacingChanged();
  void lineSpacingChanged();

 protected:
  void itemChange(ItemChange change, const ItemChangeData& value) override;
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void updatePolish() override;
  void componentComplete() override;

 private:
  std::vector<QQuickItem*> laidOutChildren() const;
  void watch(QQuickItem* child);

  qreal spacing_ = 0;
  qreal lineSpacing_ = 0;
};

}  // namespace tarnwick
