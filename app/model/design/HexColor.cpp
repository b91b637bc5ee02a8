/*
 * Reads hex text into a number digit by digit and keeps the low 24 bits as a colour, so unreadable
 * text, being 0, ends as black.
 */
#include "model/design/HexColor.h"

#include "model/design/DynamicColor.h"

namespace tarnwick::HexColor {

namespace {

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::uint64_t value(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  std::uint64_t result = 0;
  for (char c : text) {
    const int d = digitValue(c);
    if (d < 0) return 0;
    // Tested before the shift, which would otherwise push the top digit out unnoticed: sixteen F
    // digits still read, a seventeenth gives 0.
    if (result > (UINT64_MAX >> 4)) return 0;
    result = (result << 4) | static_cast<std::uint64_t>(d);
  }
  // Negative values do not fit an unsigned number; only "-0…0" reads (as 0).
  return negative ? 0 : result;
}

QColor parse(std::string_view text) {
  return rgbColor(static_cast<std::uint32_t>(value(text) & 0xFFFFFF));
}

}  // namespace tarnwick::HexColor
