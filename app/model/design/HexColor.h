#pragma once
// Reading the hex hues that view models carry ("#6E52CC" or "6E52CC").
#include <cstdint>
#include <string_view>

#include <QColor>

namespace tarnwick::HexColor {

// The value of `text` read as a base-16 unsigned 64-bit number after dropping
// one leading "#"; one leading "+" is allowed, and a "-" followed only by
// zeros reads as 0. Anything unreadable (empty, other characters, overflow)
// gives 0.
std::uint64_t value(std::string_view text);

// The opaque sRGB colour of the low 24 bits of `value(text)`: never fails,
// unreadable text is black. There is no three-digit shorthand and no alpha.
QColor parse(std::string_view text);

}  // namespace tarnwick::HexColor
