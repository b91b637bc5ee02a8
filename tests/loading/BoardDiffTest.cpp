// The difference between two board loads: only arrival in the columns and a
// change of column count; activity rows are new when their id was not seen.
#include <gtest/gtest.h>

#include "loading/BoardDiff.h"

namespace tarnwick {
namespace {

TaskCardVM card(const std::string& id, TaskStatus status, const std::string& title = "t", double sortOrder = 0) {
  TaskCardVM c;
  c.id = id;
  c.key = "TW-" + id;
  c.title = title;
  c.status = status;
  c.sortOrder = sortOrder;
  return c;
}

// Makes one column per entry of boardColumns(), empty ones included. Cards keep the order given,
// whatever their sortOrder, and a card whose status has no column is left out.
BoardVM board(std::vector<TaskCardVM> cards) {
  BoardVM b;
  for (TaskStatus status : boardColumns()) b.columns.push_back({status, {}});
  for (auto& c : cards) {
    for (auto& column : b.columns) {
      if (column.status == c.status) column.cards.push_back(c);
    }
  }
  return b;
}

ActivityRowVM row(int64_t id) { return ActivityRowVM{id, {}, "", ""}; }

// Without an earlier board, card 1 counts as neither landed nor tarned. Activity is still compared
// with the seen ids: rows 3 and 2 give {2, 3} when none were seen, and {3} once 2 was.
TEST(BoardDiffTest, FirstLoadMarksOnlyUnseenActivity) {
  BoardVM fresh = board({card("1", TaskStatus::todo)});
  BoardDiff diff = BoardDiff::between(std::nullopt, fresh, {}, {row(3), row(2)});
  EXPECT_EQ(diff, (BoardDiff{{}, {}, {2, 3}}));
  EXPECT_EQ(BoardDiff::between(std::nullopt, fresh, {2}, {row(3), row(2)}).newActivity, (std::set<int64_t>{3}));
}

TEST(BoardDiffTest, MovementIsAChangeOfColumnOnly) {
  BoardVM old = board({card("moved", TaskStatus::todo), card("reordered", TaskStatus::todo, "t", 1),
                       card("retitled", TaskStatus::inReview, "old"), card("gone", TaskStatus::done)});
  BoardVM fresh = board({card("moved", TaskStatus::inProgress), card("reordered", TaskStatus::todo, "t", 9),
                         card("retitled", TaskStatus::inReview, "new"), card("from-backlog", TaskStatus::todo)});
  BoardDiff diff = BoardDiff::between(old, fresh, {1, 2}, {row(3), row(2), row(1)});
  EXPECT_EQ(diff.landed, (std::set<std::string>{"moved"}));
  EXPECT_EQ(diff.tarned, (std::set<std::string>{"from-backlog"}));
  EXPECT_EQ(diff.newActivity, (std::set<int64_t>{3}));
}

// The boards share no id, so x and y are both tarned, whatever their column; unlike a first load,
// an old board is there to compare with.
TEST(BoardDiffTest, EveryCardOfAnotherProjectIsNew) {
  BoardVM old = board({card("a", TaskStatus::todo)});
  BoardVM fresh = board({card("x", TaskStatus::todo), card("y", TaskStatus::done)});
  EXPECT_EQ(BoardDiff::between(old, fresh, {}, {}).tarned, (std::set<std::string>{"x", "y"}));
}

}  // namespace
}  // namespace tarnwick
