// The keyed list model: a new list arrives as the smallest set of row
// operations a ListView can animate.
#include <QAbstractItemModelTester>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "model/bridge/KeyedListModel.h"

namespace tarnwick::test {
namespace {

// Each pair becomes a row with a single value, so these rows fit a model built with one named
// role. The ids go through UTF-8 into the `QString` key that identifies a row from one list to the
// next.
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

// Going from A B C to C A D, B is removed, which leaves A C. One move turns that into C A, and D
// is then inserted at the end. Counting the signals shows that the model edits its rows instead of
// replacing them.
TEST(KeyedListModel, ReorderingIsOneRemoveOneMoveOneInsertAndUnchangedRowsStayQuiet) {
  KeyedListModel model({"value"});
  model.apply(rows({{"A", 1}, {"B", 2}, {"C", 3}}));
  // The spies are created after the first `apply`, so the inserts that fill the empty model are
  // not counted.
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
  // A and C keep their values 1 and 3, and D arrives through the insert, so none of them calls for
  // a data change.
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(reset.count(), 0);
}

TEST(KeyedListModel, AChangedRowReportsOnlyItsChangedRoles) {
  KeyedListModel model({"title", "count"});
  model.apply({{"A", {"x", 1}}, {"B", {"y", 2}}});
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  model.apply({{"A", {"x", 1}}, {"B", {"y", 3}}});
  // This has to be an assertion, because the lines after it index into the first recorded signal.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
  // Argument 0 of `dataChanged` is the top left index and argument 2 the list of roles. The role
  // number is turned back into its name, so the test doesn't depend on how roles are numbered.
  const QList<int> roles = changed[0][2].value<QList<int>>();
  ASSERT_EQ(roles.size(), 1);
  EXPECT_EQ(model.roleNames().value(roles[0]), "count");
  EXPECT_EQ(model.data(model.index(1), roles[0]).toInt(), 3);
}

// The cases cover filling, emptying, reversing, rotating and repeated ids. In the last one A A B
// is stored as A B, and B A B then becomes B A, because only the first row of an id counts.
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
    // The value is 0 in both lists, so only ids and their order differ between the two calls.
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

// The expected number of moves is the number of surviving rows minus the longest run of them
// already in the right relative order. For B C A E F D, the rows B C E F can stay, so A and D
// move: 2. A full reversal of four rows can keep just one in place: 3. In A X C B Y, the removal
// of D and the inserts of X and Y are not moves, so swapping B and C costs 1.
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
  // `roleNames()` is a hash without a fixed order, so the names are sorted before they are
  // compared.
  QList<QByteArray> names = model.roleNames().values();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (QList<QByteArray>{"id", "title"}));
  EXPECT_EQ(model.get(0).value("title").toString(), "Alpha");
  EXPECT_EQ(model.get(0).value("id").toString(), "A");
  // A row past the end gives an empty map.
  EXPECT_TRUE(model.get(5).isEmpty());
  EXPECT_TRUE(model.setValue("A", "title", "Beta"));
  // `setValue` returns true just when it changed something: writing the same value again gives
  // false, and so does an id the model doesn't hold.
  EXPECT_FALSE(model.setValue("A", "title", "Beta"));
  EXPECT_FALSE(model.setValue("Z", "title", "Beta"));
}

// A copy of the model kept only from what its signals say: removes, moves and
// inserts are replayed on it, and dataChanged re-reads only the roles it names.
// A view sees the model the same way, so a signal that is missing, off by one
// or names too few roles leaves the copy different from `rows()`.
class KeyedSignalMirror {
 public:
  // The copy starts from the rows already present and relies on signals from then on. The lambdas
  // hold `this` and the connections belong to the model, so the mirror has to be alive whenever
  // the model changes.
  explicit KeyedSignalMirror(KeyedListModel& model) : model_(model) {
    for (int row = 0; row < model.rowCount(); ++row) rows_.push_back(read(row));
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                     [this](const QModelIndex&, int first, int last) {
                       // `last` is inclusive while `erase` takes an end past the last element,
                       // hence the extra 1.
                       rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
                     });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                     [this](const QModelIndex&, int first, int last) {
                       // Rows go in by ascending index, so each one lands at its final position
                       // and the next index is valid. The signal comes after the insert, so the
                       // model can already be read at these rows.
                       for (int row = first; row <= last; ++row) rows_.insert(rows_.begin() + row, read(row));
                     });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved, &model,
                     [this](const QModelIndex&, int start, int end, const QModelIndex&, int destination) {
                       // `destination` counts rows before the move, as beginMoveRows takes it.
                       const auto first = rows_.begin() + start;
                       const auto last = rows_.begin() + end + 1;
                       // With A B C D, moving row 0 to destination 3 rotates the first three into
                       // B C A D. Moving row 3 to destination 1 rotates the last three into A D B
                       // C.
                       if (destination > end) {
                         std::rotate(first, last, rows_.begin() + destination);
                       } else {
                         std::rotate(rows_.begin() + destination, first, last);
                       }
                     });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                     [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                       const QHash<int, QByteArray> names = model_.roleNames();
                       for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                         // In Qt an empty role list means that every role may have changed, so all
                         // of them are read again.
                         for (int role : roles.isEmpty() ? names.keys() : roles) {
                           // Values start at `Qt::UserRole + 2`, which gives column 0. The id's
                           // role, one lower, gives -1.
                           const int column = role - kFirstValueRole;
                           if (column < 0) continue;  // the id never changes in place
                           KeyedRow& kept = rows_[static_cast<size_t>(row)];
                           if (kept.values.size() <= column) kept.values.resize(column + 1);
                           kept.values[column] = model_.data(model_.index(row), role);
                         }
                       }
                     });
    QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] { resets_++; });
  }

  const std::vector<KeyedRow>& rows() const { return rows_; }
  int resets() const { return resets_; }

 private:
  static constexpr int kFirstValueRole = Qt::UserRole + 2;

  KeyedRow read(int row) const {
    KeyedRow kept;
    kept.id = model_.data(model_.index(row), Qt::UserRole + 1).toString();
    // The loop stops at the first number without a name, so the value roles must follow each other
    // without gaps.
    for (int role = kFirstValueRole; model_.roleNames().contains(role); ++role) {
      kept.values.push_back(model_.data(model_.index(row), role));
    }
    return kept;
  }

  KeyedListModel& model_;
  std::vector<KeyedRow> rows_;
  int resets_ = 0;
};

