/*
 * Spacing, child and width changes do no layout themselves; they call polish(), and Qt runs
 * updatePolish() once before the next frame, so several changes share one pass. That pass takes
 * the visible children and their implicit sizes, has FlowPlacement measure and place them, then
 * moves the items. sizeThatFits() uses the same measuring but changes nothing.
 */
#include "FlowLayout.h"

#include "model/design/FlowPlacement.h"

namespace tarnwick {

namespace {

std::vector<QSizeF> implicitSizes(const std::vector<QQuickItem*>& items) {
  std::vector<QSizeF> sizes;
  sizes.reserve(items.size());
  for (QQuickItem* item : items) sizes.emplace_back(item->implicitWidth(), item->implicitHeight());
  return sizes;
}

}  // namespace

FlowLayout::FlowLayout(QQuickItem* parent) : QQuickItem(parent) {}

void FlowLayout::setSpacing(qreal spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  emit spacingChanged();
  polish();
}

void FlowLayout::setLineSpacing(qreal lineSpacing) {
  if (lineSpacing == lineSpacing_) return;
  lineSpacing_ = lineSpacing;
  emit lineSpacingChanged();
  polish();
}

std::vector<QQuickItem*> FlowLayout::laidOutChildren() const {
  std::vector<QQuickItem*> out;
  for (QQuickItem* child : childItems()) {
    if (child->isVisible()) out.push_back(child);
  }
  return out;
}

QSizeF FlowLayout::sizeThatFits(qreal width) const {
  const auto sizes = implicitSizes(laidOutChildren());
  return FlowPlacement::measure(sizes, width < 0 ? std::nullopt : std::optional<double>(width),
                                {spacing_, lineSpacing_});
}

// UniqueConnection keeps a child that is added again from being connected twice.
void FlowLayout::watch(QQuickItem* child) {
  // A child's implicit size or visibility moves everything after it.
  connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
  connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
  connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
}

void FlowLayout::itemChange(ItemChange change, const ItemChangeData& value) {
  if (change == ItemChildAddedChange) {
    watch(value.item);
    polish();
  } else if (change == ItemChildRemovedChange) {
    disconnect(value.item, nullptr, this, nullptr);
    polish();
  }
  QQuickItem::itemChange(change, value);
}

void FlowLayout::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // Wrapping depends on the width alone. updatePolish() itself changes the implicit height, so
  // reacting to height here would only ask for needless passes.
  if (newGeometry.width() != oldGeometry.width()) polish();
}

void FlowLayout::componentComplete() {
  QQuickItem::componentComplete();
  polish();
}

void FlowLayout::updatePolish() {
  const std::vector<QQuickItem*> items = laidOutChildren();
  const std::vector<QSizeF> sizes = implicitSizes(items);
  const FlowPlacement::Gaps gaps{spacing_, lineSpacing_};
  // One line, unbounded, is the natural width; the height follows the width
  // actually given (the natural one when nobody set a width).
  setImplicitWidth(FlowPlacement::measure(sizes, std::nullopt, gaps).width());
  // Must come after setImplicitWidth(), because the fallback reads the value just set.
  // widthValid() is true only when a width was set explicitly.
  const double w = widthValid() ? width() : implicitWidth();
  setImplicitHeight(FlowPlacement::measure(sizes, w, gaps).height());
  const std::vector<QPointF> at = FlowPlacement::place(sizes, QPointF(0, 0), w, gaps);
  for (size_t i = 0; i < items.size(); ++i) {
    // sizes and at were built from items in the same order, so one index serves all three.
    items[i]->setPosition(at[i]);
    items[i]->setSize(sizes[i]);
  }
}

}  // namespace tarnwick
