#pragma once
// Turns token counts into their "API-equivalent" cost at list prices. Pure
// functions; safe on any thread.

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/usage/PricingTable.h"
#include "data/TokenUsage.h"

namespace tarnwick::Pricer {

// Dollars per kind of token over a set of rows, plus the tokens that could not
// be priced because their model has no entry in the table.
struct Breakdown {
  double input = 0;
  double output = 0;
  double cacheWrite = 0;
  double cacheRead = 0;
  int64_t unpricedTokens = 0;

  // The four amounts added in the order input, output, cache write, cache read.
  double usd() const { return input + output + cacheWrite + cacheRead; }

  bool operator==(const Breakdown&) const = default;
};

// Cost in dollars of the four counts of one model; absent (not 0) when the
// table has no price for exactly that model id.
std::optional<double> cost(std::string_view model, int64_t input, int64_t output, int64_t cacheWrite,
                           int64_t cacheRead, const PricingTable& table);
// The same for one stored usage row.
std::optional<double> cost(const TokenUsage& row, const PricingTable& table);

// Adds one row's dollars at `price` to a running breakdown, each kind on its
// own; with no price (nullptr) its four counts go to unpricedTokens instead.
// breakdown() and every read that totals rows as it goes add through here, so
// their dollar sums agree to the last bit.
void add(Breakdown& into, const ModelPrice* price, int64_t input, int64_t output, int64_t cacheWrite,
         int64_t cacheRead);

// Prices every row in order; rows whose model has no price add their four counts
// to unpricedTokens (saturating) and nothing to the dollars. Every displayed
// cost goes through here.
Breakdown breakdown(const std::vector<TokenUsage>& rows, const PricingTable& table);

// The breakdown's usd() and its unpriced token count.
std::pair<double, int64_t> total(const std::vector<TokenUsage>& rows, const PricingTable& table);

}  // namespace tarnwick::Pricer
