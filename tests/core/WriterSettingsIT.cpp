/*
 * Exercises settings, prefix lookup, column renumbering, notes and attachments through the writer
 * that the fixture supplies, with a real SQLite database behind it. Tasks are seeded either
 * through the writer or, where exact sort orders matter, by direct insert. After the call under
 * test, rows are read back and compared, often together with the activity log and the search
 * index, so that a missing or surplus side effect shows. The failure cases count rows afterwards
 * to show that a refused call left nothing behind.
 */
#include <gtest/gtest.h>

#include "WriterFixture.h"
#include "data/Note.h"

namespace tarnwick::test {
namespace {

class WriterSettingsIT : public WriterFixture {
 protected:
  // Inserts a todo task with a given priority and sort order.
  Task put(const Project& p, int64_t number, int64_t priority, double sortOrder,
           TaskStatus status = TaskStatus::todo) {
    Task t;
    t.id = Identifiers::make();
    t.projectId = p.id;
    t.number = number;
    t.title = "task " + std::to_string(number);
    t.status = status;
    t.priority = priority;
    t.sortOrder = sortOrder;
    // The number becomes the last digit of the seconds, so task 3 is created at 00:00:03 and
    // creation order follows the number. This holds for single digits only: 10 would give "010"
    // and a malformed stamp.
    t.createdAt = "2026-01-01T00:00:0" + std::to_string(number) + ".000Z";
    t.createdBy = "human";
    t.updatedAt = t.createdAt;
    t.updatedBy = "human";
    // Goes around addTasks, which would choose the sort order itself and write an activity row;
    // the renumbering tests count on an empty activity table.
    database->write([&](SQLite::Database& db) { t.insert(db); });
    return t;
  }
  // Sort orders by task number, whatever the status, so with numbers from 1 the entry at index i
  // belongs to task i + 1.
  std::vector<double> column(const Project& p) {
    std::vector<double> out;
    for (const auto& t : database->read([&](SQLite::Database& db) {
           return RecordFetch::fetchAll<Task>(db, "SELECT * FROM tasks WHERE project_id = ? ORDER BY number", p.id);
         })) {
      out.push_back(t.sortOrder);
    }
    return out;
  }
};

TEST_F(WriterSettingsIT, SettingsReadAndUpsert) {
  EXPECT_EQ(writer.setting("usage.tracking_enabled"), std::nullopt);
  writer.setSetting("usage.tracking_enabled", "true");
  writer.setSetting("usage.tracking_enabled", "false");
  EXPECT_EQ(writer.setting("usage.tracking_enabled"), "false");
  // Keys are matched with regard to case.
  EXPECT_EQ(writer.setting("USAGE.tracking_enabled"), std::nullopt);
  EXPECT_EQ(count("SELECT COUNT(*) FROM settings WHERE key = 'usage.tracking_enabled'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity"), 0);
}

TEST_F(WriterSettingsIT, ValidPrefixesHoldTheCurrentAndRetiredOnes) {
  const Project p = makeProject("TW");
  EXPECT_EQ(writer.validPrefixes(p.id), (std::set<std::string>{"TW"}));
  writer.renameProjectPrefix(p.id, "AB", "human");
  // A rename retires the old prefix but keeps it valid for the project.
  EXPECT_EQ(writer.validPrefixes(p.id), (std::set<std::string>{"AB", "TW"}));
  EXPECT_TRUE(writer.validPrefixes("nope").empty());
}

TEST_F(WriterSettingsIT, RenormalizeRenumbersOnlyACollidingColumn) {
  const Project p = makeProject("TW");
  // Board order: priority, then sort order, then creation.
  put(p, 1, 2, 1.0);
  put(p, 2, 2, 1.0005);
  put(p, 3, 1, 5.0);
  put(p, 4, 2, 3.0);
  put(p, 5, 2, 1.0005, TaskStatus::done);  // another column
  // Priority 1 puts task 3 first, at 1.0. Within priority 2 come tasks 1, 2 and 4, which take 2.0,
  // 3.0 and 4.0. The 0.0005 between tasks 1 and 2 is close enough to count as a collision and set
  // off the renumbering. Task 5 sits in the done column and keeps 1.0005.
  writer.renormalizeColumn(p.id, TaskStatus::todo, "cursor");
  EXPECT_EQ(column(p), (std::vector<double>{2.0, 3.0, 1.0, 4.0, 1.0005}));
  // Every row of the column moved, so each carries the caller's stamp.
  EXPECT_EQ(task(database->read([&](SQLite::Database& db) { return Queries::task(db, p.id, 1)->id; }))->updatedBy,
            "cursor");
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity"), 0);
}

TEST_F(WriterSettingsIT, RenormalizeLeavesWellSpacedColumnsAlone) {
  const Project p = makeProject("TW");
  put(p, 1, 2, 1.0);
  put(p, 2, 2, 2.0);
  put(p, 3, 2, 3.0);
  // Equal sort orders with another priority between them are no collision.
  put(p, 4, 1, 7.0);
  put(p, 5, 3, 7.0);
  // Whole rows are kept, so an update that changed only the stamp would also fail the comparison.
  const auto before = database->read([&](SQLite::Database& db) {
    return RecordFetch::fetchAll<Task>(db, "SELECT * FROM tasks ORDER BY number");
  });
  writer.renormalizeColumn(p.id, TaskStatus::todo, "cursor");
  // An empty column and an unknown project are both accepted without an error.
  writer.renormalizeColumn(p.id, TaskStatus::done, "cursor");
  writer.renormalizeColumn("nope", TaskStatus::todo, "cursor");
  EXPECT_EQ(database->read([&](SQLite::Database& db) {
              return RecordFetch::fetchAll<Task>(db, "SELECT * FROM tasks ORDER BY number");
            }),
            before);
}

TEST_F(WriterSettingsIT, RenormalizeKeepsTheStampOfRowsAlreadyInPlace) {
  const Project p = makeProject("TW");
  const Task first = put(p, 1, 2, 1.0);
  put(p, 2, 2, 1.0);
  // Both tasks share priority and sort order, so creation time decides: task 1 stays at 1.0 and
  // task 2 moves to 2.0.
  writer.renormalizeColumn(p.id, TaskStatus::todo, "cursor");
  EXPECT_EQ(column(p), (std::vector<double>{1.0, 2.0}));
  // The whole record is compared, updatedBy included, so a renumbering must write only the rows
  // whose value changes.
  EXPECT_EQ(*task(first.id), first);
}

TEST_F(WriterSettingsIT, NotesOnProjectsAndTasks) {
  const Project p = makeProject("TW");
  const auto tasks = writer.addTasks(p.id, {todo("first"), todo("second")}, "human");
  // Trashed before the notes are written, to show that a task in the trash still accepts one.
  writer.softDeleteTask(tasks[1].id, "human");

  const Note onProject = writer.addNote(p.id, std::nullopt, "  zebra crossing ", "codex");
  EXPECT_EQ(onProject.body, "  zebra crossing ");
  EXPECT_EQ(onProject.taskId, std::nullopt);
  EXPECT_EQ(onProject.createdBy, "codex");
  const Note onTask = writer.addNote(p.id, tasks[1].id, "giraffe", "codex");
  EXPECT_EQ(onTask.taskId, tasks[1].id);

  const auto rows = activity();
  ASSERT_GE(rows.size(), 2u);
  // The last two rows are the two notes in call order; only the note on a task names a key.
  EXPECT_EQ(rows[rows.size() - 2].summary, "added a note");
  EXPECT_EQ(rows.back().summary, "added a note on TW-2");
  EXPECT_EQ(rows.back().entity, ActivityEntity::note);
  EXPECT_EQ(rows.back().action, ActivityAction::commented);
  EXPECT_EQ(rows.back().entityId, onTask.id);
  EXPECT_EQ(rows.back().createdAt, onTask.createdAt);

  EXPECT_EQ(searchIds("zebra"), std::vector<std::string>{onProject.id});
  EXPECT_EQ(searchIds("giraffe"), std::vector<std::string>{onTask.id});
  // The index title tells the two apart: empty for a note on the project, the task key for a note
  // on a task.
  EXPECT_EQ(count("SELECT COUNT(*) FROM search WHERE ref_id = ? AND title = ''", onProject.id), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM search WHERE ref_id = ? AND title = 'TW-2'", onTask.id), 1);
}

TEST_F(WriterSettingsIT, NoteFailuresWriteNothing) {
  const Project p = makeProject("TW");
  const auto rows = count("SELECT COUNT(*) FROM activity");
  try {
    writer.addNote(p.id, std::string("missing-task"), "x", "codex");
    // Reached only if nothing was thrown. It records the failure without leaving the test, so the
    // later checks still run.
    ADD_FAILURE();
  } catch (const TarnwickError& error) {
    EXPECT_EQ(error, TarnwickError::taskNotFound("missing-task"));
  }
  try {
    writer.addNote("missing-project", std::nullopt, "x", "codex");
    ADD_FAILURE();
  } catch (const TarnwickError& error) {
    EXPECT_EQ(error, TarnwickError::projectNotFound("missing-project"));
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM notes"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM search"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity"), rows);
}

TEST_F(WriterSettingsIT, AttachmentsNeedAnExistingTask) {
  const Project p = makeProject("TW");
  const auto tasks = writer.addTasks(p.id, {todo("first")}, "human");
  writer.addAttachment(tasks[0].id, "shot.png");
  EXPECT_EQ(count("SELECT COUNT(*) FROM attachments WHERE task_id = ? AND file_name = 'shot.png'", tasks[0].id), 1);
  // The missing task surfaces as an SQLite exception here, while addNote reports it as a
  // TarnwickError.
  EXPECT_THROW(writer.addAttachment("missing", "x.png"), SQLite::Exception);
  EXPECT_EQ(count("SELECT COUNT(*) FROM attachments"), 1);
}

}  // namespace
}  // namespace tarnwick::test
