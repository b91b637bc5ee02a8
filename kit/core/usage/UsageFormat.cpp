/*
 * Builds the short usage texts: a count picks its unit, is divided and rounded, and gets the
 * unit's letter, while a cost picks its number of decimals by size. The digits come from
 * std::to_chars, which ignores the locale.
 */
#include "core/usage/UsageFormat.h"

#include <charconv>
#include <system_error>

namespace tarnwick::UsageFormat {

namespace {

// printf("%.<decimals>f") in the C locale's manner, whatever the process locale.
std::string fixed(double value, int decimals) {
  char buffer[400];  // room for the largest double written out in full
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return {};
  return std::string(buffer, end);
}

// Only zeros after a point are cut: 1.50 becomes 1.5 and 2.00 becomes 2, while a text without a
// point, such as 100, keeps its zeros.
std::string scaled(double value, int decimals) {
  std::string text = fixed(value, decimals);
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

std::string integer(int64_t value) {
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;  // 24 characters always hold an int64
  return std::string(buffer, end);
}

}  // namespace

std::string tokens(int64_t count) {
  if (count <= 999) return integer(count);
  double n = static_cast<double>(count);
  if (count <= 999'999) return scaled(n / 1'000.0, 1) + "k";
  if (count <= 999'999'999) return scaled(n / 1'000'000.0, 2) + "M";
  return scaled(n / 1'000'000'000.0, 2) + "B";
}

std::string cost(double usd) {
  // The choice is made before rounding, so 9.999 reads ~$10.00 while 10 reads ~$10.
  if (usd >= 10) return "~$" + fixed(usd, 0);
  return "~$" + fixed(usd, 2);
}

std::string summary(const UsageTotals& totals) {
  int64_t total = totals.totalTokens();
  if (total == 0) return {};
  std::string text = tokens(total);
  if (totals.usd > 0) text += " \u00B7 " + cost(totals.usd);
  return text;
}

}  // namespace tarnwick::UsageFormat
