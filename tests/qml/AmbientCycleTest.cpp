// The continuous ambient motions step on one shared clock that runs only
// while something animates, at their own low rates, and stops while the
// window is hidden.
#include <gtest/gtest.h>

#include <vector>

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

// The time from `cycle`'s next step to the `count`th after it, taken as each
// step is signalled; -1 when they do not come within ten seconds. A loaded
// machine may drop steps, so only the shortest time the steps can take is a
// fixed bound: a count over a stretch of wall-clock time is not.
qint64 msForSteps(AmbientCycle& cycle, int count) {
  QElapsedTimer clock;
  clock.start();
  std::vector<qint64> at;
  const QMetaObject::Connection connection =
      QObject::connect(&cycle, &AmbientCycle::progressChanged, [&] { at.push_back(clock.elapsed()); });
  const bool all = QTest::qWaitFor([&] { return static_cast<int>(at.size()) > count; }, 10000);
  QObject::disconnect(connection);
  return all ? at[static_cast<std::size_t>(count)] - at.front() : -1;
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
      // About 30 steps a second for the trail and 15 for the dot: each step
      // comes at least its own interval, less the 4 ms a frame may come
      // early, after the one before (a step held up by a busy machine only
      // makes the time longer). The 30 ms taken off leaves room for a step
      // signalled a moment after its clock was read; the dot stepping at the
      // trail's pace would still take a third less than the bound.
      for (auto [cycle, kind] : {std::pair{&trail, Kind::Trail}, std::pair{&dot, Kind::Breathe}}) {
        constexpr int steps = 10;
        const qint64 took = msForSteps(*cycle, steps);
        ASSERT_GE(took, 0) << "no steps for " << int(kind);
        EXPECT_GE(took, steps * (AmbientCycle::frameInterval(kind).count() - 4) - 30) << int(kind);
      }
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
