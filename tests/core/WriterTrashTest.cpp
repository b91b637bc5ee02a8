/*
 * Follows a task through the trash: a soft delete stamps it and takes it out of the search index,
 * a restore clears the stamp and indexes it again, and a purge removes the row for good. Purging
 * works only on trashed tasks, either one by id or all those past a given age. Each test starts
 * with a fresh project held in the fixture, and ages are simulated by writing the deletion stamp
 * directly.
 */
#include <chrono>
#include <limits>

#include <gtest/gtest.h>

#include "WriterFixture.h"

namespace tarnwick::test {
namespace {

class WriterTrashTest : public WriterFixture {
 protected:
  void SetUp() override { p = makeProject("TA", 1); }

  Task add(const std::string& title) { return writer.addTasks(p.id, {todo(title)}, "human").front(); }
  // Puts a task in the trash with a chosen age, where a negative number of days gives a stamp in
  // the future. Only deleted_at changes: no activity is logged and the index is not updated. The
  // cast is needed because fractional seconds do not convert implicitly to the clock's whole
  // ticks.
  void trashedDaysAgo(const Task& t, double days) {
    const auto when = std::chrono::system_clock::now() -
                      std::chrono::duration_cast<std::chrono::system_clock::duration>(
                          std::chrono::duration<double>(days * 86400.0));
    exec("UPDATE tasks SET deleted_at = ? WHERE id = ?", {Timestamp::string(when), t.id});
  }

  Project p;
};

TEST_F(WriterTrashTest, DeleteAndRestore) {
  const Task t = add("Penguin task");
  writer.softDeleteTask(t.id, "claude_code");
  const Task trashed = *task(t.id);
  ASSERT_TRUE(trashed.deletedAt);
  // Both stamps come from the same moment.
  EXPECT_EQ(trashed.updatedAt, *trashed.deletedAt);
  EXPECT_EQ(trashed.updatedBy, "claude_code");
  EXPECT_TRUE(searchIds("penguin").empty());
  EXPECT_EQ(activity().back().summary, "deleted TA-1");
  EXPECT_EQ(activity().back().action, ActivityAction::deleted);

  // A second delete keeps the first stamp and writes no row.
  const auto rowsAfterDelete = activity().size();
  writer.softDeleteTask(t.id, "human");
  EXPECT_EQ(task(t.id), trashed);
  EXPECT_EQ(activity().size(), rowsAfterDelete);

  writer.restoreTask(t.id, "human");
  const Task restored = *task(t.id);
  EXPECT_FALSE(restored.deletedAt);
  EXPECT_EQ(restored.updatedBy, "human");
  EXPECT_EQ(searchIds("penguin"), std::vector<std::string>{t.id});
  EXPECT_EQ(activity().back().summary, "restored TA-1");
  EXPECT_EQ(activity().back().action, ActivityAction::updated);

  // Restoring a task that is not in the trash writes nothing.
  writer.restoreTask(t.id, "claude_code");
  EXPECT_EQ(task(t.id), restored);
  EXPECT_EQ(activity().size(), rowsAfterDelete + 1);

  // Unknown ids are no error.
  writer.softDeleteTask("nope", "human");
  writer.restoreTask("nope", "human");
  writer.purgeTask("nope");
}

TEST_F(WriterTrashTest, RestoredBugIsSearchedByItsDescription) {
  const Task bug = writer.reportBug(p.id, BugInput("Crash", BugSeverity::low, "kangaroo steps"), "human");
  // Changes the row behind the writer's back, so the index learns of the new text only through the
  // restore. That rebuilds the entry from the description alone, which is why the reported steps
  // are no longer found.
  exec("UPDATE tasks SET description = 'wombat' WHERE id = ?", {bug.id});
  writer.softDeleteTask(bug.id, "human");
  writer.restoreTask(bug.id, "human");
  const auto hits = database->read([&](SQLite::Database& db) { return Queries::search(db, "wombat", std::nullopt, 5); });
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].kind, "bug");
  EXPECT_TRUE(searchIds("kangaroo").empty());
}

TEST_F(WriterTrashTest, PurgeDeletesOnlyTrashedTasksWithTheirParts) {
  TaskInput input("with parts");
  input.criteria = {"c"};
  const Task t = writer.addTasks(p.id, {input}, "human").front();
  TaskUpdate files;
  files.filesTouched = std::vector<std::string>{"a.cpp"};
  writer.updateTask(t.id, files, "human");

  // The task is not in the trash yet, so this must do nothing.
  writer.purgeTask(t.id);
  EXPECT_TRUE(task(t.id));

  writer.softDeleteTask(t.id, "human");
  const auto rows = activity().size();
  writer.purgeTask(t.id);
  EXPECT_FALSE(task(t.id));
  EXPECT_EQ(count("SELECT COUNT(*) FROM task_criteria"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM task_files"), 0);
  // A purge leaves no trace in the activity log.
  EXPECT_EQ(activity().size(), rows);
}

TEST_F(WriterTrashTest, ExpiredTrashGoesByAge) {
  const Task old = add("31 days");
  const Task recent = add("29 days");
  const Task kept = add("not trashed");
  trashedDaysAgo(old, 31);
  trashedDaysAgo(recent, 29);

  // The result is the number of tasks removed: 31 days is past the limit, 29 is not.
  EXPECT_EQ(writer.purgeExpiredTrash(30), 1);
  EXPECT_FALSE(task(old.id));
  EXPECT_TRUE(task(recent.id));
  EXPECT_TRUE(task(kept.id));

  // Age 0 takes whatever was trashed up to now; a task without a deletion stamp is never a
  // candidate.
  EXPECT_EQ(writer.purgeExpiredTrash(0), 1);
  EXPECT_FALSE(task(recent.id));

  const Task future = add("future");
  trashedDaysAgo(future, -1);  // stamped tomorrow: only a negative age reaches it
  EXPECT_EQ(writer.purgeExpiredTrash(0), 0);
  // An age of -2 moves the limit two days ahead, past the stamp of tomorrow.
  EXPECT_EQ(writer.purgeExpiredTrash(-2), 1);
  EXPECT_TRUE(task(kept.id));
}

TEST_F(WriterTrashTest, ExpiredTrashNeverTouchesProjects) {
  // Far older than the limit, so only its being a project keeps it.
  exec("UPDATE projects SET deleted_at = '2000-01-01T00:00:00.000Z' WHERE id = ?", {p.id});
  EXPECT_EQ(writer.purgeExpiredTrash(30), 0);
  EXPECT_TRUE(project(p.id));
  // The extremes must be accepted without an error. Converted to seconds, such a number of days no
  // longer fits into 64 bits.
  EXPECT_EQ(writer.purgeExpiredTrash(std::numeric_limits<int64_t>::min()), 0);
  EXPECT_EQ(writer.purgeExpiredTrash(std::numeric_limits<int64_t>::max()), 0);
}

}  // namespace
}  // namespace tarnwick::test
