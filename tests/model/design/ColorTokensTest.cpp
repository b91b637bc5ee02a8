/*
 * Pins down how colours are read from hex text, chosen for an appearance and assigned to an actor.
 * HexColor turns text into an opaque colour, resolve picks the variant of a DynamicColor for one
 * of four appearances, and ActorPaletteTokens maps an agent id to a chart token. The colour checks
 * go through hexOf, which compares the red, green and blue digits only, so alpha is checked
 * separately.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/design/ActorPaletteTokens.h"
#include "model/design/DynamicColor.h"
#include "model/design/HexColor.h"
#include "model/design/PaletteTokens.h"

namespace tarnwick {
namespace {

// The first flag is dark, the second high contrast; the four constants cover every combination.
constexpr Appearance kLight{false, false};
constexpr Appearance kDark{true, false};
constexpr Appearance kHcLight{false, true};
constexpr Appearance kHcDark{true, true};

// Qt writes the colour as "#rrggbb" in lower case, so the leading # is cut off and the rest is
// raised to match the upper-case tables below. Alpha is not part of this form.
std::string hexOf(const QColor& c) { return c.name(QColor::HexRgb).mid(1).toUpper().toStdString(); }

TEST(HexColor, ReadsSixDigitHuesAndTurnsEverythingElseBlack) {
  struct Case {
    const char* text;
    const char* rgb;
  };
  // One leading # or + is accepted and case does not matter. A second #, a minus sign, a 0x prefix
  // or a space at either end makes the whole text black. In "80FF0000" the leading 80 is dropped,
  // not taken as alpha, so the colour stays opaque.
  const Case cases[] = {
      {"#6E52CC", "6E52CC"}, {"6E52CC", "6E52CC"},   {"6e52cc", "6E52CC"},  {"+6E52CC", "6E52CC"},
      {"", "000000"},        {"#", "000000"},        {"##6E52CC", "000000"}, {" 6E52CC", "000000"},
      {"0x6E52CC", "000000"}, {"-6E52CC", "000000"}, {"-000", "000000"},     {"6E52CC ", "000000"},
      // No shorthand: FFF is 0x000FFF; only the low 24 bits count.
      {"FFF", "000FFF"},     {"80FF0000", "FF0000"},
      // Does not fit 64 bits.
      {"1FFFFFFFFFFFFFFFF", "000000"}, {"FFFFFFFFFFFFFFFF", "FFFFFF"},
  };
  for (const Case& c : cases) {
    const QColor color = HexColor::parse(c.text);
    EXPECT_EQ(hexOf(color), c.rgb) << "text: '" << c.text << "'";
    EXPECT_DOUBLE_EQ(color.alphaF(), 1.0) << c.text;
  }
  EXPECT_EQ(HexColor::value("FFF"), 0xFFFu);
  const QColor fff = HexColor::parse("FFF");
  // 0x000FFF splits into 00, 0F and FF: no red, 15 of 255 green and full blue.
  EXPECT_FLOAT_EQ(fff.greenF(), 15.0f / 255.0f);
  EXPECT_FLOAT_EQ(fff.blueF(), 1.0f);
}

TEST(DynamicColor, ResolvesTheVariantOfEachAppearance) {
  struct Case {
    const char* name;
    DynamicColor token;
    Appearance appearance;
    const char* rgb;
    double alpha;
  };
  // lineStrong differs in all four appearances, while bgWindow and laneFill keep their plain
  // values under high contrast. The translucent fills carry an alpha next to their hue.
  const Case cases[] = {
      {"lineStrong light", PaletteTokens::lineStrong, kLight, "E3E6EB", 1},
      {"lineStrong dark", PaletteTokens::lineStrong, kDark, "31353D", 1},
      {"lineStrong hc light", PaletteTokens::lineStrong, kHcLight, "B4BAC4", 1},
      {"lineStrong hc dark", PaletteTokens::lineStrong, kHcDark, "565C66", 1},
      {"bgWindow light", PaletteTokens::bgWindow, kLight, "FFFFFF", 1},
      {"bgWindow hc light", PaletteTokens::bgWindow, kHcLight, "FFFFFF", 1},
      {"bgWindow dark", PaletteTokens::bgWindow, kDark, "1D1F25", 1},
      {"bgWindow hc dark", PaletteTokens::bgWindow, kHcDark, "1D1F25", 1},
      {"laneFill light", PaletteTokens::laneFill, kLight, "14181F", 0.035},
      {"laneFill hc light", PaletteTokens::laneFill, kHcLight, "14181F", 0.035},
      {"laneFill dark", PaletteTokens::laneFill, kDark, "FFFFFF", 0.028},
      {"bugFill hc dark", PaletteTokens::bugFill, kHcDark, "FF786E", 0.14},
      {"inkTertiary hc dark", PaletteTokens::inkTertiary, kHcDark, "C2C7CE", 1},
      {"youChart light", ActorPaletteTokens::youChart, kLight, "8A919C", 1},
      {"youChart dark", ActorPaletteTokens::youChart, kDark, "7D8592", 1},
      {"claudeCodeChart dark", ActorPaletteTokens::claudeCodeChart, kHcDark, "6E52CC", 1},
  };
  for (const Case& c : cases) {
    const QColor color = resolve(c.token, c.appearance);
    EXPECT_EQ(hexOf(color), c.rgb) << c.name;
    // QColor stores alpha as a 16-bit integer, so 0.035 comes back slightly off and an exact
    // comparison would fail.
    EXPECT_NEAR(color.alphaF(), c.alpha, 1e-4) << c.name;
  }
  // Bits above 23 of a table value are ignored.
  EXPECT_EQ(hexOf(resolve(dynamicColor(0xAB123456, 0), kLight)), "123456");
}

TEST(ActorPalette, ChartColourMatchesKnownAgentsExactly) {
  // Addresses are compared, so chartColor has to return a reference to the token itself; an equal
  // copy would not pass.
  EXPECT_EQ(&ActorPaletteTokens::chartColor("claude_code"), &ActorPaletteTokens::claudeCodeChart);
  EXPECT_EQ(&ActorPaletteTokens::chartColor("cursor"), &ActorPaletteTokens::cursorChart);
  EXPECT_EQ(&ActorPaletteTokens::chartColor("codex"), &ActorPaletteTokens::codexChart);
  EXPECT_EQ(&ActorPaletteTokens::chartColor("claude_desktop"), &ActorPaletteTokens::claudeDesktopChart);
  // The match is exact: different case, a trailing space, an empty id and non-agent actors all
  // fall back to youChart.
  for (const char* id : {"human", "git", "", "Claude_Code", "claude_code "}) {
    EXPECT_EQ(&ActorPaletteTokens::chartColor(id), &ActorPaletteTokens::youChart) << id;
  }
}

}  // namespace
}  // namespace tarnwick
