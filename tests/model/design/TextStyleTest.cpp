/*
 * Checks text styles as Qt really resolves them: family, pixel size, weight, letter spacing, line
 * height and the glyphs drawn. TextStyles holds the named styles, and font() turns one into a
 * QFont that the tests then measure or lay out. Because the results come from the loaded fonts,
 * Inter and JetBrains Mono have to be available to the application.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>

#include "model/design/TextStyle.h"

namespace tarnwick {
namespace {

TEST(TextStyle, LineSpacingOnlyForWrappingStyles) {
  // Styles missing from this map are expected to have no extra spacing, so a new wrapping style
  // needs an entry here.
  const std::map<std::string, double> wrapping{
      {"detailTitle", 6}, {"cardTitle", 5.13}, {"body", 8.1}, {"stepBody", 5.4}, {"monoBlock", 7.2}};
  ASSERT_EQ(TextStyles::all().size(), 21u);
  for (const auto& named : TextStyles::all()) {
    const auto it = wrapping.find(named.name);
    const double expected = it == wrapping.end() ? 0.0 : it->second;
    EXPECT_NEAR(TextStyles::lineSpacing(*named.style), expected, 1e-9) << named.name;
    // Looking up a name must give the very same style object, not an equal copy.
    EXPECT_EQ(TextStyles::byName(named.name), named.style);
  }
  // Names are case-sensitive, and an unknown one gives null instead of a default style.
  EXPECT_EQ(TextStyles::byName("Body"), nullptr);
}

TEST(TextStyle, FontsAreInterAndJetBrainsMonoAtTheirPixelSizes) {
  const QFont body = TextStyles::font(TextStyles::body);
  // QFontInfo reports the font that was actually matched, not the one requested, so a substituted
  // family fails here.
  EXPECT_EQ(QFontInfo(body).family(), "Inter");
  EXPECT_NEAR(QFontInfo(body).pixelSize(), 14, 1);  // 13.5 rounds either way
  const QFont mono = TextStyles::font(TextStyles::mono);
  EXPECT_EQ(QFontInfo(mono).family(), "JetBrains Mono");
  EXPECT_TRUE(QFontInfo(mono).fixedPitch());
  EXPECT_EQ(QFontInfo(TextStyles::font(TextStyles::monoBlock)).family(), "JetBrains Mono");

  const QFont title = TextStyles::font(TextStyles::detailTitle);
  EXPECT_EQ(QFontInfo(title).pixelSize(), 24);
  EXPECT_EQ(title.weight(), QFont::DemiBold);
  // Qt keeps letter spacing in 1/64 px steps.
  EXPECT_NEAR(title.letterSpacing(), -0.36, 1.0 / 64);
  EXPECT_EQ(title.letterSpacingType(), QFont::AbsoluteSpacing);
  EXPECT_NEAR(TextStyles::font(TextStyles::initials).letterSpacing(), 0.17, 1.0 / 64);
}

// The glyphs `text` is drawn with in `font`, in order.
QList<quint32> glyphsOf(const QString& text, const QFont& font) {
  // Qt has glyph runs only after a line was created between beginLayout and endLayout, so these
  // calls must keep their order.
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QList<quint32> glyphs;
  // Text can be split into several runs, so their glyphs are joined into one list.
  for (const QGlyphRun& run : layout.glyphRuns()) glyphs += run.glyphIndexes();
  return glyphs;
}

TEST(TextStyle, WhatWasWrittenIsWhatShowsWithoutLigatures) {
  // The styles are drawn from both font families, since each font brings ligatures and contextual
  // forms of its own.
  for (const TextStyle* style : {&TextStyles::body, &TextStyles::cardTitle, &TextStyles::ui, &TextStyles::mono}) {
    const QFont font = TextStyles::font(*style);
    for (const QString& text : {QStringLiteral("a->b"), QStringLiteral("x=>y"), QStringLiteral("a!=b"),
                               QStringLiteral("<-- ffi fl ::"), QStringLiteral("www")}) {
      // Each character on its own gives the glyph it must keep in the run.
      QList<quint32> alone;
      // A character laid out alone has no neighbours to combine with, so it shows its plain glyph.
      // If "->" turned into an arrow within the run, the two lists would differ.
      for (const QChar c : text) alone += glyphsOf(QString(c), font);
      EXPECT_EQ(glyphsOf(text, font), alone) << text.toStdString() << " in " << QFontInfo(font).family().toStdString();
    }
  }
}

TEST(TextStyle, FixedLineHeightAddsTheExtraSpacingToTheNaturalOne) {
  const double natural = QFontMetricsF(TextStyles::font(TextStyles::body)).lineSpacing();
  // 8.1 is the extra spacing of body from the table in the first test. ui has none, so its fixed
  // height below equals the font's own line spacing.
  EXPECT_NEAR(TextStyles::fixedLineHeight(TextStyles::body), natural + 8.1, 1e-9);
  const double ui = QFontMetricsF(TextStyles::font(TextStyles::ui)).lineSpacing();
  EXPECT_NEAR(TextStyles::fixedLineHeight(TextStyles::ui), ui, 1e-9);
}

}  // namespace
}  // namespace tarnwick
