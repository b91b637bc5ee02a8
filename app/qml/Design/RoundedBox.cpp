/*
 * Setters and size changes store the new state and call update(); the scene graph later calls
 * updatePaintNode(), which turns the state into a TextureKey and hands it to the item's BoxNode.
 * The node takes a counted reference to the texture for that key, which paint() fills the first
 * time the key is asked for. The last node to let go deletes the texture. The texture map is
 * shared between windows and so is touched only under textureLock.
 */
#include "RoundedBox.h"

#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include <QMutex>
#include <QPainter>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

namespace tarnwick {
namespace {

// One shared texture: boxes of the same window, size, look and density.
struct TextureKey {
  QQuickWindow* window = nullptr;
  int width = 0;
  int height = 0;
  qreal dpr = 1;
  // At full precision: a Rectangle fills with the colour as given.
  quint64 color = 0;
  // updatePaintNode() passes 0 when no border is drawn, so boxes that differ only in an unseen
  // border colour share a texture.
  quint64 borderColor = 0;
  qreal borderWidth = 0;
  qreal radius = 0;

  // Both comparisons use this tuple, so ordering and equality agree. A new field that affects the
  // pixels must be added here, or boxes that look different would share one texture.
  auto tied() const { return std::tie(window, width, height, dpr, color, borderColor, borderWidth, radius); }
  bool operator<(const TextureKey& other) const { return tied() < other.tied(); }
  bool operator==(const TextureKey& other) const { return tied() == other.tied(); }
};

struct SharedTexture {
  QSGTexture* texture = nullptr;
  int users = 0;
};

// Textures live as long as a node shows them. Nodes are made and dropped on
// their window's render thread, and each window may have its own.
QMutex textureLock;
std::map<TextureKey, SharedTexture>& textures() {
  static std::map<TextureKey, SharedTexture> all;
  return all;
}

RoundedBox::Look lookOf(const TextureKey& key) {
  return {QColor::fromRgba64(QRgba64::fromRgba64(key.color)), QColor::fromRgba64(QRgba64::fromRgba64(key.borderColor)),
          key.borderWidth, key.radius};
}

// Adds one user, to be matched by one release() with the same key. The lock is held while
// painting, so a key is never painted twice at once. Texture creation belongs to the window's
// render thread, so call this there.
QSGTexture* acquire(const TextureKey& key) {
  QMutexLocker lock(&textureLock);
  SharedTexture& shared = textures()[key];
  if (!shared.texture) {
    shared.texture = key.window->createTextureFromImage(
        RoundedBox::paint(lookOf(key), QSize(key.width, key.height), key.dpr));
    shared.texture->setFiltering(QSGTexture::Linear);
  }
  ++shared.users;
  return shared.texture;
}

void release(const TextureKey& key) {
  QMutexLocker lock(&textureLock);
  const auto it = textures().find(key);
  // With two users the count drops to 1 and the texture stays; the next release brings it to 0 and
  // deletes it. An unknown key is ignored.
  if (it == textures().end() || --it->second.users > 0) return;
  delete it->second.texture;
  textures().erase(it);
}

// Holds its texture for as long as it lives. One node per box: a plain
// texture node, which the software renderer draws as a pixmap.
class BoxNode : public QSGSimpleTextureNode {
 public:
  BoxNode() { setFiltering(QSGTexture::Linear); }
  ~BoxNode() override {
    if (key) release(*key);
  }
  void show(const TextureKey& wanted) {
    // An unchanged key returns early, so a node counts as one user however often it is updated.
    if (key && *key == wanted) return;
    // The new texture is set before the old one is released, since the release may delete the
    // texture the node was still pointing to.
    setTexture(acquire(wanted));
    if (key) release(*key);
    key = wanted;
  }

