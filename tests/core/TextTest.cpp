#include "core/Text.h"

#include <gtest/gtest.h>

#include <tuple>

namespace tarnwick {
namespace {

TEST(TextTest, TrimmedRemovesUnicodeBlanksAtBothEndsOnly) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" \t\n a b \r\n", "a b"},
      {"\u00A0\u2028name\u3000", "name"},
      {"\u200Bname", "\u200Bname"},  // a zero-width space is not white space
      {"   ", ""},
      {"", ""},
      {"\xFF x \xFE", "\xFF x \xFE"},  // bad bytes stop the trim rather than being cut
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Text::trimmed(text), expected) << text;
}

TEST(TextTest, BlankIsTextThatShowsNothing) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true},
      {" \t\n\u3000", true},
      {"\u200B", true},                       // zero-width space
      {"\u200D\u200C", true},                // joiners
      {"\uFEFF", true},                       // byte-order mark
      {"\u202E", true},                       // right-to-left override alone
      {"\u2066\u2069\u200E\u200F", true},  // isolates and marks
      {"\u3164\u115F\uFE0F", true},         // fillers, a variation selector
      {"\u00AD", true},                       // soft hyphen
      {"\u202Eevil", false},
      {"\u200Bx\u200B", false},
      {"\u0645", false},       // an Arabic letter
      {"\u0301", false},       // a lone combining mark still draws
      {"\xFF", false},         // bad bytes draw a replacement mark
      {"\U0001F600", false},   // an emoji
  };
  for (const auto& [text, blank] : cases) EXPECT_EQ(Text::isBlank(text), blank) << text;
}

TEST(TextTest, CaseMappingIsFullUnicode) {
  EXPECT_EQ(Text::uppercased("straße über"), "STRASSE ÜBER");
  EXPECT_EQ(Text::lowercased("/Users/ÅSA/Code"), "/users/åsa/code");
}

TEST(TextTest, CaseMappingOfPlainASCIIChangesOnlyLetters) {
  // text, lowercased, uppercased; the neighbours of the letter ranges stay.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"Claude-Code 1.2", "claude-code 1.2", "CLAUDE-CODE 1.2"},
      {"@AZ[`az{", "@az[`az{", "@AZ[`AZ{"},
      {"", "", ""},
      {std::string("a\0B", 3), std::string("a\0b", 3), std::string("A\0B", 3)},
  };
  for (const auto& [text, lower, upper] : cases) {
    EXPECT_EQ(Text::lowercased(text), lower) << text;
    EXPECT_EQ(Text::uppercased(text), upper) << text;
  }
}

}  // namespace
}  // namespace tarnwick
