// The price table: decoding the price file, the once-only shared table, and
// the shipped Pricing.json.
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/usage/Pricer.h"
#include "core/usage/Pricing.h"
#include "core/usage/PricingTable.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

const std::filesystem::path shippedFile = std::filesystem::path(TARNWICK_SOURCE_DIR) / "kit/core/usage/Pricing.json";

TEST(PricingTableTest, DecodesModelsAndLabels) {
  auto table = PricingTable::decode(R"({
    "as_of": "2026-01-01", "source": "list", "extra": [1, 2],
    "models": {"m-1": {"input": 2, "output": 10.5, "cache_write": 2.5, "cache_read": 0.2}}})");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->asOf, "2026-01-01");
  EXPECT_EQ(table->source, "list");
  ASSERT_EQ(table->models.size(), 1u);
  EXPECT_EQ(table->price("m-1"), (ModelPrice{2, 10.5, 2.5, 0.2}));
  // The lookup wants the exact id: neither another case nor a leading part of "m-1" finds it.
  EXPECT_FALSE(table->price("M-1"));
  EXPECT_FALSE(table->price("m"));
}

TEST(PricingTableTest, SourceIsOptional) {
  // A source of the wrong type is treated like a missing one and becomes an empty string, unlike
  // as_of and models, where a wrong type rejects the file. An empty models object is valid as
  // well.
  for (const char* json : {R"({"as_of": "x", "models": {}})", R"({"as_of": "x", "source": 7, "models": {}})"}) {
    SCOPED_TRACE(json);
    auto table = PricingTable::decode(json);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->source, "");
    EXPECT_TRUE(table->models.empty());
  }
}

TEST(PricingTableTest, RejectsBrokenFilesWhole) {
  const char* cases[] = {
      "",
      "not json",
      "[]",
      R"({"models": {}})",
      R"({"as_of": 2026, "models": {}})",
      R"({"as_of": "x"})",
      R"({"as_of": "x", "models": []})",
      // one good model does not save a file whose other model lacks cache_read
      R"({"as_of": "x", "models": {"a": {"input": 1, "output": 1, "cache_write": 1, "cache_read": 1},
                                   "b": {"input": 1, "output": 1, "cache_write": 1}}})",
      R"({"as_of": "x", "models": {"a": {"input": "1", "output": 1, "cache_write": 1, "cache_read": 1}}})",
      R"({"as_of": "x", "models": {"a": {"input": true, "output": 1, "cache_write": 1, "cache_read": 1}}})",
      R"({"as_of": "x", "models": {"a": 3}})",
  };
  // Prices must be JSON numbers: the string "1" and the boolean true are refused, not converted. A
  // single bad entry yields no table at all, so a caller never gets a partly filled one.
  for (const char* json : cases) {
    SCOPED_TRACE(json);
    EXPECT_FALSE(PricingTable::decode(json));
  }
}

TEST(ModelPriceTest, RoundTripsThroughJson) {
  ModelPrice price{3, 15, 3.75, 0.3};
  // nlohmann::json compares integers and floating-point numbers by value, so the 3 in the text
  // equals a price written as 3.0.
  EXPECT_EQ(price.toJson(), nlohmann::json::parse(R"({"input":3,"output":15,"cache_write":3.75,"cache_read":0.3})"));
  EXPECT_EQ(ModelPrice::fromJson(price.toJson()), price);
}

TEST(PricingLoadTest, MissingUnreadableOrInvalidFileGivesEmptyTable) {
  test::TempDir dir;
  EXPECT_EQ(Pricing::load(dir / "absent.json"), PricingTable{});
  EXPECT_EQ(Pricing::load(dir.path()), PricingTable{});  // a folder
  // This is well-formed JSON, but its model has only one of the four rates, so the failure comes
  // from decoding and not from parsing.
  test::writeFile(dir / "bad.json", R"({"as_of": "x", "models": {"a": {"input": 1}}})");
  EXPECT_EQ(Pricing::load(dir / "bad.json"), PricingTable{});

  test::writeFile(dir / "good.json", R"({"as_of": "x", "models": {"a": {"input": 1, "output": 2,
      "cache_write": 3, "cache_read": 4}}})");
  // The counterpart to the failures above: load turns each of them into an empty table without an
  // error, so only a filled table shows that a file was really read.
  EXPECT_EQ(Pricing::load(dir / "good.json").price("a"), (ModelPrice{1, 2, 3, 4}));
}

