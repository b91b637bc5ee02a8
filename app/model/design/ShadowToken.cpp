#include "model/design/ShadowToken.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::Shadows {

std::vector<Layer> layers(double radius, double alpha) {
  // Equal layers spread evenly from radius/2 inside the shape's edge to
  // radius/2 outside it: a box blur of width `radius`, half strength at the
  // edge, fading to nothing outside, in steps too small to see.
  const int count = std::clamp(static_cast<int>(std::ceil(radius / 2.0)), 1, 16);
  std::vector<Layer> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) {
    out.push_back({radius * ((i + 0.5) / count - 0.5), alpha / count});
  }
  return out;
}

}  // namespace tarnwick::Shadows
