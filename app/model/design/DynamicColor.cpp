/*
 * Chooses one packed colour value for an appearance and unpacks it into a QColor. resolve picks
 * dark or light first, then contrast, and rgbColor scales each 8-bit channel to 0…1.
 */
#include "model/design/DynamicColor.h"

namespace tarnwick {

QColor rgbColor(std::uint32_t rgb, double alpha) {
  QColor c;
  c.setRgbF(static_cast<float>(((rgb >> 16) & 0xFF) / 255.0), static_cast<float>(((rgb >> 8) & 0xFF) / 255.0),
            static_cast<float>((rgb & 0xFF) / 255.0), static_cast<float>(alpha));
  return c;
}

QColor resolve(const DynamicColor& color, Appearance appearance) {
  if (appearance.dark) {
    // Without a high-contrast variant the ordinary dark value is used; the alpha is the same for
    // both.
    const std::uint32_t value =
        appearance.highContrast && color.darkHighContrast ? *color.darkHighContrast : color.dark;
    return rgbColor(value, color.darkAlpha);
  }
  const std::uint32_t value =
      appearance.highContrast && color.lightHighContrast ? *color.lightHighContrast : color.light;
  return rgbColor(value, color.lightAlpha);
}

}  // namespace tarnwick
