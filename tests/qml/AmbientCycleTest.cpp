// The continuous ambient motions step on one shared clock that runs only
// while something animates, at their own low rates, and stops while the
// window is hidden.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "Ambient.h"
#include "AmbientCycle.h"
#include "AmbientFrames.h"
#include "QmlScene.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

using Kind = AmbientCycle::Kind;

TEST(AmbientCycle, ProgressRepeatsOrRunsBackAsTheTokenSays) {
  struct Case {
    Kind kind;
    qint64 elapsedMs;
    double progress;
  };
  for (const Case& c : std::vector<Case>{
           // The trail: ease-in-out over 2.2 s, then again from the start.
           {Kind::Trail, 0, 0},
           {Kind::Trail, 1100, 0.5},
           {Kind::Trail, 2200, 0},
           {Kind::Trail, 2200 + 1100, 0.5},
           // The dot: 1.8 s forward, 1.8 s back.
           {Kind::Breathe, 0, 0},
           {Kind::Breathe, 900, 0.5},
           {Kind::Breathe, 1800, 1},
           {Kind::Breathe, 2700, 0.5},
           {Kind::Breathe, 3600, 0},
           // A clock read before the start counts as the start.
           {Kind::Trail, -5, 0},
       }) {
    EXPECT_NEAR(AmbientCycle::progressAt(AmbientCycle::token(c.kind), c.elapsedMs), c.progress, 1e-6)
        << int(c.kind) << " at " << c.elapsedMs;
  }
  // Eased: a quarter of the way in time is less than a quarter of the way.
  EXPECT_LT(AmbientCycle::progressAt(AmbientCycle::token(Kind::Trail), 550), 0.25);
}

// How many times `cycle` stepped during `ms` of running event loop.
int stepsDuring(AmbientCycle& cycle, int ms) {
  QSignalSpy steps(&cycle, &AmbientCycle::progressChanged);
  QTest::qWait(ms);
  return static_cast<int>(steps.count());
}

TEST(AmbientCycle, StepsAtItsOwnRateOnOneClockThatRunsOnlyWhileNeeded) {
  AmbientFrames* frames = AmbientFrames::instance();
  ASSERT_FALSE(frames->active());
  {
    AmbientCycle dot;
    dot.setMotion(Kind::Breathe);
    dot.setRunning(true);
    EXPECT_TRUE(frames->active());
    EXPECT_EQ(frames->interval(), AmbientCycle::frameInterval(Kind::Breathe));
    {
      AmbientCycle trail;
      trail.setRunning(true);
      // The fastest running cycle sets the pace.
      EXPECT_EQ(frames->interval(), AmbientCycle::frameInterval(Kind::Trail));
      // About 30 steps a second for the trail and 15 for the dot (a loaded
      // machine may drop some, never add).
      const int trailSteps = stepsDuring(trail, 1000);
      EXPECT_GE(trailSteps, 10);
      EXPECT_LE(trailSteps, 32);
      const int dotSteps = stepsDuring(dot, 1000);
      EXPECT_GE(dotSteps, 5);
      EXPECT_LE(dotSteps, 16);
    }
    EXPECT_EQ(frames->interval(), AmbientCycle::frameInterval(Kind::Breathe));
    dot.setRunning(false);
    EXPECT_EQ(dot.progress(), 0);
    EXPECT_FALSE(frames->active());
    EXPECT_EQ(stepsDuring(dot, 200), 0);
  }
  EXPECT_FALSE(frames->active());
}

TEST(AmbientCycle, AHiddenWindowStopsTheClockAndRestsTheDotsAndTrails) {
  QmlScene scene;
  QQuickItem* root = scene.load(R"(
    Item {
      width: 300; height: 60
      WorkingTrail { objectName: "trail"; width: 300; anchors.bottom: parent.bottom; active: true }
      BreathingDot { objectName: "dot"; size: 8 }
    })");
  ASSERT_TRUE(root);
  QQuickItem* dot = scene.find("dot");
  QQuickItem* trail = scene.find("trail");
  AmbientFrames* frames = AmbientFrames::instance();
  EXPECT_TRUE(frames->active());
  EXPECT_TRUE(QTest::qWaitFor([&] { return dot->opacity() < 0.95; }, 10000));

  Ambient::instance()->setWindowVisible(false);
  EXPECT_FALSE(frames->active());
  EXPECT_EQ(dot->opacity(), 1);
  EXPECT_FALSE(trail->property("animating").toBool());
  // After the one frame that draws them at rest, nothing asks for a frame.
  scene.settle();
  int frameRequests = 0;
  QObject::connect(&scene.window, &QQuickWindow::afterAnimating, [&] { ++frameRequests; });
  ASSERT_TRUE(stillFor(100, [&] { return frameRequests; })) << "frames are still asked for";
  const int atRest = frameRequests;
  EXPECT_TRUE(quietFor(400, [&] { return frameRequests != atRest; })) << "a frame is asked for at rest";
  EXPECT_EQ(dot->opacity(), 1);

  // Shown again, the motions start over.
  Ambient::instance()->setWindowVisible(true);
  EXPECT_TRUE(frames->active());
  EXPECT_LT(trail->property("bandX").toDouble(), 0);
}

}  // namespace
}  // namespace tarnwick::test
