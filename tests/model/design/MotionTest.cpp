/*
 * Checks the numbers behind animations and shadows without playing or painting them. Springs
 * supplies a position over time and a settling time; spring-based motion tokens wrap that curve
 * and take the settling time as their duration, so the spring test covers what the token test
 * builds on. Shadows are checked as stacks of layers whose opacities have to add up to one alpha.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/design/MotionToken.h"
#include "model/design/ShadowToken.h"
#include "model/design/Spring.h"

namespace tarnwick {
namespace {

TEST(Spring, StartsAtZeroEndsAtOneAndSettles) {
  for (const Spring& s : {Springs::tarn, Springs::land, Springs::pop, Springs::segment}) {
    // Compared exactly, not nearly: an animation that ended a little off its target would visibly
    // jump or stay misplaced.
    EXPECT_EQ(Springs::progressValue(s, 0), 0.0);
    EXPECT_EQ(Springs::progressValue(s, 1), 1.0);
    // Past the settling time the spring stays within 0.1 % of its target.
    const double settle = Springs::settlingTime(s);
    // Sampled every 5 ms up to three times the settling time, because an oscillating spring can
    // cross its target and leave it again; a single sample could hit such a crossing.
    for (double t = settle; t < settle * 3; t += 0.005) EXPECT_LT(std::abs(Springs::position(s, t) - 1.0), 0.001);
  }
  // Underdamped: tarn overshoots its target before settling.
  double peak = 0;
  for (double p = 0; p <= 1; p += 0.01) peak = std::max(peak, Springs::tarnCurve(p));
  EXPECT_GT(peak, 1.01);
}

TEST(Motion, TokensCarryDurationCurveAndRepetition) {
  const MotionToken ring = Motions::ring();
  EXPECT_EQ(ring.durationMs, 1000);
  EXPECT_EQ(ring.loops, 1);
  EXPECT_GT(ring.curve.valueForProgress(0.5), 0.5);  // ease-out is ahead at mid-way
  EXPECT_NEAR(Motions::easeInOut().valueForProgress(0.5), 0.5, 1e-3);

  const MotionToken breathe = Motions::breathe();
  EXPECT_EQ(breathe.durationMs, 1800);
  // -1 stands for endless repetition, as in Qt's own animations. breathe plays back and forth,
  // while trail starts over from the beginning each time.
  EXPECT_EQ(breathe.loops, -1);
  EXPECT_TRUE(breathe.autoreverse);
  const MotionToken trail = Motions::trail();
  EXPECT_EQ(trail.durationMs, 2200);
  EXPECT_EQ(trail.loops, -1);
  EXPECT_FALSE(trail.autoreverse);
  EXPECT_EQ(Motions::reduced().durationMs, 150);
  EXPECT_EQ(Motions::hover().durationMs, 120);
  EXPECT_EQ(Motions::reveal().durationMs, 420);

  // Spring tokens play their curve for the settling time.
  const MotionToken tarn = Motions::tarn();
  EXPECT_EQ(tarn.curve.type(), QEasingCurve::Custom);
  EXPECT_NEAR(tarn.durationMs / 1000.0, Springs::settlingTime(Springs::tarn), 0.001);
  EXPECT_DOUBLE_EQ(tarn.curve.valueForProgress(1.0), 1.0);
  EXPECT_DOUBLE_EQ(Motions::segment().curve.valueForProgress(0.0), 0.0);
}

TEST(Shadow, LayersSumToTheTokenAlpha) {
  // Radius 0 is a case of its own: there must still be a layer to carry the alpha, and the bound
  // below then leaves its spread at 0.
  for (const auto& [radius, alpha] : {std::pair{1.0, 0.05}, std::pair{30.0, 0.45}, std::pair{0.0, 0.2}}) {
    const auto layers = Shadows::layers(radius, alpha);
    ASSERT_FALSE(layers.empty());
    // Starts at -radius, below the lowest spread allowed (-radius / 2), so the first layer passes
    // the order check.
    double sum = 0, lastSpread = -radius;
    for (const auto& layer : layers) {
      sum += layer.opacity;
      // Spreads may not decrease from one layer to the next. The small allowance lets equal ones
      // through, which radius 0 needs: there both sides are 0.
      EXPECT_GT(layer.spread, lastSpread - 1e-9);
      EXPECT_LE(std::abs(layer.spread), radius / 2 + 1e-9);
      lastSpread = layer.spread;
    }
    EXPECT_NEAR(sum, alpha, 1e-9) << radius;
  }
}

}  // namespace
}  // namespace tarnwick
