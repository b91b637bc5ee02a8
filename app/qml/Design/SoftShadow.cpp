/*
 * Setters emit changed(), which the constructor ties to update(), so a new property value leads to
 * a repaint. paint() then gets the nine-slice picture for the current radius, blur and colour and
 * stretches it over the item. picture() builds one only when its cache has none: it draws the
 * shape as alpha, blurs that, and tints the result. The cache is shared by all instances and
 * guarded by a mutex, because painting can happen on a render thread.
 */
#include "SoftShadow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

namespace tarnwick {

namespace {

// One pass of a box blur of `radius` over the alpha bytes of `line` (n
// values `stride` apart), in place.
void boxBlurLine(uchar* line, int n, int stride, int radius, std::vector<int>& scratch) {
  if (radius <= 0 || n <= 0) return;
  scratch.assign(n, 0);
  // The unblurred values are copied first, because the loop below overwrites the line while still
  // needing them.
  for (int i = 0; i < n; ++i) scratch[i] = line[i * stride];
  const int window = 2 * radius + 1;
  int sum = 0;
  // The window around the first value; positions outside the line count as 0, which lets the ends
  // fade out.
  for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < n) ? scratch[i] : 0;
  for (int i = 0; i < n; ++i) {
    // Adding half the window rounds to nearest: a sum of 200 over 3 values gives 201 / 3 = 67.
    line[i * stride] = static_cast<uchar>((sum + window / 2) / window);
    const int out = i - radius;
    const int in = i + radius + 1;
    // Slides the window by one step, so the cost per value does not grow with the radius.
    if (out >= 0) sum -= scratch[out];
    if (in < n) sum += scratch[in];
  }
}

// Three box passes each way: close to a Gaussian of the same reach.
void blurAlpha(QImage& alpha, qreal blur) {
  // Three passes add up their reach: a blur of 12 gives radius 4, and 3 × 4 = 12.
  const int radius = std::max(1, static_cast<int>(std::lround(blur / 3.0)));
  std::vector<int> scratch;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < alpha.height(); ++y) boxBlurLine(alpha.scanLine(y), alpha.width(), 1, radius, scratch);
    for (int x = 0; x < alpha.width(); ++x)
      boxBlurLine(alpha.bits() + x, alpha.height(), static_cast<int>(alpha.bytesPerLine()), radius, scratch);
  }
}

struct PictureKey {
  int radius;
  int blur;
  QRgb color;
  bool operator==(const PictureKey&) const = default;
};

size_t qHash(const PictureKey& key, size_t seed = 0) { return qHashMulti(seed, key.radius, key.blur, key.color); }

}  // namespace

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  connect(this, &SoftShadow::changed, this, [this] { update(); });
}

void SoftShadow::setColor(const QColor& color) {
  if (color_ == color) return;
  color_ = color;
  emit changed();
}

void SoftShadow::setBlur(qreal blur) {
  // qFuzzyCompare() is relative and does not work against 0, the default here, so both sides are
  // shifted by 1.
  if (qFuzzyCompare(blur_ + 1, blur + 1)) return;
  blur_ = blur;
  emit changed();
}

void SoftShadow::setCornerRadius(qreal radius) {
  if (qFuzzyCompare(cornerRadius_ + 1, radius + 1)) return;
  cornerRadius_ = radius;
  emit changed();
}

int SoftShadow::margin(qreal blur) { return std::max(0, static_cast<int>(std::ceil(blur))); }

QImage SoftShadow::picture(qreal cornerRadius, qreal blur, const QColor& color) {
  static QMutex lock;
  static QHash<PictureKey, QImage> cache;
  // Rounding lets near-equal shadows share a picture: blurs of 7.6 and 8.2 both become 8. The
  // picture is built from these rounded values, not from the arguments.
  const PictureKey key{static_cast<int>(std::lround(std::max<qreal>(0, cornerRadius))),
                       static_cast<int>(std::lround(std::max<qreal>(0, blur))), color.rgba()};
  QMutexLocker locked(&lock);
  if (const auto found = cache.constFind(key); found != cache.cend()) return *found;

  const int m = margin(key.blur);
  // The blur reaches as far inside the shape as outside: a corner slice
  // holds all the curve's influence, so the middle slices are straight edge.
  const int corner = 2 * m + key.radius;
  // Corners, plus a few middle pixels that stand for the straight edges.
  const int side = 2 * corner + 4;
  // Radius 8 and blur 12 give a margin of 12, corners of 32 and a side of 68, with the shape 44
  // wide in the middle.
  QImage alpha(side, side, QImage::Format_Alpha8);
  alpha.fill(0);
  {
    QPainter painter(&alpha);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(m, m, side - 2 * m, side - 2 * m), key.radius, key.radius);
  }
  blurAlpha(alpha, key.blur);

  QImage tinted(side, side, QImage::Format_ARGB32_Premultiplied);
  const qreal opacity = color.alphaF();
  for (int y = 0; y < side; ++y) {
    const uchar* a = alpha.constScanLine(y);
    auto* out = reinterpret_cast<QRgb*>(tinted.scanLine(y));
    for (int x = 0; x < side; ++x) {
      // The format is premultiplied, so each channel is scaled too: full coverage at opacity 0.5
      // turns a red of 200 into 100.
      const qreal k = a[x] / 255.0 * opacity;
      out[x] = qRgba(qRound(color.red() * k), qRound(color.green() * k), qRound(color.blue() * k), qRound(255 * k));
    }
  }
  cache.insert(key, tinted);
  return tinted;
}

void SoftShadow::paint(QPainter* painter) {
  if (color_.alpha() == 0 || width() <= 0 || height() <= 0) return;
  const QImage source = picture(cornerRadius_, blur_, color_);
  const int side = source.width();
  // The 4 must match the middle pixels that picture() adds: a side of 68 gives corners of 32.
  const int corner = (side - 4) / 2;
  const qreal w = width();
  const qreal h = height();
  // Corners keep their size unless the item is smaller than two of them.
  const qreal cx = std::min<qreal>(corner, w / 2);
  const qreal cy = std::min<qreal>(corner, h / 2);
  const qreal sx = corner;
  const qreal mid = side - 2 * corner;
  const QRectF targets[3][3] = {
      {{0, 0, cx, cy}, {cx, 0, w - 2 * cx, cy}, {w - cx, 0, cx, cy}},
      {{0, cy, cx, h - 2 * cy}, {cx, cy, w - 2 * cx, h - 2 * cy}, {w - cx, cy, cx, h - 2 * cy}},
      {{0, h - cy, cx, cy}, {cx, h - cy, w - 2 * cx, cy}, {w - cx, h - cy, cx, cy}}};
  // Reduced corners are cut from the picture's outer edges at their own size. An item 50 wide with
  // corners of 32 uses 25 on each side, x 0 to 25 and 43 to 68, and its middle column has no width
  // and is skipped.
  const QRectF sources[3][3] = {
      {{0, 0, cx, cy}, {sx, 0, mid, cy}, {side - cx, 0, cx, cy}},
      {{0, sx, cx, mid}, {sx, sx, mid, mid}, {side - cx, sx, cx, mid}},
      {{0, side - cy, cx, cy}, {sx, side - cy, mid, cy}, {side - cx, side - cy, cx, cy}}};
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      if (targets[row][col].width() > 0 && targets[row][col].height() > 0)
        painter->drawImage(targets[row][col], source, sources[row][col]);
}

}  // namespace tarnwick