// Qt's model tester reports through qWarning in this mode; a GoogleTest body
// collects its reports rather than letting QtTest's macros run here.
QStringList gModelTesterReports;
// A message handler is a plain function and can't capture anything, which is why the reports go to
// a global list. The category can be null and is replaced before the comparison. Messages of other
// categories are not passed on.
void collectModelTesterReport(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && QByteArray(context.category ? context.category : "") == "qt.modeltest") {
    gModelTesterReports << message;
  }
}

std::string keyedRowsText(const std::vector<KeyedRow>& list) {
  std::string out;
  for (const KeyedRow& row : list) {
    out += row.id.toStdString() + "=";
    for (const QVariant& value : row.values) out += value.toString().toStdString() + "/";
    out += " ";
  }
  return out;
}

TEST(KeyedListModel, RandomListsReplayedThroughItsSignalsEndEqualToItsRows) {
  std::mt19937 random(59);  // fixed: a failure names the step that reproduces it
  const QStringList pool{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N"};
  auto randomList = [&] {
    // Up to 12 draws from 14 ids give empty lists, repeats and plenty of overlap between steps.
    // With just three possible values, many surviving rows stay the same while others change.
    std::uniform_int_distribution<int> length(0, 12);
    std::uniform_int_distribution<qsizetype> pick(0, pool.size() - 1);
    std::uniform_int_distribution<int> value(0, 2);
    std::vector<KeyedRow> list;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
      // Repeats are drawn too: the model keeps the first of an id.
      list.push_back({pool[pick(random)], {value(random), QString::number(value(random))}});
    }
    return list;
  };
  // This works out the expected rows without the model: A=1, B=0, A=2 becomes A=1, B=0.
  auto firstOfEach = [](const std::vector<KeyedRow>& list) {
    std::vector<KeyedRow> out;
    QSet<QString> seen;
    for (const KeyedRow& row : list) {
      if (!seen.contains(row.id)) out.push_back(row);
      seen.insert(row.id);
    }
    return out;
  };

  // A failed assertion returns from the test early, so the old handler is put back by a
  // destructor. Being declared before the tester, this object also outlives it.
  struct RestoreHandler {
    QtMessageHandler previous = qInstallMessageHandler(collectModelTesterReport);
    ~RestoreHandler() { qInstallMessageHandler(previous); }
  } restore;
  gModelTesterReports.clear();
  KeyedListModel model({"value", "label"});
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  KeyedSignalMirror mirror(model);
  QSignalSpy counted(&model, &KeyedListModel::countChanged);
  for (int step = 0; step < 400; ++step) {
    const std::vector<KeyedRow> before = model.rows();
    const std::vector<KeyedRow> next = randomList();
    const int countsBefore = static_cast<int>(counted.count());
    model.apply(next);
    const std::vector<KeyedRow> expected = firstOfEach(next);
    const std::string where = "step " + std::to_string(step) + ": " + keyedRowsText(before) + "-> " +
                              keyedRowsText(next);
    ASSERT_TRUE(model.rows() == expected) << where << "\nrows: " << keyedRowsText(model.rows());
    // The test stops at the first difference, since a copy that has drifted would make the later
    // steps fail as well.
    ASSERT_TRUE(mirror.rows() == model.rows())
        << where << "\nrows:   " << keyedRowsText(model.rows()) << "\nmirror: " << keyedRowsText(mirror.rows());
    // `countChanged` follows the number of rows, not their content: five rows replaced by five
    // others give 0 signals, five replaced by three give 1.
    ASSERT_EQ(counted.count() - countsBefore, before.size() == expected.size() ? 0 : 1) << where;
    ASSERT_TRUE(gModelTesterReports.isEmpty()) << where << "\n" << gModelTesterReports.join("\n").toStdString();
  }
  // The mirror doesn't replay a reset, it only counts it, so the comparison above holds just for
  // row operations.
  EXPECT_EQ(mirror.resets(), 0);
}

}  // namespace
}  // namespace tarnwick::test
