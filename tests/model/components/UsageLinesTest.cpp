/*
 * Checks the text and bar widths that token usage totals turn into, without drawing anything. Each
 * test fills a plain UsageTotals and passes it to static UsageLines functions, so the tests share
 * no state and run in any order. Bar widths are checked in two steps: a line yields a fraction,
 * and costFillWidth turns that into a width from 0 to 72.
 */
#include <gtest/gtest.h>

#include "model/components/UsageLines.h"

namespace tarnwick {
namespace {

// The four costs add up to `usd` (0.5 + 1.0 + 0.25 + 0.25 = 2.0) and the four token counts to
// 10000. Change one figure and the bar total or the "10k" headline below stops matching.
UsageTotals pricedUsage() {
  UsageTotals usage;
  usage.input = 1000;
  usage.output = 2000;
  usage.cacheWrite = 3000;
  usage.cacheRead = 4000;
  usage.costInput = 0.5;
  usage.costOutput = 1.0;
  usage.costCacheWrite = 0.25;
  usage.costCacheRead = 0.25;
  usage.usd = 2.0;
  usage.models = {"m1"};
  usage.sessions = 3;
  return usage;
}

TEST(UsageLines, WithoutCostOneHeadlineAndNoCostColumn) {
  UsageTotals usage;
  usage.input = 1200;
  // Unpriced tokens get their own note and stay out of the headline, which shows 1.2k from the
  // input alone.
  usage.unpricedTokens = 2500;
  EXPECT_EQ(UsageLines::tokensHeadline(usage), "1.2k");
  EXPECT_FALSE(UsageLines::costHeadline(usage));
  for (const UsageLine& line : UsageLines::lines(usage)) {
    EXPECT_FALSE(line.costText) << line.id;
    EXPECT_EQ(UsageLines::costFillWidth(line.fraction), 0) << line.id;
  }
  EXPECT_EQ(UsageLines::unpricedNote(usage), "+2.5k tokens with no price");
}

TEST(UsageLines, FullyPricedFillsAddUpToOneBar) {
  const UsageTotals usage = pricedUsage();
  const std::vector<UsageLine> lines = UsageLines::lines(usage);
  // Must stop the test on failure, because the loop below indexes the four-entry `labels` with the
  // same counter.
  ASSERT_EQ(lines.size(), 4u);
  const char* labels[] = {"Input (uncached)", "Output", "Cache write", "Cache read"};
  double total = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].label, labels[i]);
    ASSERT_TRUE(lines[i].costText);
    total += UsageLines::costFillWidth(lines[i].fraction);
  }
  // As shares of `usd` the costs are 0.25, 0.5, 0.125 and 0.125, which makes widths of 18, 36, 9
  // and 9.
  EXPECT_NEAR(total, 72, 1e-9);
  EXPECT_EQ(lines[0].tokensText, "1k");
  EXPECT_EQ(UsageLines::tokensHeadline(usage), "10k");
  EXPECT_TRUE(UsageLines::costHeadline(usage));
  EXPECT_FALSE(UsageLines::unpricedNote(usage));
}

TEST(UsageLines, CostFillIsClamped) {
  EXPECT_EQ(UsageLines::costFillWidth(-0.2), 0);
  EXPECT_EQ(UsageLines::costFillWidth(0.5), 36);
  EXPECT_EQ(UsageLines::costFillWidth(1.7), 72);
}

TEST(UsageLines, Notes) {
  UsageTotals usage;
  usage.inProgressTokens = 1200;
  EXPECT_FALSE(UsageLines::followUpNote(usage));  // no follow-up: no line
  usage.followUpTokens = 300;
  EXPECT_EQ(UsageLines::followUpNote(usage), "In progress 1.2k · Follow-up 300");

  usage.sessions = 1;
  EXPECT_FALSE(UsageLines::modelsNote(usage));  // no models: no line
  usage.models = {"m1", "m2"};
  EXPECT_EQ(UsageLines::modelsNote(usage), "m1, m2 · 1 session");
  // Only a count of exactly one takes the singular; zero is still shown, in the plural.
  usage.sessions = 0;
  EXPECT_EQ(UsageLines::modelsNote(usage), "m1, m2 · 0 sessions");
  usage.sessions = 2;
  EXPECT_EQ(UsageLines::modelsNote(usage), "m1, m2 · 2 sessions");
}

}  // namespace
}  // namespace tarnwick
