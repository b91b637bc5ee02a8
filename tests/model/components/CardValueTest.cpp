// The card as QML reads it, and how a change to one card reaches a lane.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "model/bridge/BoardRows.h"
#include "model/bridge/CardRowCache.h"
#include "model/bridge/CardValue.h"

namespace tarnwick {
namespace {

TaskCardVM doneCard() {
  TaskCardVM vm;
  vm.id = "t-1";
  vm.key = "TW-1";
  vm.title = "<b>Title</b>";
  vm.priorityLabel = "P0";
  vm.filesCount = 12;
  vm.status = TaskStatus::done;
  vm.actor = ActorRef{"human", "You", "YO", "6A717C"};
  return vm;
}

TEST(CardValue, CarriesItsShownTexts) {
  const CardValue card = CardValue::of(doneCard());
  EXPECT_EQ(card.title, "<b>Title</b>");
  EXPECT_EQ(card.status, "done");
  EXPECT_EQ(card.statusTitle, "Done");
  EXPECT_TRUE(card.isDone);
  EXPECT_EQ(card.filesText, "12 files");
  EXPECT_EQ(card.severityLabel, "");
  EXPECT_EQ(card.usageText, "");
  EXPECT_EQ(card.milestoneName, "");
  EXPECT_EQ(card.accessibleValue, "P0, done, You");
  EXPECT_EQ(card.actor.hueHex, "6A717C");
}

// A right-to-left override in an agent's name stays inside the name: the
// sentence around it gets the name as a directional isolate.
TEST(CardValue, AgentNamesInSentencesAreIsolated) {
  TaskCardVM vm;
  vm.actor = ActorRef{"evil", "\u202Eevil", "EV", "#112233"};
  vm.isWorking = true;
  EXPECT_EQ(CardValue::of(vm).workingText, QString::fromUtf8("\u2068\u202Eevil\u2069 is working on this"));
}

TEST(CardValue, ThePeekAddsItsExtrasAndItsOwnAnnouncement) {
  TaskCardVM vm = doneCard();
  vm.milestoneName = "Beta";
  vm.tags = {"ui", "login"};
  const CardPeekValue peek = CardPeekValue::of(vm);
  EXPECT_TRUE(peek.valid);
  EXPECT_EQ(peek.card, CardValue::of(vm));
  EXPECT_EQ(peek.card.milestoneName, "Beta");
  EXPECT_EQ(peek.card.tags, (QStringList{"ui", "login"}));
  EXPECT_TRUE(peek.showsExtras);
  EXPECT_EQ(peek.accessibleLabel, "TW-1, <b>Title</b>");
  EXPECT_EQ(peek.accessibleValue, "Done, P0");

  TaskCardVM bare = doneCard();
  bare.filesCount = 0;
  EXPECT_FALSE(CardPeekValue::of(bare).showsExtras);
  EXPECT_FALSE(CardPeekValue().valid);
}

// A lane hears of a changed card as one dataChanged naming the one role that
// changed: the card's value for anything it draws, the ring for a ring. The
// delegate then re-reads only the bindings on that role.
TEST(CardValue, ALaneHearsOfAChangedCardThroughItsOneChangedRole) {
  const QList<QByteArray> roles = BoardRows::cardRoles();
  KeyedListModel lane(roles);
  TaskCardVM first = doneCard();
  TaskCardVM second = doneCard();
  second.id = "t-2";
  second.key = "TW-2";
  lane.apply({BoardRows::cardRow(first, 0), BoardRows::cardRow(second, 0)});
  QSignalSpy changed(&lane, &QAbstractItemModel::dataChanged);
  const auto changedRoles = [&](int signal) {
    QList<QByteArray> names;
    for (int role : changed[signal][2].value<QList<int>>()) names << lane.roleNames().value(role);
    return names;
  };

  second.title = "Retitled";
  lane.apply({BoardRows::cardRow(first, 0), BoardRows::cardRow(second, 0)});
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
  EXPECT_EQ(changedRoles(0), QList<QByteArray>{"card"});
  const QVariant card = lane.data(lane.index(1), lane.roleNames().key("card"));
  EXPECT_EQ(card.value<CardValue>().title, "Retitled");

  lane.apply({BoardRows::cardRow(first, 3), BoardRows::cardRow(second, 0)});
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed[1][0].toModelIndex().row(), 0);
  EXPECT_EQ(changedRoles(1), QList<QByteArray>{"ring"});

  lane.apply({BoardRows::cardRow(first, 3), BoardRows::cardRow(second, 0)});
  EXPECT_EQ(changed.count(), 2);
}

// Rows made ahead (on the thread that read the board) are the rows the cache
// hands out while their card is the same and has no ring; a changed card or
// a ring makes its row again, and a row nobody asked for goes at the prune.
TEST(CardValue, RowsMadeAheadAreHandedOutWhileTheirCardIsTheSame) {
  TaskCardVM same = doneCard();
  TaskCardVM changed = doneCard();
  changed.id = "t-2";
  TaskCardVM ringing = doneCard();
  ringing.id = "t-3";
  TaskCardVM gone = doneCard();
  gone.id = "t-4";
  std::vector<CardRowCache::Made> ahead;
  for (const TaskCardVM& card : {same, changed, ringing, gone}) ahead.push_back(CardRowCache::made(card));
  const auto valueOf = [](const KeyedRow& row) { return row.values[2].constData(); };
  const void* sameValue = valueOf(ahead[0].row);
  const void* changedValue = valueOf(ahead[1].row);
  const void* ringingValue = valueOf(ahead[2].row);

  CardRowCache cache;
  cache.seed(std::move(ahead));
  changed.title = "Retitled";
  EXPECT_EQ(valueOf(cache.row(same, 0)), sameValue);
  const KeyedRow retitled = cache.row(changed, 0);
  EXPECT_NE(valueOf(retitled), changedValue);
  EXPECT_EQ(retitled.values[2].value<CardValue>().title, "Retitled");
  const KeyedRow rung = cache.row(ringing, 2);
  EXPECT_NE(valueOf(rung), ringingValue);
  EXPECT_EQ(rung.values[1].toInt(), 2);

  cache.prune();
  std::vector<CardRowCache::Made> again;
  again.push_back(CardRowCache::made(gone));
  const void* madeAgain = valueOf(again[0].row);
  cache.seed(std::move(again));
  EXPECT_EQ(valueOf(cache.row(gone, 0)), madeAgain) << "the unasked row was pruned and taken afresh";
}

}  // namespace
}  // namespace tarnwick
