// The last-seen activity marker and the inspector's since-only rows.
#include "ModelFixture.h"
#include "core/ActivityMarker.h"
#include "loading/LoadedBoard.h"
#include "model/BoardRefresh.h"
#include "model/BoardLists.h"
#include "model/bridge/KeyedListModel.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

// Follows the last-seen marker from the loaded activity into the model and on to a setting stored
// per project, and then uses it to narrow the inspector's rows. Marking takes the newest loaded
// id, updates the model at once and writes the setting in the background, so the tests wait for
// the stored value. The marker only moves up; a stored value is read again when the project is
// switched. A board must be loaded before marking has any effect.
TEST_F(ModelTest, MarkingSeenWritesTheNewestIdOnceAndNeverLowersIt) {
  const std::string p = project("Tarn", "TW");
  task(p, "A");
  task(p, "B");
  AppModel& m = makeModel();
  refreshed();
  ASSERT_FALSE(m.boardRefresh().loaded()->activity.empty());
  int64_t newest = 0;
  // Takes the largest id instead of the first row's, so the test does not depend on how the
  // activity is sorted.
  for (const auto& row : m.boardRefresh().loaded()->activity) newest = std::max(newest, row.id);

  m.boardLists().markActivitySeen();
  EXPECT_EQ(m.lastSeenActivityID(), newest);
  ASSERT_TRUE(waitUntil([&] { return writer->setting(ActivityMarker::key(p)) == std::to_string(newest); }))
      << writer->setting(ActivityMarker::key(p)).value_or("none") << " vs " << newest;
  // The data version shows whether anything was written, even if the same value were stored again,
  // which reading the setting could not reveal.
  const int64_t before = database->dataVersion();
  m.boardLists().markActivitySeen();  // the second hide: nothing new
  EXPECT_TRUE(quietFor(150, [&] { return database->dataVersion() != before; })) << "the same marker is written again";

  // A stored marker ahead of the board is never moved back.
  writer->setSetting(ActivityMarker::key(p), std::to_string(newest + 100));
  // Switching to another project and back makes the model read the stored marker again. The wait
  // in between makes sure the other project's marker has been loaded before the return.
  const std::string other = project("Other", "OT");
  m.switchProject(QString::fromStdString(other));
  ASSERT_TRUE(waitUntil([&] { return m.boardRefresh().lastSeenLoadedForProject() == other; }));
  m.switchProject(QString::fromStdString(p));
  ASSERT_TRUE(waitUntil([&] { return m.lastSeenActivityID() == newest + 100; }));
  // The loaded activity ends 100 below the stored marker, so marking must change neither the model
  // nor the setting. Both are watched for a while, since a write would come late.
  m.boardLists().markActivitySeen();
  EXPECT_TRUE(quietFor(50, [&] {
    return m.lastSeenActivityID() != newest + 100 ||
           writer->setting(ActivityMarker::key(p)) != std::to_string(newest + 100);
  })) << "the marker moves back";
  EXPECT_EQ(m.lastSeenActivityID(), newest + 100);
  EXPECT_EQ(writer->setting(ActivityMarker::key(p)), std::to_string(newest + 100));
}

TEST_F(ModelTest, SinceOnlyShowsRowsNewerThanTheMarker) {
  const std::string p = project("Tarn", "TW");
  task(p, "A");
  AppModel& m = makeModel();
  refreshed();
  // The marker is set between the two tasks, so what belongs to A is seen and what the second
  // refresh adds for B is new.
  m.boardLists().markActivitySeen();
  task(p, "B");
  refreshed();
  const size_t all = m.boardRefresh().loaded()->activity.size();
  EXPECT_EQ(m.activityModel()->count(), static_cast<int>(all));
  m.setActivitySinceOnly(true);
  const auto rows = m.boardLists().inspectorRows();
  ASSERT_FALSE(rows.empty());
  // Fewer rows than the full list proves that something was filtered out; the loop then checks
  // that what remains lies strictly above the marker.
  EXPECT_LT(rows.size(), all);
  for (const auto& row : rows) EXPECT_GT(row.id, m.lastSeenActivityID());
  EXPECT_EQ(m.activityModel()->count(), static_cast<int>(rows.size()));
  EXPECT_TRUE(m.activityModel()->get(0).value("isNew").toBool());
  // The inspector's rows carry the name that leads each row, as an isolate.
  EXPECT_EQ(m.activityModel()->get(0).value("actorText").toString(),
            QChar(0x2068) + QString::fromStdString(rows.front().actor.displayName) + QChar(0x2069));
  EXPECT_FALSE(rows.front().actor.displayName.empty());
}

// No board has been loaded here, so there is no newest id and the marker keeps its starting value
// of 0.
TEST_F(ModelTest, NothingIsMarkedWithoutActivity) {
  AppModel& m = makeModel();
  m.boardLists().markActivitySeen();
  EXPECT_EQ(m.lastSeenActivityID(), 0);
}

}  // namespace
}  // namespace tarnwick::test
