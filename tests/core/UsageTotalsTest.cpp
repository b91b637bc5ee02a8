// Totalling usage rows: sums, phases, models, sessions, times and costs.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/usage/UsageTotals.h"

namespace tarnwick {
namespace {

// The key is joined before session, model and at are moved into the row; moving them first would
// leave it built from moved-from strings.
TokenUsage row(std::string model, std::string session, std::string at, std::string phase, int64_t input,
               int64_t output = 0, int64_t cacheWrite = 0, int64_t cacheRead = 0) {
  TokenUsage usage;
  usage.messageKey = model + session + at;
  usage.projectId = "p";
  usage.agentId = "claude_code";
  usage.sessionId = std::move(session);
  usage.model = std::move(model);
  usage.input = input;
  usage.output = output;
  usage.cacheWrite = cacheWrite;
  usage.cacheRead = cacheRead;
  usage.at = std::move(at);
  usage.phase = std::move(phase);
  return usage;
}

PricingTable prices() {
  PricingTable table;
  // Prices are per million tokens: 2 for input, 10 for output and 1 for cache reads. Only model
  // "a" has a price, so rows of any other model count as unpriced.
  table.models.emplace("a", ModelPrice{2, 10, 4, 1});
  return table;
}

// Without rows the cost is absent rather than zero, and so is the first time.
TEST(UsageTotalsTest, NoRowsIsTheEmptyValue) {
  auto totals = UsageTotals::from({}, prices());
  EXPECT_EQ(totals, UsageTotals{});
  EXPECT_TRUE(totals.isEmpty());
  EXPECT_FALSE(totals.firstAt);
  EXPECT_FALSE(totals.cost());
}

TEST(UsageTotalsTest, SumsPhasesModelsSessionsAndTimes) {
  std::vector<TokenUsage> rows = {
      row("b", "s1", "2026-01-02T00:00:00.000Z", "in_progress", 10, 1, 2, 3),
      row("a", "s1", "2026-01-03T00:00:00.000Z", "follow_up", 1'000'000, 100'000, 0, 1'000'000),
      row("a", "s2", "2026-01-01T00:00:00.000Z", "unattributed", 5),
      row("a", "", "2026-01-04T00:00:00.000Z", "untracked", 7),
  };
  auto t = UsageTotals::from(rows, prices());
  // 10 + 1,000,000 + 5 + 7 from the four rows.
  EXPECT_EQ(t.input, 1'000'022);
  EXPECT_EQ(t.output, 100'001);
  EXPECT_EQ(t.cacheWrite, 2);
  EXPECT_EQ(t.cacheRead, 1'000'003);
  EXPECT_EQ(t.totalTokens(), 2'100'028);
  // The single in_progress row counts with all four kinds of token: 10 + 1 + 2 + 3. The 12 tokens
  // of the unattributed and untracked rows enter the total but neither phase sum.
  EXPECT_EQ(t.inProgressTokens, 16);
  EXPECT_EQ(t.followUpTokens, 2'100'000);
  EXPECT_TRUE(t.hasFollowUp());
  // Sorted and without repeats, although "b" comes first in the rows and "a" occurs three times.
  EXPECT_EQ(t.models, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(t.sessions, 3);  // s1, s2 and the empty id
  EXPECT_EQ(t.firstAt, "2026-01-01T00:00:00.000Z");
  EXPECT_EQ(t.lastAt, "2026-01-04T00:00:00.000Z");
  EXPECT_EQ(t.unpricedTokens, 16);  // the rows of "b"
  EXPECT_DOUBLE_EQ(t.costInput, (1'000'000 + 5 + 7) * 2 / 1e6);
  // 100,000 output tokens at 10 per million make 1.0.
  EXPECT_DOUBLE_EQ(t.costOutput, 1.0);
  EXPECT_DOUBLE_EQ(t.costCacheRead, 1.0);
  EXPECT_EQ(t.costCacheWrite, 0.0);
  EXPECT_EQ(t.usd, t.costInput + t.costOutput + t.costCacheWrite + t.costCacheRead);
  EXPECT_EQ(t.cost(), t.usd);
}

TEST(UsageTotalsTest, EmptyTimestampSortsFirst) {
  auto t = UsageTotals::from({row("a", "s", "2026-01-01T00:00:00.000Z", "in_progress", 1),
                              row("a", "s", "", "in_progress", 1)},
                             prices());
  // An empty time is still a value: firstAt is set to "" here, unlike the unset firstAt of an
  // empty total.
  EXPECT_EQ(t.firstAt, "");
  EXPECT_EQ(t.lastAt, "2026-01-01T00:00:00.000Z");
}

TEST(UsageTotalsTest, UnpricedModelGivesNoCost) {
  auto t = UsageTotals::from({row("zzz", "s", "", "in_progress", 1'500)}, prices());
  // The sum is zero, but cost() gives nothing, so a caller can tell an unknown price from a free
  // run.
  EXPECT_EQ(t.usd, 0);
  EXPECT_FALSE(t.cost());
  EXPECT_EQ(t.unpricedTokens, 1'500);
  EXPECT_FALSE(t.isEmpty());
}

TEST(UsageTotalsTest, SumsSaturateInsteadOfOverflowing) {
  const int64_t max = std::numeric_limits<int64_t>::max();
  auto t = UsageTotals::from({row("a", "s", "", "in_progress", max, max), row("a", "s", "", "in_progress", max)},
                             prices());
  EXPECT_EQ(t.input, max);
  EXPECT_EQ(t.output, max);
  EXPECT_EQ(t.inProgressTokens, max);
  // Input and output already stand at the maximum, so adding the two must saturate as well.
  EXPECT_EQ(t.totalTokens(), max);
}

}  // namespace
}  // namespace tarnwick
