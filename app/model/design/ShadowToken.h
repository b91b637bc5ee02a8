#pragma once
// Drop shadows. Without blur effects a shadow is drawn as a few translucent
// rounded rectangles, each a little larger than the last, whose opacities add
// up to the token's: dense under the shape, fading over `radius` outside it.
#include <vector>

#include "model/design/DynamicColor.h"

namespace tarnwick {

struct ShadowToken {
  DynamicColor color;
  double radius = 0;  // how far the shadow spreads, logical pixels
  double x = 0;
  double y = 0;  // positive is downwards

  bool operator==(const ShadowToken&) const = default;
};

namespace Shadows {

inline constexpr ShadowToken card{dynamicColor(0x14181F, 0x000000, std::nullopt, std::nullopt, 0.05, 0.35), 1, 0, 1};
inline constexpr ShadowToken sheet{dynamicColor(0x10141C, 0x000000, std::nullopt, std::nullopt, 0.28, 0.45), 30, 0, 24};

// One rectangle of a layered shadow: the shape grown by `spread` on every
// side (shrunk when negative), drawn at `opacity` of the full colour.
struct Layer {
  double spread = 0;
  double opacity = 0;

  bool operator==(const Layer&) const = default;
};

// The layers of a shadow of spread `radius` whose opacities sum to `alpha`,
// innermost first: one layer per started 2 px of radius (at most 16).
std::vector<Layer> layers(double radius, double alpha);

}  // namespace Shadows
}  // namespace tarnwick
