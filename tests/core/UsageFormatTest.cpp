// Count and cost texts, in the C locale and under a locale whose decimal
// separator is a comma.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "core/usage/UsageFormat.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

struct TokensCase {
  int64_t count;
  const char* text;
};

constexpr TokensCase tokensCases[] = {
    {0, "0"},
    {999, "999"},
    {-5, "-5"},
    {-1'000'000, "-1000000"},
    {1'000, "1k"},
    {1'500, "1.5k"},
    {1'050, "1.1k"},  // 1.05 is stored just above, so it rounds up
    {100'000, "100k"},
    {999'999, "1000k"},  // the unit is chosen before scaling
    {1'000'000, "1M"},
    {1'230'000, "1.23M"},
    {1'200'000, "1.2M"},
    {999'999'999, "1000M"},
    {1'000'000'000, "1B"},
    {2'500'000'000, "2.5B"},
    {INT64_MAX, "9223372036.85B"},
};

struct CostCase {
  double usd;
  const char* text;
};

constexpr CostCase costCases[] = {
    {0, "~$0.00"}, {0.5, "~$0.50"}, {0.004, "~$0.00"}, {9.999, "~$10.00"}, {10, "~$10"},
    {12.4, "~$12"}, {12.5, "~$12"},  // printf rounds a tie to even
    {1234.56, "~$1235"},
};

void expectAllCases() {
  for (const auto& c : tokensCases) {
    EXPECT_EQ(UsageFormat::tokens(c.count), c.text) << c.count;
  }
  for (const auto& c : costCases) {
    EXPECT_EQ(UsageFormat::cost(c.usd), c.text) << c.usd;
  }
}

TEST(UsageFormatTest, TokensAndCost) { expectAllCases(); }

TEST(UsageFormatTest, SummaryJoinsCountAndCost) {
  UsageTotals totals;
  totals.usd = 3;
  EXPECT_EQ(UsageFormat::summary(totals), "");  // no tokens, whatever the cost
  totals.input = 1'000;
  totals.output = 500;
  totals.usd = 0;
  EXPECT_EQ(UsageFormat::summary(totals), "1.5k");  // an unpriced model
  totals.usd = 0.25;
  EXPECT_EQ(UsageFormat::summary(totals), "1.5k \u00B7 ~$0.25");
}

// Builds de_DE.UTF-8 into a temp folder and switches the whole C library to it,
// the way the desktop app does from a German environment.
class GermanLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string command = "localedef -i de_DE -f UTF-8 '" + (dir_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && !std::filesystem::exists(dir_ / "de_DE.UTF-8")) {
      GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 here";
    }
    locpath_.emplace("LOCPATH", dir_.path().string());
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 did not load";
    active_ = true;
  }
  void TearDown() override {
    if (active_) std::setlocale(LC_ALL, "C");
  }

 private:
  test::TempDir dir_;
  std::optional<test::ScopedEnv> locpath_;
  bool active_ = false;
};

TEST_F(GermanLocaleTest, TextsKeepTheDecimalPoint) {
  char printed[16];
  std::snprintf(printed, sizeof printed, "%.2f", 0.5);
  ASSERT_STREQ(printed, "0,50") << "the locale is not in effect, so this test would prove nothing";
  expectAllCases();
  UsageTotals totals;
  totals.input = 1'500;
  totals.usd = 0.25;
  EXPECT_EQ(UsageFormat::summary(totals), "1.5k \u00B7 ~$0.25");
}

}  // namespace
}  // namespace tarnwick