  std::optional<TextureKey> key;
};

}  // namespace

RoundedBox::RoundedBox(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

void RoundedBox::setColor(const QColor& color) {
  if (look_.color == color) return;
  look_.color = color;
  update();
  emit lookChanged();
}

void RoundedBox::setBorderColor(const QColor& color) {
  if (look_.borderColor == color) return;
  look_.borderColor = color;
  update();
  emit lookChanged();
}

void RoundedBox::setBorderWidth(qreal width) {
  if (look_.borderWidth == width) return;
  look_.borderWidth = width;
  update();
  emit lookChanged();
}

void RoundedBox::setRadius(qreal radius) {
  if (look_.radius == radius) return;
  look_.radius = radius;
  update();
  emit lookChanged();
}

void RoundedBox::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // A mere move keeps the texture, as the node is drawn in the item's own coordinates.
  if (newGeometry.size() != oldGeometry.size()) update();
}

QSGNode* RoundedBox::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
  auto* node = static_cast<BoxNode*>(old);
  // Rounds outwards to whole units: a width of 10.2 gives a rectangle 11 wide, so the texture
  // covers the whole item.
  const QRect rect = QRectF(0, 0, width(), height()).toAlignedRect();
  const qreal dpr = window()->effectiveDevicePixelRatio();
  // A border is drawn when it covers at least one whole device pixel, at a
  // whole number of them, as a Rectangle's border is.
  const qreal borderWidth =
      look_.borderColor.alpha() > 0 ? std::round(look_.borderWidth * dpr) / dpr : 0;
  // Nothing would be visible. Deleting the node gives back its texture, and returning null tells
  // the scene graph that the item has no node. A border of 0.4 at a ratio of 1 rounds to 0 and
  // counts as none.
  if (rect.isEmpty() || (look_.color.alpha() == 0 && borderWidth <= 0)) {
    delete node;
    return nullptr;
  }
  if (!node) node = new BoxNode;
  const TextureKey key{window(),
                       rect.width(),
                       rect.height(),
                       dpr,
                       look_.color.rgba64(),
                       borderWidth > 0 ? quint64(look_.borderColor.rgba64()) : 0,
                       borderWidth,
                       look_.radius};
  node->show(key);
  node->setRect(QRectF(rect));
  // The source rectangle is in texture pixels, so this has to follow show(), which gives the node
  // its texture.
  node->setSourceRect(QRectF(QPointF(0, 0), node->texture()->textureSize()));
  return node;
}

