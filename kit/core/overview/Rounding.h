#pragma once
// Rounding and integer texts for the overview's headlines. Rounding is half
// away from zero (12.5 gives 13, -0.5 gives -1), and texts never consult the
// process locale, whose grouping or digits could otherwise leak in.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/usage/Saturating.h"

namespace tarnwick::Rounding {

// The nearest integer, halves away from zero, clamped into the 64-bit range
// (NaN gives 0).
inline int64_t halfAwayFromZero(double value) { return Saturating::fromDouble(std::round(value)); }

// Plain decimal digits with a leading minus sign when negative, no grouping.
inline std::string decimal(int64_t value) {
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;  // 24 characters always hold an int64
  return std::string(buffer, end);
}

}  // namespace tarnwick::Rounding
