#include "core/CodePoints.h"

#include <string>

#include <gtest/gtest.h>
#include <unicode/uchar.h>

namespace tarnwick {
namespace {

// The ASCII shortcut must agree with the property rules it stands in for.
TEST(CodePointsTest, AsciiWordCharactersFollowTheUnicodeProperties) {
  for (UChar32 c = 0; c < 0x80; ++c) {
    const int8_t type = u_charType(c);
    const bool expected = u_hasBinaryProperty(c, UCHAR_ALPHABETIC) || type == U_DECIMAL_DIGIT_NUMBER ||
                          type == U_CONNECTOR_PUNCTUATION;
    EXPECT_EQ(CodePoints::isWordChar(c), expected) << "code point " << c;
  }
  EXPECT_FALSE(CodePoints::isWordChar(-1));
  EXPECT_TRUE(CodePoints::isWordChar(0x00E9));  // é
  EXPECT_TRUE(CodePoints::isWordChar(0x200D));  // zero-width joiner
  EXPECT_FALSE(CodePoints::isWordChar(0x2014));  // em dash
}

TEST(CodePointsTest, BoundariesLookPastCombiningMarksAndFormatCharacters) {
  struct Case {
    std::string text;
    int32_t at;
    bool boundary;
  };
  const Case cases[] = {
      {"ab", 0, true},
      {"ab", 1, false},
      {"ab", 2, true},
      {"a b", 1, true},
      {"", 0, false},
      {" \xCC\x81" "b", 3, true},      // space, combining acute: the mark is skipped
      {"a\xCC\x81" "b", 3, false},     // the mark belongs to the letter before it
      {"a\xCC\x81", 1, false},         // a mark never starts a boundary
      {"x\xE2\x80\x8B" "b", 4, false},  // a format character is looked past
      {"\xFF" "b", 1, true},           // invalid bytes are no word characters
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePoints(c.text).isBoundary(c.at), c.boundary) << "\"" << c.text << "\" at " << c.at;
  }
}

TEST(CodePointsTest, WalksForwardAndBackByCodePoint) {
  const std::string text = "a\xC3\xA9\xF0\x9F\x99\x82";  // a, é, an emoji
  const CodePoints points(text);
  int32_t next = 0;
  EXPECT_EQ(points.at(0, next), 'a');
  EXPECT_EQ(next, 1);
  EXPECT_EQ(points.at(1, next), 0x00E9);
  EXPECT_EQ(next, 3);
  int32_t start = 0;
  EXPECT_EQ(points.previous(points.length(), start), 0x1F642);
  EXPECT_EQ(start, 3);
  EXPECT_LT(CodePoints("\x80").at(0), 0);
}

}  // namespace
}  // namespace tarnwick
