#pragma once
// The colours of actors and of chart series. Only `youChart` follows the
// appearance; the others are fixed sRGB values.
#include <string_view>

#include "model/design/DynamicColor.h"

namespace tarnwick::ActorPaletteTokens {

inline constexpr DynamicColor claudeCode = dynamicColor(0x6E52CC, 0x6E52CC);
inline constexpr DynamicColor you = dynamicColor(0x4A505C, 0x4A505C);
inline constexpr DynamicColor initialsInk = dynamicColor(0xFFFFFF, 0xFFFFFF);
inline constexpr DynamicColor claudeCodeChart = dynamicColor(0x6E52CC, 0x6E52CC);
inline constexpr DynamicColor cursorChart = dynamicColor(0x2F9BD6, 0x2F9BD6);
inline constexpr DynamicColor codexChart = dynamicColor(0x1A9A6C, 0x1A9A6C);
inline constexpr DynamicColor claudeDesktopChart = dynamicColor(0xB5476B, 0xB5476B);
inline constexpr DynamicColor youChart = dynamicColor(0x8A919C, 0x7D8592);

// The chart colour of an actor id: the four known agents by exact id, the
// person and every other id `youChart`.
const DynamicColor& chartColor(std::string_view actorId);

}  // namespace tarnwick::ActorPaletteTokens
