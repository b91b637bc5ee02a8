#pragma once
// Geometry and opacity of the ambient animations (ring pulse, working trail,
// breathing dot), as plain functions of their animated phase.
#include <optional>

namespace tarnwick::AmbientMath {

// Width of the trail's band on a host `width` wide.
double trailBandWidth(double width);
// Offset of the band from the leading edge. Animating: swept by `phase` from
// wholly before the leading edge (0) to wholly past the trailing edge (1);
// else pinned at `capturePhase` when present; else centred and still.
double trailOffset(double width, double phase, bool animating, std::optional<double> capturePhase);

// The ring grows by 8 % over a pulse and fades from 0.38 to 0; phase 1 (the
// resting state) and reduce motion draw no ring.
double ringScale(double phase);
double ringOpacity(double phase, bool reduceMotion);

// The breathing dot's opacity when dimmed and at rest.
inline constexpr double kDotDim = 0.3;
inline constexpr double kDotFull = 1.0;

}  // namespace tarnwick::AmbientMath
