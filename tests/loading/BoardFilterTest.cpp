// The toolbar filter: each test narrows the columns and nothing else.
#include <algorithm>

#include <gtest/gtest.h>

#include "loading/BoardFilter.h"

namespace tarnwick {
namespace {

// Fields left out of a designated initializer keep these defaults: an open, unblocked P2 task made
// by a person, with no tags or milestone. The number and the label are set separately, so changing
// one leaves the other as it was.
struct CardSpec {
  std::string id;
  TaskStatus status = TaskStatus::todo;
  int priority = 2;
  std::string label = "P2";
  bool bug = false;
  bool human = true;
  bool blocked = false;
  std::vector<std::string> tags = {};
  std::optional<std::string> milestone = std::nullopt;
};

// The header numbers are fixed and deliberately disagree with the cards (17 open against five
// sample cards), so a filter that recounted them would show up in a comparison.
BoardVM board(const std::vector<CardSpec>& specs) {
  BoardVM b;
  b.projectName = "Tarnwick";
  b.projectKey = "TW";
  b.openCount = 17;
  b.inProgressCount = 3;
  b.openBugCount = 2;
  b.backlogCount = 5;
  b.closedThisWeekSummary = "Agents closed 1 of 2 tasks this week";
  b.weekTokensSummary = "This week 1.5k tokens";
  b.hasTasks = true;
  // Columns are laid out before any card is placed. A spec whose status has no column here would
  // match nothing in the loop below and vanish without an error.
  for (TaskStatus status : boardColumns()) b.columns.push_back({status, {}});
  for (const auto& s : specs) {
    TaskCardVM c;
    c.id = s.id;
    c.status = s.status;
    c.priority = s.priority;
    c.priorityLabel = s.label;
    c.isBug = s.bug;
    c.createdByHuman = s.human;
    c.blocked = s.blocked;
    c.tags = s.tags;
    c.milestoneName = s.milestone;
    for (auto& column : b.columns) {
      if (column.status == s.status) column.cards.push_back(c);
    }
  }
  return b;
}

std::vector<std::string> ids(const BoardVM& b) {
  std::vector<std::string> out;
  for (const auto& column : b.columns) {
    for (const auto& c : column.cards) out.push_back(c.id);
  }
  return out;
}

// The near misses matter: "ui", "UI" and "ui-kit" tell an exact tag match from a loose one, as
// "Beta" and "beta" do for milestones.
const BoardVM sample = board({
    {.id = "p0", .priority = 0, .label = "P0", .tags = {"ui"}},
    {.id = "p1bug", .priority = 1, .label = "P1", .bug = true, .human = false, .tags = {"UI"}, .milestone = "Beta"},
    {.id = "p3", .status = TaskStatus::inProgress, .priority = 3, .label = "P3", .human = false, .blocked = true,
     .tags = {"ui-kit"}},
    // The filter reads the number, never the label's text.
    {.id = "odd", .status = TaskStatus::done, .priority = 2, .label = "Px", .milestone = "beta"},
    {.id = "p2", .status = TaskStatus::inReview, .priority = 2, .label = "P2", .human = false, .tags = {"api", "ui"},
     .milestone = "Beta"},
});

TEST(BoardFilterTest, EachSettingNarrowsTheCards) {
  struct Case {
    const char* name;
    BoardFilter filter;
    std::vector<std::string> kept;
  };
  // Settings not named in a row keep the filter's defaults. In "combined", tasks drops p1bug,
  // agents leaves p3 and p2, and the tag leaves p2 because p3 has just "ui-kit".
  const std::vector<Case> cases = {
      {"default", {}, {"p0", "p1bug", "p3", "p2", "odd"}},
      {"tasks", {.kind = BoardFilter::Kind::tasks}, {"p0", "p3", "p2", "odd"}},
      {"bugs", {.kind = BoardFilter::Kind::bugs}, {"p1bug"}},
      {"P0 only", {.priorityMax = 0}, {"p0"}},
      {"P0-P1", {.priorityMax = 1}, {"p0", "p1bug"}},
      // An unreadable label counts as P2.
      {"P0-P2", {.priorityMax = 2}, {"p0", "p1bug", "p2", "odd"}},
      {"created by you", {.creator = BoardFilter::Creator::human}, {"p0", "odd"}},
      {"created by agents", {.creator = BoardFilter::Creator::agents}, {"p1bug", "p3", "p2"}},
      {"blocked", {.blockedOnly = true}, {"p3"}},
      {"tag exact and case-sensitive", {.tag = "ui"}, {"p0", "p2"}},
      {"milestone exact", {.milestone = "Beta"}, {"p1bug", "p2"}},
      {"combined", {.kind = BoardFilter::Kind::tasks, .creator = BoardFilter::Creator::agents, .tag = "ui"}, {"p2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoardVM result = filteredBoard(sample, c.filter);
    std::vector<std::string> got = ids(result);
    std::vector<std::string> want = c.kept;
    // Sorting both sides lets the kept lists be written in any order, so this test says nothing
    // about card order. A card kept twice would still fail.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

TEST(BoardFilterTest, CountsAndColumnsSurviveAFilterThatKeepsNothing) {
  // Blocked alone would keep p3; the tag then removes it, which empties the board.
  BoardVM result = filteredBoard(sample, BoardFilter{.blockedOnly = true, .tag = "nothing"});
  ASSERT_EQ(result.columns.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(result.columns[i].status, sample.columns[i].status);
    EXPECT_TRUE(result.columns[i].cards.empty());
  }
  // Comparing the whole board, with just the cards cleared, also catches a changed count, summary
  // or project field.
  BoardVM expected = sample;
  for (auto& column : expected.columns) column.cards.clear();
  EXPECT_EQ(result, expected);
}

TEST(BoardFilterTest, ActivityAndRawValues) {
  EXPECT_FALSE(BoardFilter{}.isActive());
  // A setting counts as active once it holds a value, even if it would drop no sample card: 3
  // admits P0 to P3, and an empty milestone name is still a value.
  EXPECT_TRUE(BoardFilter{.priorityMax = 3}.isActive());
  EXPECT_TRUE(BoardFilter{.milestone = ""}.isActive());
  EXPECT_TRUE(BoardFilter{.creator = BoardFilter::Creator::human}.isActive());

  EXPECT_EQ(BoardFilter::rawValue(BoardFilter::Kind::all), "All");
  EXPECT_EQ(BoardFilter::rawValue(BoardFilter::Creator::all), "Anyone");
  EXPECT_EQ(BoardFilter::creatorFromRaw("You"), BoardFilter::Creator::human);
  EXPECT_EQ(BoardFilter::kindFromRaw("Bugs"), BoardFilter::Kind::bugs);
  // Parsing is exact. Text that differs in case, or is unknown, gives nullopt and not a silent
  // fall back to all.
  EXPECT_EQ(BoardFilter::kindFromRaw("bugs"), std::nullopt);
  EXPECT_EQ(BoardFilter::creatorFromRaw("Anybody"), std::nullopt);
}

}  // namespace
}  // namespace tarnwick
