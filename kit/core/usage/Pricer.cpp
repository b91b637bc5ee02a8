/*
 * Multiplies token counts by list prices per million and sums the dollars, for one model or over
 * many rows. cost() returns nothing for a model without a price, while breakdown() feeds each row
 * to add(), which counts such tokens separately. total() reduces that breakdown to a pair.
 */
#include "core/usage/Pricer.h"

#include "core/usage/Saturating.h"

namespace tarnwick::Pricer {

namespace {

constexpr double perMillion = 1'000'000.0;

}  // namespace

std::optional<double> cost(std::string_view model, int64_t input, int64_t output, int64_t cacheWrite,
                           int64_t cacheRead, const PricingTable& table) {
  auto price = table.price(model);
  if (!price) return std::nullopt;
  // Divides once after summing, whereas add() divides each kind, so the two can differ in the last
  // bits. At an input price of 3, 2,000,000 input tokens alone cost 6 dollars.
  return (static_cast<double>(input) * price->input + static_cast<double>(output) * price->output +
          static_cast<double>(cacheWrite) * price->cacheWrite + static_cast<double>(cacheRead) * price->cacheRead) /
         perMillion;
}

std::optional<double> cost(const TokenUsage& row, const PricingTable& table) {
  return cost(row.model, row.input, row.output, row.cacheWrite, row.cacheRead, table);
}

void add(Breakdown& into, const ModelPrice* price, int64_t input, int64_t output, int64_t cacheWrite,
         int64_t cacheRead) {
  if (!price) {
    // Both sums saturate, because overflowing a plain int64_t addition would be undefined
    // behaviour.
    into.unpricedTokens =
        Saturating::add(into.unpricedTokens, Saturating::add(input, output, cacheWrite, cacheRead));
    return;
  }
  into.input += static_cast<double>(input) * price->input / perMillion;
  into.output += static_cast<double>(output) * price->output / perMillion;
  into.cacheWrite += static_cast<double>(cacheWrite) * price->cacheWrite / perMillion;
  into.cacheRead += static_cast<double>(cacheRead) * price->cacheRead / perMillion;
}

Breakdown breakdown(const std::vector<TokenUsage>& rows, const PricingTable& table) {
  Breakdown result;
  for (const auto& row : rows) {
    auto it = table.models.find(row.model);
    add(result, it == table.models.end() ? nullptr : &it->second, row.input, row.output, row.cacheWrite,
        row.cacheRead);
  }
  return result;
}

std::pair<double, int64_t> total(const std::vector<TokenUsage>& rows, const PricingTable& table) {
  auto b = breakdown(rows, table);
  return {b.usd(), b.unpricedTokens};
}

}  // namespace tarnwick::Pricer
