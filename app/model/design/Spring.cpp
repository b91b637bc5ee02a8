/*
 * Evaluates springs in closed form. The curve functions each bind one spring to progressValue,
 * which stretches progress over settlingTime and asks position for the value there. Nothing is
 * cached, so the settling time is worked out again for each progress strictly between 0 and 1.
 */
#include "model/design/Spring.h"

#include <cmath>
#include <numbers>

namespace tarnwick::Springs {

namespace {

constexpr double kTolerance = 0.001;

double omega(const Spring& s) { return 2.0 * std::numbers::pi / s.response; }

}  // namespace

double settlingTime(const Spring& s) {
  const double w = omega(s);
  if (s.damping >= 1.0) {
    // Critically damped: 1 − (1 + ωt)e^{−ωt}; solve the envelope by stepping.
    double t = 0;
    while ((1.0 + w * t) * std::exp(-w * t) > kTolerance) t += 0.001;
    return t;
  }
  // The deviation never exceeds its envelope e^{−ζωt} / √(1 − ζ²).
  const double root = std::sqrt(1.0 - s.damping * s.damping);
  // The envelope set equal to kTolerance and solved for t; for tarn, ω ≈ 14.96 and root ≈ 0.733
  // give about 0.71 s.
  return -std::log(kTolerance * root) / (s.damping * w);
}

double position(const Spring& s, double t) {
  const double w = omega(s);
  if (s.damping >= 1.0) return 1.0 - (1.0 + w * t) * std::exp(-w * t);
  // Zero at a damping of 1 and a divisor below, so the critical case must return first.
  const double wd = w * std::sqrt(1.0 - s.damping * s.damping);
  const double decay = std::exp(-s.damping * w * t);
  return 1.0 - decay * (std::cos(wd * t) + (s.damping * w / wd) * std::sin(wd * t));
}

double progressValue(const Spring& s, double progress) {
  if (progress <= 0) return 0;
  // At the settling time position is only near 1, so the end is pinned.
  if (progress >= 1) return 1;
  return position(s, progress * settlingTime(s));
}

qreal tarnCurve(qreal p) { return progressValue(tarn, p); }
qreal landCurve(qreal p) { return progressValue(land, p); }
qreal popCurve(qreal p) { return progressValue(pop, p); }
qreal segmentCurve(qreal p) { return progressValue(segment, p); }

}  // namespace tarnwick::Springs
