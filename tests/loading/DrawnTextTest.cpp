/*
 * Checks how long text is shortened for display. DrawnText::cut keeps a number of graphemes, not
 * bytes or code points, and adds an ellipsis if anything was dropped; titles, activity rows and
 * tags have limits of their own. Small inputs are compared with tables of expected results, while
 * huge ones are built by repeating a piece and checked by count and prefix.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GraphemeText.h"
#include "loading/DrawnText.h"

namespace tarnwick {
namespace {

std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(DrawnText, CutsOnlyPastTheLimitAndNeverInsideACharacter) {
  // "é" as e + combining acute, a family emoji of joined code points, a flag.
  const std::string accent = "e\u0301";
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
  const std::string flag = "\U0001F1EB\U0001F1F7";
  struct Case {
    std::string text;
    std::size_t limit;
    std::string drawn;
  };
  // A carriage return and line feed form one grapheme, so in the last case a limit of 2 keeps
  // "a\r\n" and drops just the "b".
  const Case cases[] = {
      {"", 3, ""},
      {"abc", 3, "abc"},
      {"abcd", 3, "abc\u2026"},
      // Longer in bytes than the limit, yet no more characters than it.
      {repeated(accent, 3), 3, repeated(accent, 3)},
      {repeated(accent, 4), 3, repeated(accent, 3) + "\u2026"},
      {family + family, 1, family + "\u2026"},
      {flag + "x", 1, flag + "\u2026"},
      {"a\r\nb", 2, "a\r\n\u2026"},
  };
  for (const Case& c : cases) EXPECT_EQ(DrawnText::cut(c.text, c.limit), c.drawn) << c.text;
}

TEST(DrawnText, MegabyteTitlesAndActivityRowsComeOutAsAFewLines) {
  for (const std::string& piece : {std::string("x"), std::string("\u05D0"), std::string("e\u0301")}) {
    // Keeps the input near two million bytes whatever the piece: the three-byte accent is repeated
    // 666,666 times.
    const std::string huge = repeated(piece, 2'000'000 / piece.size());
    const std::string title = DrawnText::title(huge);
    EXPECT_EQ(GraphemeText::count(title), DrawnText::titleGraphemes + 1) << piece;
    // The ellipsis takes three bytes in UTF-8. Without it, what is left must be an unchanged start
    // of the input.
    EXPECT_EQ(title.substr(0, title.size() - 3), huge.substr(0, title.size() - 3)) << piece;
    EXPECT_EQ(GraphemeText::count(DrawnText::activity(huge)), DrawnText::activityGraphemes + 1) << piece;
  }
}

TEST(DrawnText, TagsStopAfterAFewWithTheRestCounted) {
  const std::string longTag = repeated("t", 2'000'000);
  struct Case {
    std::vector<std::string> tags;
    std::vector<std::string> drawn;
  };
  const Case cases[] = {
      {{}, {}},
      {{"ui", "db"}, {"ui", "db"}},
      {{longTag}, {repeated("t", DrawnText::tagGraphemes) + "\u2026"}},
      {{"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"}},
      {{"a", "b", "c", "d", "e", "f", "g"}, {"a", "b", "c", "d", "e", "+2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(DrawnText::tags(c.tags), c.drawn) << c.tags.size();
  std::vector<std::string> many;
  for (int i = 0; i < 2000; ++i) many.push_back("tag-" + std::to_string(i) + "-padded-to-twenty");
  const std::vector<std::string> drawn = DrawnText::tags(many);
  ASSERT_EQ(drawn.size(), DrawnText::shownTags + 1);
  // Five tags are shown and the other 2000 - 5 = 1995 are counted in the last entry.
  EXPECT_EQ(drawn.back(), "+1995");
}

}  // namespace
}  // namespace tarnwick
