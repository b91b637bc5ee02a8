// The grammar check that has the last word on lines with numbers too large
// for the fast validator, and the rewrite of lone surrogate escapes.
#include "core/usage/JsonLines.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(JsonLinesTest, GrammarCheck) {
  for (std::string_view valid : {"1e999", "-99999999999999999999", "0", "-0.5E+3", " {\"a\" : [1, {}, [], \"x\\u00e9\\n\"]} ",
                                 "[true,false,null]", "\"\"", "{\"a\":{\"b\":[[1e400]]}}"}) {
    EXPECT_TRUE(JsonLines::isJsonSyntax(valid)) << valid;
  }
  for (std::string_view invalid : {"", "01", "1x", "1.", "-", "1e", ".5", "nul", "[1,,2]", "[1,]", "{\"a\":1,}", "{} }",
                                   "{}{}", "{\"a\"}", "{a:1}", "[\"\t\"]", "\"\\x\"", "\"\\u12\"", "[1", "\"open",
                                   "{\"a\":1]", "[1}"}) {
    EXPECT_FALSE(JsonLines::isJsonSyntax(invalid)) << invalid;
  }
}

TEST(JsonLinesTest, LoneSurrogateEscapesBecomeReplacementCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {R"("\ud800")", R"("\ufffd")"},
      {R"("\uDFFF\u0041")", R"("\ufffd\u0041")"},
      {R"("\ud83d\ude00")", R"("\ud83d\ude00")"},
      {R"("\ude00\ud83d")", R"("\ufffd\ufffd")"},
      {R"("\\ud800")", R"("\\ud800")"},
      {R"("\ud800)", R"("\ufffd)"},
  };
  for (const auto& [in, out] : cases) {
    std::string text = in;
    EXPECT_EQ(JsonLines::replaceLoneSurrogates(text), in != out) << in;
    EXPECT_EQ(text, out) << in;
  }
}

}  // namespace
}  // namespace tarnwick
