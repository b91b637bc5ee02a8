/*
 * Checks how cards are sorted into status groups for the list and then flattened into rows for a
 * model. Groups are built first, and rows are made from them, each repeating its group's title and
 * size. Rows can also be built through a cache that outlives a single call, and the last test
 * compares those with rows built from scratch.
 */
#include <gtest/gtest.h>

#include "model/bridge/CardValue.h"
#include "model/screens/ListGroups.h"

namespace tarnwick {
namespace {

TaskCardVM card(std::string id, TaskStatus status, bool isBug = false) {
  TaskCardVM c;
  c.id = std::move(id);
  // Reads c.id and not the parameter, which has already been moved from.
  c.key = "TW-" + c.id;
  c.status = status;
  c.isBug = isBug;
  return c;
}

std::vector<std::string> ids(const std::vector<TaskCardVM>& cards) {
  std::vector<std::string> out;
  for (const TaskCardVM& c : cards) out.push_back(c.id);
  return out;
}

TEST(ListGroups, GroupsInListOrderWithoutCancelledKeepingTheGivenOrder) {
  const std::vector<ListGroup> groups =
      ListGroups::groups({card("c", TaskStatus::cancelled), card("b", TaskStatus::backlog), card("d", TaskStatus::done),
                          card("t1", TaskStatus::todo), card("r", TaskStatus::inReview),
                          card("t2", TaskStatus::todo), card("p", TaskStatus::inProgress)});
  ASSERT_EQ(groups.size(), 5u);
  std::vector<TaskStatus> order;
  for (const ListGroup& g : groups) order.push_back(g.status);
  // The order is fixed by status and does not follow the input, where backlog came before done.
  // Backlog closes the list.
  EXPECT_EQ(order, (std::vector<TaskStatus>{TaskStatus::todo, TaskStatus::inProgress, TaskStatus::inReview,
                                           TaskStatus::done, TaskStatus::backlog}));
  EXPECT_EQ(ids(groups[0].cards), (std::vector<std::string>{"t1", "t2"}));

  const std::vector<ListGroup> few = ListGroups::groups(
      {card("c", TaskStatus::cancelled), card("b", TaskStatus::backlog), card("d", TaskStatus::done),
       card("t", TaskStatus::todo)});
  // A status without cards gets no group, so in-progress and in-review are missing here.
  ASSERT_EQ(few.size(), 3u);
  EXPECT_EQ(few[0].status, TaskStatus::todo);
  EXPECT_EQ(few[1].status, TaskStatus::done);
  EXPECT_EQ(few[2].status, TaskStatus::backlog);
  EXPECT_TRUE(ListGroups::groups({}).empty());
  // A list of nothing but cancelled cards looks the same as an empty one.
  EXPECT_TRUE(ListGroups::groups({card("c", TaskStatus::cancelled)}).empty());
}

TEST(ListGroups, RowsCarryTheirGroupAndCount) {
  const auto cards = std::vector<TaskCardVM>{card("a", TaskStatus::done, true), card("b", TaskStatus::todo),
                                             card("c", TaskStatus::done)};
  EXPECT_EQ(ids(ListGroups::bugs(cards)), std::vector<std::string>{"a"});
  const std::vector<KeyedRow> rows = ListGroups::rows(ListGroups::groups(cards));
  const QList<QByteArray> roles = ListGroups::rowRoles();
  // A row's values run parallel to rowRoles(), so a value is found by the position of its role.
  // The name must be in that list, because indexOf gives -1 for an unknown one.
  const auto at = [&](const KeyedRow& row, const char* role) { return row.values[roles.indexOf(role)]; };
  const auto shown = [&](const KeyedRow& row) { return at(row, "card").value<CardValue>(); };
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].id, "b");
  EXPECT_EQ(at(rows[0], "groupTitle").toString(), "Todo");
  EXPECT_EQ(at(rows[0], "groupCount").toInt(), 1);
  EXPECT_FALSE(shown(rows[0]).isDone);
  EXPECT_EQ(rows[1].id, "a");
  EXPECT_EQ(at(rows[2], "groupTitle").toString(), "Done");
  // The count is that of the whole group, repeated on each of its rows: a and c are both done.
  EXPECT_EQ(at(rows[2], "groupCount").toInt(), 2);
  EXPECT_EQ(shown(rows[2]).statusTitle, "Done");
  EXPECT_TRUE(shown(rows[2]).isDone);
}

TEST(ListGroups, RowsFromKeptCardRowsEqualFreshOnesAfterAnyChange) {
  std::vector<TaskCardVM> cards{card("a", TaskStatus::todo), card("b", TaskStatus::todo),
                                card("c", TaskStatus::done)};
  CardRowCache cache;
  // The first call fills the cache. The later ones reuse it after changes, so a stale row would
  // show up as a difference from the fresh result.
  EXPECT_EQ(ListGroups::rows(ListGroups::groups(cards), cache), ListGroups::rows(ListGroups::groups(cards)));
  // A retitled card, a card moved to another group, a card gone and a new one.
  cards[0].title = "Renamed";
  cards[1].status = TaskStatus::inReview;
  cards.pop_back();
  cards.push_back(card("d", TaskStatus::done));
  EXPECT_EQ(ListGroups::rows(ListGroups::groups(cards), cache), ListGroups::rows(ListGroups::groups(cards)));
  cards.push_back(card("c", TaskStatus::todo));
  EXPECT_EQ(ListGroups::rows(ListGroups::groups(cards), cache), ListGroups::rows(ListGroups::groups(cards)));
}

}  // namespace
}  // namespace tarnwick
