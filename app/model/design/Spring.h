#pragma once
// Spring curves as easing functions. A spring is a damped oscillator pulled
// from 0 to 1: ω = 2π / response, ζ = the damping fraction. It is played for
// the time it takes to settle within 0.1 % of its target, and that time is
// mapped onto the easing progress 0…1.
#include <QEasingCurve>

namespace tarnwick {

struct Spring {
  double response = 0.5;  // seconds
  double damping = 1.0;   // damping fraction ζ, 0 < ζ ≤ 1

  bool operator==(const Spring&) const = default;
};

namespace Springs {

inline constexpr Spring tarn{0.42, 0.68};
inline constexpr Spring land{0.5, 0.82};
inline constexpr Spring pop{0.3, 0.6};
inline constexpr Spring segment{0.3, 0.85};

// Seconds until the oscillation stays within 0.1 % of the target.
double settlingTime(const Spring& spring);
// The spring's position at `seconds` after release (0 at 0, tending to 1).
double position(const Spring& spring, double seconds);
// The position at `progress` × settlingTime; exactly 0 at 0 and 1 at 1.
double progressValue(const Spring& spring, double progress);

// One plain function per spring token, for QEasingCurve::setCustomType.
qreal tarnCurve(qreal progress);
qreal landCurve(qreal progress);
qreal popCurve(qreal progress);
qreal segmentCurve(qreal progress);

}  // namespace Springs
}  // namespace tarnwick
