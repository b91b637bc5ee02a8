#pragma once
// The semantic colours of the interface, one appearance-dependent colour per
// role. Views never mix their own colours: they take these, an actor's hue or
// a chart colour of ActorPaletteTokens.
#include "model/design/DynamicColor.h"

namespace tarnwick::PaletteTokens {

// Window-level surfaces: toolbar, inspector, popovers, sheets, secondary
// buttons, the selected segment pill, quick-add panel, search field.
inline constexpr DynamicColor bgWindow = dynamicColor(0xFFFFFF, 0x1D1F25);
// Sidebar, plan list column, properties panel.
inline constexpr DynamicColor bgSidebar = dynamicColor(0xF3F4F7, 0x18191E);
// Board and detail background, overview, sheet fields, note and usage blocks.
inline constexpr DynamicColor bgBoard = dynamicColor(0xF7F8FA, 0x1A1C21);
// Task cards, overview cards, chart tooltips.
inline constexpr DynamicColor bgCard = dynamicColor(0xFFFFFF, 0x24272E);
// The prompt preview block.
inline constexpr DynamicColor bgPrompt = dynamicColor(0xF6F7F9, 0x17191D);
// Borders and outlines.
inline constexpr DynamicColor lineStrong = dynamicColor(0xE3E6EB, 0x31353D, 0xB4BAC4, 0x565C66);
// Hairline separators between rows and sections.
inline constexpr DynamicColor lineSubtle = dynamicColor(0xECEEF2, 0x2A2D34, 0xC6CBD4, 0x474C55);
inline constexpr DynamicColor inkPrimary = dynamicColor(0x1B1E23, 0xECEEF1);
inline constexpr DynamicColor inkSecondary = dynamicColor(0x545B66, 0xAEB4BE, 0x33383F, 0xD4D8DE);
inline constexpr DynamicColor inkTertiary = dynamicColor(0x6A717C, 0x9AA1AC, 0x454B54, 0xC2C7CE);
// Chip backgrounds, segmented-control and progress tracks, banners, row highlights.
inline constexpr DynamicColor fillChip = dynamicColor(0xEEF0F3, 0x2C2F37);
// The tint behind each board column lane.
inline constexpr DynamicColor laneFill = dynamicColor(0x14181F, 0xFFFFFF, std::nullopt, std::nullopt, 0.035, 0.028);
inline constexpr DynamicColor buttonPrimary = dynamicColor(0x23272E, 0xECEEF1);
inline constexpr DynamicColor buttonPrimaryInk = dynamicColor(0xFFFFFF, 0x17191D);
inline constexpr DynamicColor bugText = dynamicColor(0xB4332B, 0xFF9B92);
inline constexpr DynamicColor bugFill = dynamicColor(0xD64034, 0xFF786E, std::nullopt, std::nullopt, 0.10, 0.14);
inline constexpr DynamicColor statusOK = dynamicColor(0x1F7A44, 0x5FD08E);
inline constexpr DynamicColor switchOn = dynamicColor(0x34C759, 0x30D158);
// The cost bars of the usage block.
inline constexpr DynamicColor costAccent = dynamicColor(0x6D5BD0, 0x9A86F0);

}  // namespace tarnwick::PaletteTokens
