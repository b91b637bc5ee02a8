/*
 * Checks the arithmetic behind layout and controls with plain numbers, so no window is needed. It
 * covers wrapping items into lines, the trail and ring animations, progress fills, shortened
 * paths, the avatar form, the choice of appearance and the text of key hints. The functions take
 * all they need as arguments and the shared constants never change, so the tests do not depend on
 * each other.
 */
#include <gtest/gtest.h>

#include <QKeySequence>

#include "model/design/AmbientMath.h"
#include "model/design/ControlMath.h"
#include "model/design/FlowPlacement.h"
#include "model/design/ForcedScheme.h"
#include "model/design/KeyHint.h"

namespace tarnwick {
namespace {

// 6 between items on a line, 8 between lines.
const FlowPlacement::Gaps kGaps{6, 8};
const std::vector<QSizeF> kThree{{40, 20}, {50, 20}, {60, 20}};

TEST(FlowPlacement, WrapsWhenTheNextItemRunsPastTheWidth) {
  // 40 + 6 + 50 = 96 fits into 100, but another 6 + 60 does not, so the third item wraps. Two
  // lines of 20 with a gap of 8 are 48 high, and the measured width is the one offered, not the 96
  // in use.
  EXPECT_EQ(FlowPlacement::measure(kThree, 100.0, kGaps), QSizeF(100, 48));
  EXPECT_EQ(FlowPlacement::place(kThree, {0, 0}, 100, kGaps),
            (std::vector<QPointF>{{0, 0}, {46, 0}, {0, 28}}));
  // Unbounded: one line including a trailing spacing.
  EXPECT_EQ(FlowPlacement::measure(kThree, std::nullopt, kGaps), QSizeF(168, 20));
  // Infinity counts as unbounded too: 46 + 56 + 66 = 168, each item followed by its gap.
  EXPECT_EQ(FlowPlacement::measure(kThree, std::numeric_limits<double>::infinity(), kGaps), QSizeF(168, 20));
  // An item ending exactly on the edge stays; one pixel less wraps.
  const std::vector<QSizeF> two{{40, 20}, {50, 20}};
  EXPECT_EQ(FlowPlacement::measure(two, 96.0, kGaps).height(), 20);
  EXPECT_EQ(FlowPlacement::measure(two, 95.0, kGaps).height(), 48);
  EXPECT_EQ(FlowPlacement::place(two, {0, 0}, 95, kGaps)[1], QPointF(0, 28));
}

TEST(FlowPlacement, EdgeCases) {
  EXPECT_EQ(FlowPlacement::measure({}, std::nullopt, kGaps), QSizeF(0, 0));
  // With no items the offered width is still reported, at height 0.
  EXPECT_EQ(FlowPlacement::measure({}, 120.0, kGaps), QSizeF(120, 0));
  // Too wide for the line: placed at the start anyway, overflowing.
  EXPECT_EQ(FlowPlacement::measure({{150, 20}}, 100.0, kGaps), QSizeF(100, 20));
  EXPECT_EQ(FlowPlacement::place({{150, 20}}, {0, 0}, 100, kGaps), (std::vector<QPointF>{{0, 0}}));
  // The next line starts below the tallest item; items hang from the line top.
  const std::vector<QSizeF> mixed{{40, 10}, {40, 30}, {40, 10}};
  // Counted from the origin (5, 7): the second item starts at 5 + 40 + 6 = 51, and the third wraps
  // to 7 + 30 + 8 = 45, below the item of height 30.
  EXPECT_EQ(FlowPlacement::place(mixed, {5, 7}, 100, kGaps),
            (std::vector<QPointF>{{5, 7}, {51, 7}, {5, 45}}));
}

TEST(AmbientMath, TrailBandSweepsPinsOrRestsCentred) {
  EXPECT_DOUBLE_EQ(AmbientMath::trailBandWidth(300), 135);
  // The band is 0.45 of the track. A sweep runs from -135, just outside the left edge, to 300,
  // just past the right one, and ignores the pinned fraction while moving.
  EXPECT_DOUBLE_EQ(AmbientMath::trailOffset(300, 0, true, std::nullopt), -135);
  EXPECT_DOUBLE_EQ(AmbientMath::trailOffset(300, 1, true, 0.62), 300);
  // At rest the phase is ignored and the pin takes its place on the same path: -135 + 0.62 × 435 =
  // 134.7. Without a pin the band is centred, (300 - 135) / 2 = 82.5.
  EXPECT_NEAR(AmbientMath::trailOffset(300, 0.3, false, 0.62), 134.7, 1e-9);
  EXPECT_DOUBLE_EQ(AmbientMath::trailOffset(300, 0.3, false, std::nullopt), 82.5);
}

TEST(AmbientMath, RingFadesAndGrowsOverAPulse) {
  EXPECT_DOUBLE_EQ(AmbientMath::ringOpacity(0, false), 0.38);
  EXPECT_DOUBLE_EQ(AmbientMath::ringOpacity(1, false), 0);
  // With the flag set the ring is invisible even at the start of a pulse, where it would otherwise
  // be strongest.
  EXPECT_DOUBLE_EQ(AmbientMath::ringOpacity(0, true), 0);
  EXPECT_DOUBLE_EQ(AmbientMath::ringScale(0), 1);
  EXPECT_DOUBLE_EQ(AmbientMath::ringScale(1), 1.08);
}

TEST(ControlMath, ProgressFillClampsTheFraction) {
  EXPECT_DOUBLE_EQ(ControlMath::progressFill(200, -0.2), 0);
  EXPECT_DOUBLE_EQ(ControlMath::progressFill(200, 0.5), 100);
  EXPECT_DOUBLE_EQ(ControlMath::progressFill(200, 1.7), 200);
  EXPECT_DOUBLE_EQ(ControlMath::progressFill(200, 1.0), 200);
}

TEST(ControlMath, ShortPathKeepsTheLastTwoPieces) {
  // Empty pieces are dropped before the last two are kept, so leading, doubled and trailing
  // slashes vanish and "///" leaves nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"docs/guide/setup.md", "guide/setup.md"}, {"/Users/me/notes.txt", "me/notes.txt"},
      {"README.md", "README.md"}, {"a//b/", "a/b"}, {"///", ""}, {"", ""}};
  for (const auto& [path, expected] : cases) EXPECT_EQ(ControlMath::shortPath(path), expected) << path;
  EXPECT_FALSE(ControlMath::avatarIsTile(27));
  EXPECT_TRUE(ControlMath::avatarIsTile(28));
}

TEST(ForcedScheme, ForcedSchemeWinsContrastFollowsTheSystem) {
  EXPECT_EQ(effectiveAppearance(ForcedScheme::system, true, false), (Appearance{true, false}));
  // The system is dark with high contrast here: the forced light scheme overrides the first and
  // leaves the second alone.
  EXPECT_EQ(effectiveAppearance(ForcedScheme::light, true, true), (Appearance{false, true}));
  EXPECT_EQ(effectiveAppearance(ForcedScheme::dark, false, false), (Appearance{true, false}));
  EXPECT_EQ(forcedSchemeFromText("dark"), ForcedScheme::dark);
  // Names match by exact case, and unknown text falls back to following the system.
  EXPECT_EQ(forcedSchemeFromText("Dark"), ForcedScheme::system);
}

TEST(KeyHint, RendersTheBindingInNativeText) {
  // Native text depends on the platform; Qt writes "Ctrl+N" on Windows and Linux but uses symbols
  // on macOS.
  EXPECT_EQ(KeyHint::text(QKeySequence(Qt::CTRL | Qt::Key_N)), "Ctrl+N");
  EXPECT_EQ(KeyHint::text(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K)), "Ctrl+Shift+K");
  EXPECT_EQ(KeyHint::text(QKeySequence()), "");
}

}  // namespace
}  // namespace tarnwick
