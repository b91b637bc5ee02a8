#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QImage>

#include "QmlScene.h"

namespace tarnwick::test {
namespace {

// Largest difference of any channel between two equally sized images.
int largestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  }
  return largest;
}

// A box draws what a Rectangle of the same look draws: the pair is drawn side
// by side on the window's colour and the two halves compared, twice each so
// the second box of a look draws from the texture the first one made.
TEST(RoundedBox, DrawsTheSamePixelsAsARectangle) {
  struct Case {
    const char* name;
    QSize size;
    const char* look;  // set on both, a Rectangle's border written as border.*
    // A box under opacity is blended as one picture rather than fill by
    // fill: off by a level at most.
    int tolerance;
  };
  const Case cases[] = {
      {"card", {260, 110}, "radius: 10; color: '#FFFFFF'; border.width: 1; border.color: '#E3E6EB'", 0},
      {"ring", {260, 96}, "radius: 10; color: 'transparent'; border.width: 2; border.color: '#23272E'", 0},
      {"circle", {18, 18}, "radius: 9; color: '#D97757'", 0},
      {"chip", {27, 18}, "radius: 5; color: '#EEF0F3'", 0},
      {"square", {40, 30}, "color: '#2C2F37'; border.width: 1; border.color: '#565C66'", 0},
      {"wide border", {30, 30}, "radius: 2; color: '#FFFFFF'; border.width: 4; border.color: '#1B1E23'", 0},
      {"translucent", {64, 18}, "radius: 5; color: Qt.rgba(0.84, 0.25, 0.2, 0.1)", 0},
      {"faded", {260, 110}, "radius: 10; color: '#14181F'; opacity: 0.06", 1},
  };
  for (const Case& c : cases) {
    const QString look = QString::fromUtf8(c.look);
    QString boxLook = look;
    boxLook.replace(QStringLiteral("border.width"), QStringLiteral("borderWidth"))
        .replace(QStringLiteral("border.color"), QStringLiteral("borderColor"));
    const int w = c.size.width();
    const int h = c.size.height();
    QmlScene scene;
    scene.window.setColor(QColor("#F4F5F7"));
    QQuickItem* root = scene.load(QStringLiteral("Item {\n"
                                                 "  width: %1; height: %2\n"
                                                 "  Rectangle { x: 10; y: 10; width: %3; height: %4; %5 }\n"
                                                 "  Rectangle { x: 10; y: %6; width: %3; height: %4; %5 }\n"
                                                 "  RoundedBox { x: %7; y: 10; width: %3; height: %4; %8 }\n"
                                                 "  RoundedBox { x: %7; y: %6; width: %3; height: %4; %8 }\n"
                                                 "}")
                                      .arg(2 * w + 30)
                                      .arg(2 * h + 30)
                                      .arg(w)
                                      .arg(h)
                                      .arg(look)
                                      .arg(h + 20)
                                      .arg(w + 20)
                                      .arg(boxLook));
    ASSERT_TRUE(root) << c.name;
    const QImage image = scene.window.grabWindow();
    // The grab is in device pixels (without a pixel ratio of its own).
    const qreal dpr = qreal(image.width()) / scene.window.width();
    const auto part = [&](int x, int y) {
      return image.copy(QRectF(x * dpr, y * dpr, w * dpr, h * dpr).toAlignedRect());
    };
    for (const int y : {10, h + 20}) {
      const QImage rectangle = part(10, y);
      const QImage box = part(w + 20, y);
      // Something was drawn: the top edge's middle is not the window's.
      EXPECT_NE(rectangle.pixel(rectangle.width() / 2, static_cast<int>(dpr)), QColor("#F4F5F7").rgb()) << c.name;
      EXPECT_LE(largestDifference(rectangle, box), c.tolerance) << c.name << " at y " << y;
    }
  }
}

}  // namespace
}  // namespace tarnwick::test
