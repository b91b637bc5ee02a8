/*
 * Checks the JSON text that tool results are sent as: compact, with sorted keys and unescaped
 * slashes, and produced even from values JSON cannot hold. ToolOutcome is expected to put its
 * payload through the same encoding.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "mcp/JSONOutput.h"
#include "mcp/ToolOutcome.h"

namespace tarnwick {
namespace {

using nlohmann::json;

TEST(JSONOutput, WritesCompactSortedTextWithPlainSlashes) {
  json value{{"title", "Fix /Users/me/app"}, {"key", "TW-1"}, {"nested", {{"b", 1}, {"a", json::array({1, 2})}}},
             {"none", nullptr}};
  EXPECT_EQ(JSONOutput::encode(value),
            R"({"key":"TW-1","nested":{"a":[1,2],"b":1},"none":null,"title":"Fix /Users/me/app"})");
}

TEST(JSONOutput, EscapesWhatJsonRequiresAndKeepsUtf8) {
  json value{{"t", "quote \" back \\ nl \n tab \t bell \x07 caf\xC3\xA9 \xE2\x80\x94"}};
  EXPECT_EQ(JSONOutput::encode(value),
            "{\"t\":\"quote \\\" back \\\\ nl \\n tab \\t bell \\u0007 caf\xC3\xA9 \xE2\x80\x94\"}");
}

// The byte C3 opens a two-byte sequence, but a space follows. That one byte becomes U+FFFD and the
// space survives.
TEST(JSONOutput, ReplacesInvalidUtf8InsteadOfFailing) {
  json value{{"t", std::string("bad \xC3 end")}};
  EXPECT_EQ(JSONOutput::encode(value), "{\"t\":\"bad \xEF\xBF\xBD end\"}");
}

// One infinity or NaN anywhere replaces the whole output with "{}", even when the value was an
// array. An ordinary fraction such as 1.5 is unaffected.
TEST(JSONOutput, NonFiniteNumbersGiveEmptyObject) {
  EXPECT_EQ(JSONOutput::encode(json{{"x", std::numeric_limits<double>::infinity()}}), "{}");
  EXPECT_EQ(JSONOutput::encode(json::array({1, std::nan("")})), "{}");
  EXPECT_EQ(JSONOutput::encode(json{{"x", 1.5}}), R"({"x":1.5})");
}

TEST(JSONOutput, StringArrayKeepsOrder) {
  EXPECT_EQ(JSONOutput::encode(JSONOutput::stringArray({"b", "a"})), R"(["b","a"])");
  EXPECT_EQ(JSONOutput::encode(JSONOutput::stringArray({})), "[]");
}

TEST(ToolOutcome, JsonTextIsTheEncodedPayload) {
  ToolOutcome outcome{json{{"b", 2}, {"a", 1}}, "Done."};
  EXPECT_EQ(outcome.jsonText(), R"({"a":1,"b":2})");
}

}  // namespace
}  // namespace tarnwick
