#include <gtest/gtest.h>

#include "model/components/BoardPieceTexts.h"

namespace tarnwick {
namespace {

TEST(BoardPieceTexts, OpenBugsLabelIsSingularOnlyForOne) {
  EXPECT_EQ(BoardPieceTexts::statText(1, BoardPieceTexts::openBugsLabel(1)), "1 open bug");
  EXPECT_EQ(BoardPieceTexts::statText(0, BoardPieceTexts::openBugsLabel(0)), "0 open bugs");
  EXPECT_EQ(BoardPieceTexts::statText(2, BoardPieceTexts::openBugsLabel(2)), "2 open bugs");
  EXPECT_EQ(BoardPieceTexts::statText(3, "open"), "3 open");
}

TEST(BoardPieceTexts, ClosedSegmentWidths) {
  struct Case {
    std::vector<int> counts;
    double width;
    std::vector<double> widths;
  };
  const Case cases[] = {
      {{3, 1, 1}, 204, {120, 40, 40}},
      {{1, 1}, 1, {0, 0}},  // narrower than its gap: never negative
      {{5}, 100, {100}},
      {{0, 0}, 50, {0, 0}},  // a zero total divides by 1
      {{}, 100, {}},
  };
  for (const Case& c : cases) {
    const std::vector<double> widths = BoardPieceTexts::closedSegmentWidths(c.counts, c.width);
    ASSERT_EQ(widths.size(), c.widths.size());
    for (size_t i = 0; i < widths.size(); ++i) EXPECT_DOUBLE_EQ(widths[i], c.widths[i]) << i;
  }
}

TEST(BoardPieceTexts, TotalAndLegend) {
  ClosedThisWeekVM closed;
  closed.segments = {{ActorRef{"claude_code", "Claude Code", "CC", "#D97757"}, 3},
                     {ActorRef{"human", "You", "YO", "6A717C"}, 1}};
  EXPECT_EQ(BoardPieceTexts::closedTotal(closed), 4);
  EXPECT_EQ(BoardPieceTexts::closedTotal(ClosedThisWeekVM{}), 0);
  EXPECT_EQ(BoardPieceTexts::legendText(closed.segments[0]), "\u2068Claude Code\u2069 3");
}

}  // namespace
}  // namespace tarnwick
