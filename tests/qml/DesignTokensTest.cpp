// The design singletons as QML sees them: tokens follow the one application
// appearance and re-emit when it changes.
#include <gtest/gtest.h>

#include <QEasingCurve>
#include <QFontInfo>
#include <QSignalSpy>

#include "AppAppearance.h"
#include "Tones.h"
#include "QmlScene.h"

namespace tarnwick::test {
namespace {

// One root item is kept for the whole test. Its properties are bindings, so the later colours show
// that a change reached QML without a reload. Each step builds on the appearance the one before it
// left, so the order matters.
TEST(DesignTokens, PaletteFollowsSystemAndForcedScheme) {
  QmlScene scene;
  QQuickItem* root = scene.load(R"(
    Item {
      property color line: Tones.lineStrong
      property color window: Tones.bgWindow
      property color chart: ActorPalette.youChart
      property color human: ActorPalette.chartColor("human")
      property color hue: Tones.hex("#6E52CC")
      property bool reduce: Motion.reduceMotion
    })");
  ASSERT_TRUE(root);
  auto line = [&] { return rgbHex(root->property("line").value<QColor>()); };
  EXPECT_EQ(line(), "E3E6EB");
  EXPECT_EQ(rgbHex(root->property("chart").value<QColor>()), "8A919C");
  EXPECT_EQ(rgbHex(root->property("human").value<QColor>()), "8A919C");
  EXPECT_EQ(rgbHex(root->property("hue").value<QColor>()), "6E52CC");

  // Made after the load, so the count covers only the switches below: one flip of the scheme must
  // give one signal, not one per token.
  QSignalSpy changed(Tones::instance(), &Tones::changed);
  scene.system.setPrefersDark(true);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(line(), "31353D");
  EXPECT_EQ(rgbHex(root->property("window").value<QColor>()), "1D1F25");
  EXPECT_EQ(rgbHex(root->property("chart").value<QColor>()), "7D8592");
  scene.system.setHighContrast(true);
  EXPECT_EQ(line(), "565C66");

  // The person's choice wins over the desktop's scheme, not its contrast.
  AppAppearance::instance()->setForcedScheme(QStringLiteral("light"));
  // High contrast is still on from the step above, so forced light gives the high-contrast line
  // B4BAC4, not the plain E3E6EB.
  EXPECT_EQ(line(), "B4BAC4");
  EXPECT_EQ(rgbHex(root->property("window").value<QColor>()), "FFFFFF");
  // The total so far is taken as it stands; only the next step must add nothing to it.
  const int before = changed.count();
  scene.system.setPrefersDark(false);  // hidden by the forced scheme
  EXPECT_EQ(changed.count(), before);
  // The light scheme set while hidden counts again from here, and with contrast off too the line
  // is back at its first value.
  AppAppearance::instance()->setForcedScheme(QStringLiteral("system"));
  scene.system.setHighContrast(false);
  EXPECT_EQ(line(), "E3E6EB");

  EXPECT_FALSE(root->property("reduce").toBool());
  scene.system.setReduceMotion(true);
  EXPECT_TRUE(root->property("reduce").toBool());
}

TEST(DesignTokens, TypeAndMotionReachQml) {
  QmlScene scene;
  QQuickItem* root = scene.load(R"(
    Item {
      property font body: Type.body
      property font mono: Type.font("mono")
      property real bodyLine: Type.lineHeight("body")
      property real uiSpacing: Type.lineSpacing("ui")
      property int ringDuration: Motion.ring.duration
      property int trailLoops: Motion.trail.loops
      property bool breatheReverses: Motion.breathe.autoreverse
      property var cardShadow: Shadow.card
      NumberAnimation { objectName: "spring"; easing: Motion.tarn.easing; duration: Motion.tarn.duration }
      NumberAnimation { objectName: "ease"; easing: Motion.ring.easing }
    })");
  ASSERT_TRUE(root);
  // QFontInfo tells which font was really found; the family of the QFont itself would only repeat
  // the request, even after a fallback.
  EXPECT_EQ(QFontInfo(root->property("body").value<QFont>()).family(), "Inter");
  EXPECT_EQ(QFontInfo(root->property("mono").value<QFont>()).family(), "JetBrains Mono");
  EXPECT_GT(root->property("bodyLine").toDouble(), 8.1 + 13);
  EXPECT_EQ(root->property("uiSpacing").toDouble(), 0);
  EXPECT_EQ(root->property("ringDuration").toInt(), 1000);
  EXPECT_EQ(root->property("trailLoops").toInt(), -1);
  EXPECT_TRUE(root->property("breatheReverses").toBool());

  // An animation is not an Item, so findItem would miss it; findChild searches the QObject
  // children.
  QObject* spring = root->findChild<QObject*>("spring");
  ASSERT_TRUE(spring);
  const auto curve = spring->property("easing").value<QEasingCurve>();
  EXPECT_EQ(curve.type(), QEasingCurve::Custom);
  // A custom curve is a free function and need not end at 1; if it did not, the animation would
  // end off its target value.
  EXPECT_DOUBLE_EQ(curve.valueForProgress(1), 1.0);
  EXPECT_GT(spring->property("duration").toInt(), 500);
  QObject* ease = root->findChild<QObject*>("ease");
  EXPECT_EQ(ease->property("easing").value<QEasingCurve>().type(), QEasingCurve::BezierSpline);
}

}  // namespace
}  // namespace tarnwick::test