QImage RoundedBox::paint(const Look& look, QSize size, qreal dpr) {
  // Rounded up so that a fractional ratio loses no edge: 10 units at 1.25 are 12.5 pixels, stored
  // as 13.
  QImage image(qCeil(size.width() * dpr), qCeil(size.height() * dpr), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // From here on the painter works in device-independent units and scales to pixels itself.
  image.setDevicePixelRatio(dpr);
  const QRect rect(QPoint(0, 0), size);
  const qreal pen = look.borderWidth;
  // The radius never exceeds half the shorter side.
  const int radius = qFloor(qMin(qMin(rect.width(), rect.height()) * 0.5, look.radius));

  // The four corners come from one antialiased circle of the border's
  // colour with the fill's circle inside it.
  QImage corner(qRound(radius * 2 * dpr), qRound(radius * 2 * dpr), QImage::Format_ARGB32_Premultiplied);
  corner.setDevicePixelRatio(dpr);
  corner.fill(Qt::transparent);
  if (radius > 0) {
    QPainter painter(&corner);
    painter.setRenderHint(QPainter::Antialiasing);
    // Source mode replaces pixels instead of blending, so a translucent fill does not show the
    // border's circle beneath it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setPen(Qt::NoPen);
    const QRectF circle(0, 0, radius * 2, radius * 2);
    if (pen > 0) {
      painter.setBrush(look.borderColor);
      painter.drawRoundedRect(circle, radius, radius);
    }
    // When the border is at least as thick as the radius, the corner is all border and has no
    // inner curve.
    if (radius > pen) {
      painter.setBrush(look.color);
      painter.drawRoundedRect(circle.marginsRemoved(QMarginsF(pen, pen, pen, pen)), radius, radius);
    }
  }

  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const qreal x = rect.x();
  const qreal y = rect.y();
  const qreal w = rect.width();
  const qreal h = rect.height();
  const auto fill = [&painter](QPointF from, QPointF to, const QColor& color) {
    const QRectF area(from, to);
    // Skips rectangles with no width or height, such as the top stretch of a box exactly two radii
    // wide.
    if (area.isValid()) painter.fillRect(area, color);
  };
  if (pen > 0) {
    // The straight stretches of the border.
    const qreal across = qMin(pen, w * 0.5);
    const qreal down = qMin(pen, h * 0.5);
    // A border thicker than the radius needs two strips at top and bottom. With radius 4, border 6
    // and a 40 by 40 box, the top is x 4 to 36 for y 0 to 4, then x 6 to 34 for y 4 to 6, beside
    // side bars 6 wide starting at y 4. The pieces meet without overlapping, so a translucent
    // border is not blended twice.
    if (across > radius) {
      fill({x + radius, y}, {x + w - radius, y + radius}, look.borderColor);
      fill({x + across, y + radius}, {x + w - across, y + down}, look.borderColor);
      fill({x + radius, y + h - radius}, {x + w - radius, y + h}, look.borderColor);
      fill({x + across, y + h - down}, {x + w - across, y + h - radius}, look.borderColor);
    } else {
      fill({x + radius, y}, {x + w - radius, y + down}, look.borderColor);
      fill({x + radius, y + h - down}, {x + w - radius, y + h}, look.borderColor);
    }
    fill({x, y + radius}, {x + across, y + h - radius}, look.borderColor);
    fill({x + w - across, y + radius}, {x + w, y + h - radius}, look.borderColor);
  }
  if (radius > 0) {
    // The box is no larger than the circle, so the circle is drawn whole instead of in quarters.
    if (radius * 2 >= w && radius * 2 >= h) {
      painter.drawImage(QRectF(rect), corner, QRectF(corner.rect()));
    } else {
      const qreal r = radius;
      // Source rectangles count image pixels, targets count units: radius 8 at ratio 2 cuts
      // quarters of 16 pixels from a 32-pixel circle.
      const qreal scaled = qRound(radius * dpr);
      painter.drawImage(QRectF(QPointF(x, y), QPointF(x + r, y + r)), corner, QRectF(0, 0, scaled, scaled));
      painter.drawImage(QRectF(QPointF(x + w - r, y), QPointF(x + w, y + r)), corner,
                        QRectF(scaled, 0, scaled, scaled));
      painter.drawImage(QRectF(QPointF(x, y + h - r), QPointF(x + r, y + h)), corner,
                        QRectF(0, scaled, scaled, scaled));
      painter.drawImage(QRectF(QPointF(x + w - r, y + h - r), QPointF(x + w, y + h)), corner,
                        QRectF(scaled, scaled, scaled, scaled));
    }
  }
  // The fill inside the border, around the corners.
  QRectF inner = QRectF(rect).marginsRemoved(QMarginsF(pen, pen, pen, pen));
  // A border of 12 on a box 20 wide would leave a width of -4; at 0 no fill is painted.
  if (inner.width() < 0) inner.setWidth(0);
  if (inner.height() < 0) inner.setHeight(0);
  const qreal innerRadius = qMax(0.0, radius - pen);
  if (look.color.alpha() > 0) {
    if (innerRadius > 0) {
      const qreal ix = inner.x();
      const qreal iy = inner.y();
      const qreal iw = inner.width();
      const qreal ih = inner.height();
      // Three pieces leave out the corner squares, whose fill came with the circle. For a 40 by 30
      // box with border 2 and radius 8, the inner radius is 6: the middle spans x 8 to 32 over the
      // full inner height, and the sides, x 2 to 8 and 32 to 38, span y 8 to 22.
      fill({ix + innerRadius, iy}, {ix + iw - innerRadius, iy + ih}, look.color);
      fill({ix, iy + innerRadius}, {ix + innerRadius, iy + ih - innerRadius}, look.color);
      fill({ix + iw - innerRadius, iy + innerRadius}, {ix + iw, iy + ih - innerRadius}, look.color);
    } else {
      painter.fillRect(inner, look.color);
    }
  }
  return image;
}

}  // namespace tarnwick
