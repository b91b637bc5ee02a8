#include "core/Text.h"

#include <gtest/gtest.h>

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

TEST(TextTest, CaseMappingIsFullUnicode) {
  EXPECT_EQ(Text::uppercased("straße über"), "STRASSE ÜBER");
  EXPECT_EQ(Text::lowercased("/Users/ÅSA/Code"), "/users/åsa/code");
}

}  // namespace
}  // namespace tarnwick
