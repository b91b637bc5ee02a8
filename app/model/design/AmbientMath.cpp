/*
 * Computes the ambient animations' geometry from a phase passed in by the caller, keeping no clock
 * or state.
 */
#include "model/design/AmbientMath.h"

namespace tarnwick::AmbientMath {

double trailBandWidth(double width) { return 0.45 * width; }

// At width 100 the band is 45 wide: phase 0 gives -45, phase 1 gives 100, and the still position
// is 27.5.
double trailOffset(double width, double phase, bool animating, std::optional<double> capturePhase) {
  const double band = trailBandWidth(width);
  if (animating) return (width + band) * phase - band;
  if (capturePhase) return (width + band) * *capturePhase - band;
  return (width - band) / 2.0;
}

double ringScale(double phase) { return 1.0 + 0.08 * phase; }

double ringOpacity(double phase, bool reduceMotion) {
  if (reduceMotion || phase >= 1.0) return 0.0;
  return (1.0 - phase) * 0.38;
}

}  // namespace tarnwick::AmbientMath
