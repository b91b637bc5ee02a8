#include "model/design/ShadowToken.h"

#include <algorithm>
#include <cmath>

namespace tarnwick::Shadows {

std::vector<Layer> layers(double radius, double alpha) {
  const int count = std::clamp(static_cast<int>(std::ceil(radius / 6.0)), 1, 6);
  std::vector<Layer> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) {
    // Spread from a third of the radius to all of it: the inner layers overlap
    // under the shape, the outer ones make the soft edge.
    const double spread = count == 1 ? radius * 0.5 : radius * (1.0 + 2.0 * i / (count - 1)) / 3.0;
    out.push_back({spread, alpha / count});
  }
  return out;
}

}  // namespace tarnwick::Shadows
