// Turning token counts into dollars.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/usage/Pricer.h"

namespace tarnwick {
namespace {

PricingTable tableWith(const std::string& model, ModelPrice price) {
  PricingTable table;
  table.asOf = "test";
  table.models.emplace(model, price);
  return table;
}

TokenUsage row(const std::string& model, int64_t input, int64_t output, int64_t cacheWrite = 0,
               int64_t cacheRead = 0) {
  TokenUsage usage;
  // The key comes from the input count alone, so two rows with equal input share a messageKey.
  usage.messageKey = "m:" + std::to_string(input);
  usage.projectId = "p";
  usage.model = model;
  usage.input = input;
  usage.output = output;
  usage.cacheWrite = cacheWrite;
  usage.cacheRead = cacheRead;
  usage.phase = "unattributed";
  return usage;
}

TEST(PricerTest, CostsTheFourKinds) {
  auto table = tableWith("m", {2, 10, 2.5, 0.2});
  // Prices are dollars per million tokens: 1,000,000 input at 2 gives 2.0, and 200,000 output at
  // 10 gives another 2.0.
  EXPECT_EQ(Pricer::cost("m", 1'000'000, 200'000, 0, 0, table), 4.0);
  // Cache writes cost 0.4 million times 2.5 and cache reads 5 million times 0.2, so each adds 1.0.
  EXPECT_DOUBLE_EQ(*Pricer::cost("m", 0, 0, 400'000, 5'000'000, table), 1.0 + 1.0);
  EXPECT_EQ(Pricer::cost(row("m", 1'000'000, 200'000), table), 4.0);
}

TEST(PricerTest, UnpricedModelHasNoCostRatherThanZero) {
  auto table = tableWith("claude-x", {2, 10, 2.5, 0.2});
  EXPECT_EQ(Pricer::cost("Claude-X", 1, 1, 1, 1, table), std::nullopt);
  EXPECT_EQ(Pricer::cost("claude", 1, 1, 1, 1, table), std::nullopt);
  // Even zero tokens have no cost without a price, while the next check gets a real 0.0 because
  // the model is listed.
  EXPECT_EQ(Pricer::cost("claude-x", 0, 0, 0, 0, PricingTable{}), std::nullopt);
  EXPECT_EQ(Pricer::cost("claude-x", 0, 0, 0, 0, table), 0.0);
}

TEST(PricerTest, BreakdownSplitsPricedAndUnpricedRows) {
  auto table = tableWith("m", {2, 10, 2.5, 0.2});
  // Model ids are case-sensitive, so "M" finds no price. Its four counts, 5 + 6 + 7 + 8, land in
  // unpricedTokens as 26 and leave the dollar fields alone.
  auto b = Pricer::breakdown({row("m", 1'000'000, 200'000), row("M", 5, 6, 7, 8)}, table);
  EXPECT_EQ(b.input, 2.0);
  EXPECT_EQ(b.output, 2.0);
  EXPECT_EQ(b.cacheWrite, 0.0);
  EXPECT_EQ(b.cacheRead, 0.0);
  EXPECT_EQ(b.usd(), 4.0);
  EXPECT_EQ(b.unpricedTokens, 26);
  EXPECT_EQ(Pricer::total({row("m", 1'000'000, 200'000)}, table), std::make_pair(4.0, int64_t{0}));
}

TEST(PricerTest, EmptyTableLeavesEverythingUnpriced) {
  auto b = Pricer::breakdown({row("m", 1'000, 0)}, PricingTable{});
  EXPECT_EQ(b, (Pricer::Breakdown{0, 0, 0, 0, 1'000}));
  EXPECT_EQ(Pricer::breakdown({}, PricingTable{}), Pricer::Breakdown{});
}

TEST(PricerTest, UnpricedTokensSaturate) {
  const int64_t big = std::numeric_limits<int64_t>::max() - 1;
  // The first row already passes the limit, as max - 1 + 5 does not fit in int64_t. The sum must
  // stay at the maximum when the second row comes, not wrap to a negative count.
  auto b = Pricer::breakdown({row("m", big, 5), row("m", big, 0)}, PricingTable{});
  EXPECT_EQ(b.unpricedTokens, std::numeric_limits<int64_t>::max());
}

}  // namespace
}  // namespace tarnwick
