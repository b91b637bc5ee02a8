#pragma once
// Token arithmetic that clamps at the ends of the 64-bit range instead of
// overflowing (signed overflow is undefined behaviour). Transcripts are outside
// input, so a forged count near INT64_MAX must give a huge total, not garbage.

#include <cstdint>
#include <limits>

namespace tarnwick::Saturating {

inline int64_t add(int64_t a, int64_t b) {
  int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return sum;
}

inline int64_t add(int64_t a, int64_t b, int64_t c, int64_t d) { return add(add(add(a, b), c), d); }

// A double (already truncated toward zero) clamped into the 64-bit range; NaN gives 0.
inline int64_t fromDouble(double value) {
  if (!(value == value)) return 0;
  // 2^63 is exactly representable; anything at or above it does not fit.
  if (value >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (value < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

}  // namespace tarnwick::Saturating
