/*
 * Pins how ToolArgs reads values out of untyped JSON arguments. Each test parses a literal with
 * argsFrom and reads it back through the typed getters. A value of the wrong type comes back as
 * nullopt, and only requiredString turns a missing or unusable value into an error. Nothing is
 * shared between the tests.
 */
#include <gtest/gtest.h>

#include "core/TarnwickError.h"
#include "mcp/ToolArgs.h"

namespace tarnwick {
namespace {

using nlohmann::json;

ToolArgs argsFrom(const char* text) { return ToolArgs(json::parse(text)); }

TEST(ToolArgs, RequiredStringRefusesMissingBlankAndNonStrings) {
  ToolArgs args = argsFrom(
      R"({"blank":"   ","lines":"\n\t \u00a0","num":5,"nul":null,"arr":["x"],"padded":"  word  ","x":"x"})");
  // "lines" ends in a no-break space, so blank covers more than ASCII whitespace. The same message
  // is expected for absent, blank and wrongly typed values.
  for (const char* key : {"blank", "lines", "num", "nul", "arr", "missing"}) {
    SCOPED_TRACE(key);
    try {
      args.requiredString(key);
      FAIL() << "expected an error";
    } catch (const TarnwickError& error) {
      EXPECT_EQ(std::string(error.what()), std::string("The \"") + key + "\" argument is required.");
      EXPECT_EQ(error.kind(), TarnwickError::Case::invalidArgument);
    }
  }
  // The blank check does not trim the result: the padding comes back untouched.
  EXPECT_EQ(args.requiredString("padded"), "  word  ");
  EXPECT_EQ(args.requiredString("x"), "x");
}

TEST(ToolArgs, IntegerTruncatesFloatsAndIgnoresOtherTypes) {
  ToolArgs args = argsFrom(
      R"({"i":3,"f":3.7,"neg":-2.9,"half":-0.5,"s":"3","b":true,"n":null,"a":[1],"o":{},
          "huge":1e300,"edge":9.3e18,"big":18446744073709551615,"min":-9223372036854775808})");
  struct Case {
    const char* key;
    std::optional<int64_t> expected;
  };
  // Truncation goes toward zero, so -2.9 gives -2 and not -3. "edge" (9.3e18) lies just above
  // INT64_MAX, about 9.22e18, and must give nullopt, not a wrapped number.
  const Case cases[] = {{"i", 3},          {"f", 3},           {"neg", -2},          {"half", 0},
                        {"s", std::nullopt}, {"b", std::nullopt}, {"n", std::nullopt},  {"a", std::nullopt},
                        {"o", std::nullopt}, {"missing", std::nullopt}, {"huge", std::nullopt},
                        {"edge", std::nullopt}, {"big", std::nullopt}, {"min", INT64_MIN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(args.integer(c.key), c.expected);
  }
}

TEST(ToolArgs, StringsObjectsStringBooleanAndContains) {
  ToolArgs args = argsFrom(
      R"({"list":["a",1,"b",null],"single":"a","empty":[],"objs":[{"t":1},"x",{"t":2}],"flag":false,
          "flagText":"true","nul":null,"text":""})");
  // Elements of another type are dropped, but a lone string is not promoted to a one-element list.
  EXPECT_EQ(args.strings("list"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(args.strings("single"), std::nullopt);
  EXPECT_EQ(args.strings("empty"), std::vector<std::string>{});
  EXPECT_EQ(args.strings("missing"), std::nullopt);
  auto objects = args.objects("objs");
  ASSERT_TRUE(objects);
  EXPECT_EQ(*objects, (std::vector<json>{json{{"t", 1}}, json{{"t", 2}}}));
  EXPECT_EQ(args.objects("single"), std::nullopt);
  EXPECT_EQ(args.boolean("flag"), false);
  EXPECT_EQ(args.boolean("flagText"), std::nullopt);
  EXPECT_EQ(args.string("text"), "");
  EXPECT_EQ(args.string("nul"), std::nullopt);
  EXPECT_TRUE(args.contains("nul"));
  EXPECT_FALSE(args.contains("missing"));
}

TEST(ToolArgs, NonObjectArgumentsReadAsEmpty) {
  ToolArgs args(json::array({1, 2}));
  EXPECT_FALSE(args.contains("0"));
  EXPECT_TRUE(args.raw().is_object());
}

}  // namespace
}  // namespace tarnwick
