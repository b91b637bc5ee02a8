// The search palette: number lookup across projects, full-text hits, keys,
// stale searches and opening a row.
#include "ModelFixture.h"
#include "model/PaletteSearch.h"
#include "loading/TaskDetailVM.h"
#include "model/BoardTab.h"
#include "model/bridge/KeyedListModel.h"
#include "model/Navigation.h"

namespace tarnwick::test {
namespace {

// Builds four projects that each have a task number 45, then runs palette searches against them
// and checks which rows come back and what opening one does. The fixture writes its data first and
// creates the model afterwards, so the first refresh already sees the archived project and the
// trashed task. The helper sets the query, waits for the run to finish and returns the rows,
// because results arrive through a future. Tests that depend on a change during a run, or on no
// run at all, drive the model directly.
class PaletteTest : public ModelTest {
 protected:
  // Task number 45 in every project: `tw` (current), `other`, an archived
  // project and a project whose 45 is in the trash.
  void SetUp() override {
    tw = project("Alpha", "TW");
    other = project("Beta", "OT");
    archived = project("Gamma", "AR");
    trashed = project("Delta", "TR");
    // Numbers count up from 1 within a project, so the last of 45 added tasks is number 45 and its
    // id is the one kept. The titles contain their number too, which gives the full-text search
    // something to match.
    for (const std::string& id : {tw, other, archived, trashed}) {
      std::vector<TaskInput> inputs;
      for (int i = 1; i <= 45; ++i) inputs.emplace_back("Task " + std::to_string(i) + " of " + id.substr(0, 4));
      tasks[id] = writer->addTasks(id, inputs, "human").back().id;
    }
    // Archiving and trashing come after the tasks are added, so both tasks 45 exist with their
    // numbers before they are hidden away.
    writer->archiveProject(archived, "human");
    writer->softDeleteTask(tasks[trashed], "human");
    makeModel();
    // The current project decides which match comes first, so it is selected before the refresh
    // and before any search.
    model->navigation().setSelectedProjectID(tw);
    refreshed();
  }

  // The expectation on the future also acts as the wait; reading the results without it could
  // return those of an earlier query.
  std::vector<PaletteResultVM> search(const QString& query) {
    model->setPaletteQuery(query);
    EXPECT_TRUE(finished(model->palette().run()));
    return model->palette().results();
  }

  std::string tw, other, archived, trashed;
  std::map<std::string, std::string> tasks;
};

TEST_F(PaletteTest, AKeyPutsItsTaskFirstOnceWithNoSnippet) {
  const auto rows = search("TW-45");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].id, tasks[tw]);
  EXPECT_EQ(rows[0].key, std::optional<std::string>("TW-45"));
  EXPECT_EQ(rows[0].snippet, "");
  // A task can be found by its number and by its text, so the rows are checked for a second copy.
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [&](const auto& r) { return r.id == tasks[tw]; }), 1);
  EXPECT_EQ(model->paletteResultsModel()->count(), static_cast<int>(rows.size()));
}

TEST_F(PaletteTest, ABareNumberFindsEveryProjectsTaskCurrentFirstArchivedKeylessTrashedMissing) {
  const auto rows = search("45");
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0].id, tasks[tw]);
  std::map<std::string, std::optional<std::string>> keys;
  // Rows are gathered by id so that the order after the first one stays open.
  for (const auto& row : rows) keys[row.id] = row.key;
  EXPECT_EQ(keys[tasks[other]], std::optional<std::string>("OT-45"));
  // Presence is checked before the key is read: indexing a map inserts a missing entry with no
  // value, which would then look just like a keyless row.
  ASSERT_TRUE(keys.count(tasks[archived]));
  EXPECT_EQ(keys[tasks[archived]], std::nullopt);
  EXPECT_FALSE(keys.count(tasks[trashed]));
}

// Five letters or ten digits are one too many for a number lookup, so task 45 must not appear
// among any text matches.
TEST_F(PaletteTest, TooManyLettersOrDigitsDoNoNumberLookup) {
  for (const QString& query : {QStringLiteral("abcde45"), QStringLiteral("1234567890")}) {
    const auto rows = search(query);
    for (const auto& row : rows) EXPECT_NE(row.id, tasks[tw]) << query.toStdString();
  }
  EXPECT_TRUE(search("").empty());
}

// The text changes after the run has started and before its future is awaited. The finished run
// finds a query other than its own and leaves the results empty.
TEST_F(PaletteTest, ASearchWhoseTextChangedMeanwhileIsDropped) {
  model->setPaletteQuery("45");
  QFuture<void> late = model->palette().run();
  model->setPaletteQuery("45 and more");
  ASSERT_TRUE(finished(late));
  EXPECT_TRUE(model->palette().results().empty());
}

TEST_F(PaletteTest, TheHighlightStaysInRangeAndOpeningATaskGoesToTheBoard) {
  search("TW-45");
  // Moves are clamped to the rows: one step up from 0 stays at 0, and a step of 1000 ends on the
  // last row, the size less one.
  model->movePaletteSelection(-1);
  EXPECT_EQ(model->paletteSelection(), 0);
  model->movePaletteSelection(1000);
  EXPECT_EQ(model->paletteSelection(), static_cast<int>(model->palette().results().size()) - 1);
  model->setPaletteSelection(0);
  // Leaves the board first, so that ending on it proves that opening the row changed the tab.
  model->navigation().select(BoardTab::plans);
  model->setPaletteOpen(true);
  model->openPaletteSelection();
  EXPECT_FALSE(model->paletteOpen());
  EXPECT_TRUE(model->paletteQuery().isEmpty());
  EXPECT_EQ(model->navigation().currentTab(), BoardTab::board);
  EXPECT_EQ(model->navigation().openTaskID(), std::optional<std::string>(tasks[tw]));
  // The open task id is set at once, while its detail follows from a background load.
  ASSERT_TRUE(waitUntil([&] { return model->navigation().openDetail().has_value(); }));
  EXPECT_EQ(model->navigation().openDetail()->key, "TW-45");
}

// No search has run, so the list is empty and index 3 points at no row; opening must then leave
// the palette as it is.
TEST_F(PaletteTest, OpeningOutOfRangeKeepsThePaletteOpen) {
  model->setPaletteOpen(true);
  model->setPaletteSelection(3);
  model->openPaletteSelection();
  EXPECT_TRUE(model->paletteOpen());
}

}  // namespace
}  // namespace tarnwick::test
