#pragma once
// A colour that depends on how the application looks: light or dark, normal or
// increased contrast. Every token of the palette is one of these; `resolve`
// picks the variant for an appearance, so a change of appearance only has to
// resolve the same tokens again.
#include <cstdint>
#include <optional>

#include <QColor>

namespace tarnwick {

// The two facts of an appearance that choose a colour variant.
struct Appearance {
  bool dark = false;
  bool highContrast = false;

  bool operator==(const Appearance&) const = default;
};

struct DynamicColor {
  std::uint32_t light = 0;  // 0xRRGGBB; higher bits are ignored
  std::uint32_t dark = 0;
  std::optional<std::uint32_t> lightHighContrast;  // absent: `light` is used
  std::optional<std::uint32_t> darkHighContrast;   // absent: `dark` is used
  double lightAlpha = 1.0;  // also the opacity of the light high-contrast value
  double darkAlpha = 1.0;   // also the opacity of the dark high-contrast value

  bool operator==(const DynamicColor&) const = default;
};

// The builder every token table uses.
constexpr DynamicColor dynamicColor(std::uint32_t light, std::uint32_t dark,
                                    std::optional<std::uint32_t> lightHighContrast = std::nullopt,
                                    std::optional<std::uint32_t> darkHighContrast = std::nullopt,
                                    double lightAlpha = 1.0, double darkAlpha = 1.0) {
  return {light, dark, lightHighContrast, darkHighContrast, lightAlpha, darkAlpha};
}

// An opaque-or-not sRGB colour from a 0xRRGGBB value (bits above 23 ignored).
QColor rgbColor(std::uint32_t rgb, double alpha = 1.0);

// The variant of `color` for `appearance`: the dark values when dark, the light
// ones otherwise; with high contrast, the high-contrast value when the token
// has one. The opacity goes with light or dark.
QColor resolve(const DynamicColor& color, Appearance appearance);

}  // namespace tarnwick
