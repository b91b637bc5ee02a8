#pragma once
// Token totals of a set of usage rows with their cost: the one value every
// screen that shows usage works from.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/usage/PricingTable.h"
#include "data/TokenUsage.h"

namespace tarnwick {

struct UsageTotals {
  int64_t input = 0;
  int64_t output = 0;
  int64_t cacheWrite = 0;
  int64_t cacheRead = 0;
  double usd = 0;  // costInput + costOutput + costCacheWrite + costCacheRead, in that order
  double costInput = 0;
  double costOutput = 0;
  double costCacheWrite = 0;
  double costCacheRead = 0;
  int64_t unpricedTokens = 0;        // tokens of rows whose model has no price
  std::vector<std::string> models;   // distinct model ids, ascending
  int64_t sessions = 0;              // distinct session ids (the empty id counts as one)
  std::optional<std::string> firstAt;  // smallest `at` as text; absent without rows
  std::optional<std::string> lastAt;   // largest `at` as text
  int64_t inProgressTokens = 0;      // all four kinds, rows in phase "in_progress"
  int64_t followUpTokens = 0;        // all four kinds, rows in phase "follow_up"

  // Totals of the rows priced with the table. Sums saturate at the 64-bit range.
  static UsageTotals from(const std::vector<TokenUsage>& rows, const PricingTable& table);

  int64_t totalTokens() const;
  bool isEmpty() const { return totalTokens() == 0; }
  bool hasFollowUp() const { return followUpTokens > 0; }
  // usd when above 0, otherwise absent.
  std::optional<double> cost() const;

  bool operator==(const UsageTotals&) const = default;
};

}  // namespace tarnwick
