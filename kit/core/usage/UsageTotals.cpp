/*
 * Folds usage rows into one UsageTotals: a single pass sums the tokens and collects distinct
 * models, sessions and the time span, then Pricer goes over the same rows for the cost of each
 * kind. Nothing is kept between calls.
 */
#include "core/usage/UsageTotals.h"

#include <set>

#include "core/usage/Pricer.h"
#include "core/usage/Saturating.h"

namespace tarnwick {

UsageTotals UsageTotals::from(const std::vector<TokenUsage>& rows, const PricingTable& table) {
  UsageTotals totals;
  std::set<std::string> models;
  std::set<std::string> sessions;
  for (const auto& row : rows) {
    totals.input = Saturating::add(totals.input, row.input);
    totals.output = Saturating::add(totals.output, row.output);
    totals.cacheWrite = Saturating::add(totals.cacheWrite, row.cacheWrite);
    totals.cacheRead = Saturating::add(totals.cacheRead, row.cacheRead);
    int64_t tokens = Saturating::add(row.input, row.output, row.cacheWrite, row.cacheRead);
    // A row in another phase counts only in the four kind totals. Rows of 100 tokens in_progress,
    // 30 follow_up and 20 elsewhere give 100, 30 and a totalTokens() of 150.
    if (row.phase == "follow_up") {
      totals.followUpTokens = Saturating::add(totals.followUpTokens, tokens);
    } else if (row.phase == "in_progress") {
      totals.inProgressTokens = Saturating::add(totals.inProgressTokens, tokens);
    }
    models.insert(row.model);
    sessions.insert(row.sessionId);
    if (!totals.firstAt || row.at < *totals.firstAt) totals.firstAt = row.at;
    if (!totals.lastAt || *totals.lastAt < row.at) totals.lastAt = row.at;
  }

  auto priced = Pricer::breakdown(rows, table);
  totals.costInput = priced.input;
  totals.costOutput = priced.output;
  totals.costCacheWrite = priced.cacheWrite;
  totals.costCacheRead = priced.cacheRead;
  totals.unpricedTokens = priced.unpricedTokens;
  // Floating-point sums depend on their order and operator== compares usd exactly, so reordering
  // the terms could make equal totals differ.
  totals.usd = priced.input + priced.output + priced.cacheWrite + priced.cacheRead;

  totals.models.assign(models.begin(), models.end());
  totals.sessions = static_cast<int64_t>(sessions.size());
  return totals;
}

int64_t UsageTotals::totalTokens() const { return Saturating::add(input, output, cacheWrite, cacheRead); }

// Zero reads as absent, even when there are rows but none has a price.
std::optional<double> UsageTotals::cost() const {
  if (usd > 0) return usd;
  return std::nullopt;
}

}  // namespace tarnwick