TEST(PricingLoadTest, OverrideReplacesTheSearch) {
  test::TempDir dir;
  Pricing::overrideResourcePath(dir / "p.json");
  // Nothing has written p.json, so the override is handed back without a check that the file
  // exists.
  EXPECT_EQ(Pricing::resourcePath(), dir / "p.json");
  // The override outlives this test unless it is cleared. Clearing it before the assertions below
  // means that a failure there cannot leave later tests pointing into a deleted folder.
  Pricing::overrideResourcePath(std::nullopt);
  // Run from build/bin there is no bundle, so the search falls back to the
  // file beside the sources.
  auto found = Pricing::resourcePath();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->filename(), "Pricing.json");
  // Compares the files themselves and not the spelling of their paths, so a route through a link
  // or ".." still counts as the same file.
  EXPECT_TRUE(std::filesystem::equivalent(*found, shippedFile));
}

TEST(PricingLoadTest, BundledPathSitsAmongTheBundlesResources) {
  // The executable's folder is replaced by its sibling Resources, so programs in MacOS and in
  // Helpers reach the same file.
  EXPECT_EQ(Pricing::bundledPath("/x/Tarnwick.app/Contents/MacOS"),
            "/x/Tarnwick.app/Contents/Resources/TarnwickKit_TarnwickCore.bundle/Pricing.json");
  EXPECT_EQ(Pricing::bundledPath("/x/Tarnwick.app/Contents/Helpers"),
            "/x/Tarnwick.app/Contents/Resources/TarnwickKit_TarnwickCore.bundle/Pricing.json");
  // The build lays the bundle out the same way, with the shipped file inside.
  auto built = Pricing::bundledPath(std::filesystem::path(TARNWICK_BUILD_DIR) / "Tarnwick.app/Contents/Helpers");
  // The app may not have been built when the tests run, in which case this comparison is skipped.
  if (std::filesystem::exists(built)) {
    EXPECT_EQ(Pricing::load(built), Pricing::load(shippedFile));
  }
}

TEST(PricingLoadTest, SharedIsLoadedOnceForConcurrentCallers) {
  std::vector<std::future<const PricingTable*>> callers;
  for (int i = 0; i < 8; ++i) {
    // std::launch::async gives each call its own thread. With the default policy a call could be
    // deferred until get(), and the callers would then run one after another without competing for
    // the first load.
    callers.push_back(std::async(std::launch::async, [] { return &Pricing::shared(); }));
  }
  const PricingTable* first = callers.front().get();
  // Addresses are compared because two separate loads would give equal contents. The loop starts
  // at 1 since get() may be called only once on each future.
  for (size_t i = 1; i < callers.size(); ++i) EXPECT_EQ(callers[i].get(), first);
  EXPECT_FALSE(first->models.empty());  // the shipped file, found beside the sources
}

TEST(ShippedPricingTest, ParsesAndPricesEveryModelItLists) {
  // Uses decode and not Pricing::load, which would hide a broken file behind an empty table.
  auto table = PricingTable::decode(test::readFile(shippedFile));
  ASSERT_TRUE(table);
  EXPECT_FALSE(table->asOf.empty());
  EXPECT_FALSE(table->source.empty());
  ASSERT_FALSE(table->models.empty());
  for (const auto& [id, price] : table->models) {
    SCOPED_TRACE(id);
    // With a million tokens of each kind, the cost is simply the sum of the four rates.
    auto cost = Pricer::cost(id, 1'000'000, 1'000'000, 1'000'000, 1'000'000, *table);
    ASSERT_TRUE(cost);
    EXPECT_GT(price.input, 0);
    EXPECT_GT(price.output, price.input);
    // Writing to the cache costs more than plain input and reading from it costs less, so an entry
    // with the two cache rates swapped fails here.
    EXPECT_GT(price.cacheWrite, price.input);
    EXPECT_LT(price.cacheRead, price.input);
    EXPECT_DOUBLE_EQ(*cost, price.input + price.output + price.cacheWrite + price.cacheRead);
  }
  // The id the demo data writes.
  EXPECT_TRUE(table->price("claude-opus-4-8"));
}

}  // namespace
}  // namespace tarnwick
