/*
 * Checks that text is split, counted and cut by what a reader sees as one character rather than by
 * bytes or code points. clusters gives the pieces, count their number and prefix the first few
 * joined, so the three must agree on the same text. ASCII input, where only CR LF stays together,
 * is set beside text that needs the Unicode rules, and malformed bytes must come through intact.
 */
#include "core/GraphemeText.h"

#include <gtest/gtest.h>

#include <utility>

namespace tarnwick {
namespace {

TEST(GraphemeTextTest, CharactersAreWhatAReaderSees) {
  const std::string flags = "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA";  // two flags, four code points
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one emoji sequence
  EXPECT_EQ(GraphemeText::count(flags), 2u);
  EXPECT_EQ(GraphemeText::prefix(flags, 1), "\U0001F1EB\U0001F1F7");
  EXPECT_EQ(GraphemeText::count(family + "x"), 2u);
  EXPECT_EQ(GraphemeText::prefix(family + "x", 1), family);
  EXPECT_EQ(GraphemeText::clusters("e\u0301a\r\n"), (std::vector<std::string>{"e\u0301", "a", "\r\n"}));
}

TEST(GraphemeTextTest, AsciiBreaksEverywhereButInsideCrLf) {
  using Clusters = std::vector<std::string>;
  const std::pair<std::string, Clusters> cases[] = {
      {"a\r\nb", {"a", "\r\n", "b"}},
      {"\n\r", {"\n", "\r"}},
      {"\r\r\n", {"\r", "\r\n"}},
      {"x\t y", {"x", "\t", " ", "y"}},
      {"\r", {"\r"}},
      // One non-ASCII byte anywhere and the whole text goes by the Unicode rules.
      {"a\r\ne\u0301", {"a", "\r\n", "e\u0301"}},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(GraphemeText::clusters(text), expected) << text;
    EXPECT_EQ(GraphemeText::count(text), expected.size()) << text;
    // Each case has at least one cluster, so expected[0] exists. The lone carriage return has no
    // second one and must come back whole.
    EXPECT_EQ(GraphemeText::prefix(text, 2), expected[0] + (expected.size() > 1 ? expected[1] : "")) << text;
  }
}

TEST(GraphemeTextTest, PrefixEdges) {
  EXPECT_EQ(GraphemeText::prefix("abc", 0), "");
  EXPECT_EQ(GraphemeText::prefix("abc", 3), "abc");
  EXPECT_EQ(GraphemeText::prefix("abc", 10), "abc");
  EXPECT_EQ(GraphemeText::prefix("", 4), "");
  EXPECT_EQ(GraphemeText::count(""), 0u);
}

TEST(GraphemeTextTest, MalformedBytesSurviveUnchanged) {
  // The literal is split before b because a hex escape takes in every hex digit that follows it,
  // and b is one.
  const std::string bad = "a\xff\xfe" "b";
  std::string joined;
  for (const auto& c : GraphemeText::clusters(bad)) joined += c;
  EXPECT_EQ(joined, bad);
  EXPECT_EQ(GraphemeText::prefix(bad, 100), bad);
}

}  // namespace
}  // namespace tarnwick
