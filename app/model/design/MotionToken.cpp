/*
 * Builds each animation value afresh on every call. Timed tokens pair a fixed duration with a
 * cubic curve, while spring tokens take both duration and curve from the spring functions. No
 * state is kept between calls.
 */
#include "model/design/MotionToken.h"

#include <cmath>

#include <QPointF>

#include "model/design/Spring.h"

namespace tarnwick::Motions {

namespace {

QEasingCurve cubic(double x1, double y1, double x2, double y2) {
  QEasingCurve c(QEasingCurve::BezierSpline);
  c.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
  return c;
}

// `fn` must be the curve of the same spring `s`, since it maps progress onto that spring's
// settling time; a mismatched pair plays at the wrong speed. Rounding up keeps the whole settling
// time: about 0.7095 s for tarn becomes 710 ms.
MotionToken springToken(const Spring& s, QEasingCurve::EasingFunction fn) {
  QEasingCurve c;
  c.setCustomType(fn);
  return {static_cast<int>(std::ceil(Springs::settlingTime(s) * 1000.0)), c, 1, false};
}

}  // namespace

QEasingCurve easeOut() { return cubic(0, 0, 0.58, 1); }
QEasingCurve easeInOut() { return cubic(0.42, 0, 0.58, 1); }

MotionToken tarn() { return springToken(Springs::tarn, &Springs::tarnCurve); }
MotionToken land() { return springToken(Springs::land, &Springs::landCurve); }
MotionToken pop() { return springToken(Springs::pop, &Springs::popCurve); }
MotionToken segment() { return springToken(Springs::segment, &Springs::segmentCurve); }
MotionToken ring() { return {1000, easeOut(), 1, false}; }
MotionToken reveal() { return {420, cubic(0.2, 0.8, 0.2, 1.0), 1, false}; }
MotionToken hover() { return {120, easeOut(), 1, false}; }
MotionToken breathe() { return {1800, easeInOut(), -1, true}; }
MotionToken trail() { return {2200, easeInOut(), -1, false}; }
MotionToken reduced() { return {150, easeOut(), 1, false}; }

}  // namespace tarnwick::Motions
