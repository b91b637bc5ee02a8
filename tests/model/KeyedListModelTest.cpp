// The keyed list model: a new list arrives as the smallest set of row
// operations a ListView can animate.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "model/bridge/KeyedListModel.h"

namespace tarnwick::test {
namespace {

std::vector<KeyedRow> rows(std::initializer_list<std::pair<const char*, int>> values) {
  std::vector<KeyedRow> out;
  for (const auto& [id, value] : values) out.push_back({QString::fromUtf8(id), {value}});
  return out;
}

QStringList ids(const KeyedListModel& model) {
  QStringList out;
  for (const KeyedRow& row : model.rows()) out << row.id;
  return out;
}

TEST(KeyedListModel, ReorderingIsOneRemoveOneMoveOneInsertAndUnchangedRowsStayQuiet) {
  KeyedListModel model({"value"});
  model.apply(rows({{"A", 1}, {"B", 2}, {"C", 3}}));
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  model.apply(rows({{"C", 3}, {"A", 1}, {"D", 4}}));
  EXPECT_EQ(ids(model), (QStringList{"C", "A", "D"}));
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(moved.count(), 1);
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(reset.count(), 0);
}

TEST(KeyedListModel, AChangedRowReportsOnlyItsChangedRoles) {
  KeyedListModel model({"title", "count"});
  model.apply({{"A", {"x", 1}}, {"B", {"y", 2}}});
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  model.apply({{"A", {"x", 1}}, {"B", {"y", 3}}});
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
  const QList<int> roles = changed[0][2].value<QList<int>>();
  ASSERT_EQ(roles.size(), 1);
  EXPECT_EQ(model.roleNames().value(roles[0]), "count");
  EXPECT_EQ(model.data(model.index(1), roles[0]).toInt(), 3);
}

TEST(KeyedListModel, ListsOfAnyShapeEndInTheNewOrder) {
  const std::vector<std::pair<QStringList, QStringList>> cases{
      {{}, {"A", "B"}},
      {{"A", "B"}, {}},
      {{"A", "B", "C", "D"}, {"D", "C", "B", "A"}},
      {{"A", "B", "C"}, {"B", "C", "A"}},
      {{"A", "A", "B"}, {"B", "A", "B"}},
  };
  for (const auto& [before, after] : cases) {
    KeyedListModel model({"value"});
    std::vector<KeyedRow> first;
    for (const QString& id : before) first.push_back({id, {0}});
    model.apply(first);
    std::vector<KeyedRow> second;
    for (const QString& id : after) second.push_back({id, {0}});
    model.apply(second);
    QStringList expected;
    for (const QString& id : after) {
      if (!expected.contains(id)) expected << id;
    }
    EXPECT_EQ(ids(model), expected);
    EXPECT_EQ(model.count(), expected.size());
  }
}

TEST(KeyedListModel, OnlyTheRowsOutOfOrderMove) {
  struct Case {
    QStringList before;
    QStringList after;
    int moves;
  };
  const std::vector<Case> cases{
      {{"A", "B", "C", "D", "E", "F"}, {"B", "C", "D", "E", "F", "A"}, 1},
      {{"A", "B", "C", "D", "E", "F"}, {"F", "A", "B", "C", "D", "E"}, 1},
      {{"A", "B", "C", "D", "E", "F"}, {"B", "C", "A", "E", "F", "D"}, 2},
      {{"A", "B", "C", "D"}, {"D", "C", "B", "A"}, 3},
      {{"A", "B", "C", "D"}, {"A", "X", "C", "B", "Y"}, 1},
  };
  for (const Case& c : cases) {
    KeyedListModel model({"value"});
    std::vector<KeyedRow> first;
    for (const QString& id : c.before) first.push_back({id, {0}});
    model.apply(first);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    std::vector<KeyedRow> second;
    for (const QString& id : c.after) second.push_back({id, {0}});
    model.apply(second);
    EXPECT_EQ(ids(model), c.after) << c.after.join(",").toStdString();
    EXPECT_EQ(moved.count(), c.moves) << c.after.join(",").toStdString();
  }
}

TEST(KeyedListModel, RolesAreNamedAndRowsReadableByName) {
  KeyedListModel model({"title"});
  model.apply({{"A", {"Alpha"}}});
  QList<QByteArray> names = model.roleNames().values();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (QList<QByteArray>{"id", "title"}));
  EXPECT_EQ(model.get(0).value("title").toString(), "Alpha");
  EXPECT_EQ(model.get(0).value("id").toString(), "A");
  EXPECT_TRUE(model.get(5).isEmpty());
  EXPECT_TRUE(model.setValue("A", "title", "Beta"));
  EXPECT_FALSE(model.setValue("A", "title", "Beta"));
  EXPECT_FALSE(model.setValue("Z", "title", "Beta"));
}

}  // namespace
}  // namespace tarnwick::test
