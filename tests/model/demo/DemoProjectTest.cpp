// The demo projects on a real database file: the seed's content and dates,
// its guard, and the removal.
#include <map>
#include <set>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "model/DemoProject.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

// The `now` handed to the seed. Every expected date in these tests is counted back from this noon
// in UTC, so changing it means working out all of them again.
Timestamp::Date seedTime() { return *Timestamp::date("2026-01-21T12:00:00.000Z"); }

class DemoProjectTest : public ::testing::Test {
 protected:
  DemoProjectTest() : database(TarnwickDatabase::open(folder / "tarnwick.sqlite")), writer(database) {}

  // Runs a query and returns the first column of its first row as an integer. The query must yield
  // a row: count(*) does so even when nothing matches, while a lookup such as next_number needs
  // the project to exist.
  int64_t count(const std::string& sql, const std::vector<std::string>& arguments = {}) {
    return database->read([&](SQLite::Database& db) {
      SQLite::Statement query(db, sql);
      // SQLite numbers its parameters from 1 and the vector starts at 0, hence the + 1.
      for (size_t i = 0; i < arguments.size(); ++i) query.bind(static_cast<int>(i) + 1, arguments[i]);
      query.executeStep();
      return query.getColumn(0).getInt64();
    });
  }
  // Returns the first column of the first row as text. A missing row and a NULL column both come
  // back as nullopt, so a check against nullopt cannot tell them apart.
  std::optional<std::string> text(const std::string& sql, const std::vector<std::string>& arguments = {}) {
    return database->read([&](SQLite::Database& db) -> std::optional<std::string> {
      SQLite::Statement query(db, sql);
      for (size_t i = 0; i < arguments.size(); ++i) query.bind(static_cast<int>(i) + 1, arguments[i]);
      // The step has to come first: there is no column to read until a row has been fetched.
      if (!query.executeStep() || query.getColumn(0).isNull()) return std::nullopt;
      return query.getColumn(0).getString();
    });
  }
  // A missing setting reads as an empty string, which is why the seeding test asserts that both
  // ids are not empty before using them.
  std::string setting(const std::string& key) {
    return text("SELECT value FROM settings WHERE key = ?", {key}).value_or("");
  }
  // A column of the Norvel task with that number.
  std::optional<std::string> norvelTask(const std::string& column, int number) {
    // A column name cannot be bound as a parameter, so it is joined into the SQL and has to be a
    // literal from the test. The project comes from the setting, so a load must have run first;
    // without one no row matches and the result is nullopt.
    return text("SELECT " + column + " FROM tasks WHERE project_id = ? AND number = " + std::to_string(number),
                {setting("demo.project_id")});
  }
  // Rows of every table the demo touches, to see that a call wrote nothing.
  std::map<std::string, int64_t> tableCounts() {
    std::map<std::string, int64_t> counts;
    for (const char* table : {"projects", "tasks", "plans", "milestones", "notes", "activity", "agent_sessions",
                              "token_usage", "settings", "search"}) {
      // Table names cannot be bound either, so each one from the fixed list is joined into the
      // statement.
      counts[table] = count(std::string("SELECT count(*) FROM ") + table);
    }
    return counts;
  }

  // Declaration order matters: the constructor opens the database inside `folder` and hands
  // `database` to `writer`. Destruction runs the other way round, so the folder outlives this
  // fixture's hold on the database file.
  test::TempDir folder;
  std::shared_ptr<TarnwickDatabase> database;
  Writer writer;
};

TEST_F(DemoProjectTest, SeedsBothProjectsWithTheirFixedNumbersAndHistory) {
  // A single load with a fixed time; everything below reads the stored rows back with plain SQL
  // instead of going through the model.
  DemoProject::load(database, seedTime());
  const std::string norvel = setting("demo.project_id");
  const std::string clipmere = setting("demo.clipmere_id");
  ASSERT_FALSE(norvel.empty());
  ASSERT_FALSE(clipmere.empty());
  EXPECT_EQ(DemoProject::existingId(*database), norvel);

  std::set<int64_t> numbers;
  database->read([&](SQLite::Database& db) {
    SQLite::Statement query(db, "SELECT number FROM tasks WHERE project_id = ?");
    query.bind(1, norvel);
    while (query.executeStep()) numbers.insert(query.getColumn(0).getInt64());
  });
  EXPECT_EQ(numbers, (std::set<int64_t>{1, 3, 5, 7, 9, 11, 12, 15, 18, 19, 22, 26, 31, 40, 44, 47, 52, 53, 54, 55,
                                        56, 57, 58, 61}));
  // The five counts add up to 24, the size of the number set above, so no task is left with some
  // other status.
  const std::map<std::string, int64_t> expectedStatuses = {
      {"todo", 4}, {"in_progress", 1}, {"in_review", 2}, {"done", 10}, {"backlog", 7}};
  for (const auto& [status, expected] : expectedStatuses) {
    EXPECT_EQ(count("SELECT count(*) FROM tasks WHERE project_id = ? AND status = ?", {norvel, status}), expected)
        << status;
  }
  // One past the highest seeded number, 61, so the next task added becomes NRV-62 in spite of the
  // gaps in the sequence.
  EXPECT_EQ(count("SELECT next_number FROM projects WHERE id = ?", {norvel}), 62);
  EXPECT_EQ(count("SELECT next_number FROM projects WHERE id = ?", {clipmere}), 7);
  EXPECT_EQ(text("SELECT key_prefix FROM projects WHERE id = ?", {clipmere}), "CM");
  EXPECT_EQ(count("SELECT count(*) FROM tasks WHERE project_id = ? AND status = 'in_progress'", {clipmere}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM tasks WHERE project_id = ? AND status = 'backlog'", {clipmere}), 1);

  // Dates move with `now`, never the clock.
  EXPECT_EQ(norvelTask("created_at", 1), "2025-12-07T04:48:00.000Z");
  // NRV-1 is 45.3 days old and NRV-61 is 3.3. That is 42 days over 60 numbers, or 0.7 days per
  // number, which fits an age of 46 - 0.7 × number.
  EXPECT_EQ(norvelTask("created_at", 61), "2026-01-18T04:48:00.000Z");  // 3.3 days
  // Exactly 3 days before `now`; the completion of NRV-22 on the next line is exactly 2 days
  // before.
  EXPECT_EQ(norvelTask("started_at", 31), "2026-01-18T12:00:00.000Z");
  EXPECT_EQ(norvelTask("completed_at", 22), "2026-01-19T12:00:00.000Z");
  // The finished work in creation order: NRV-12 first, NRV-15 last.
  EXPECT_EQ(norvelTask("completed_at", 12), "2026-01-12T12:00:00.000Z");
  // Started 10 days before `now` and completed 9 days before, so NRV-12 took one day.
  EXPECT_EQ(norvelTask("started_at", 12), "2026-01-11T12:00:00.000Z");
  EXPECT_EQ(norvelTask("started_at", 7), "2025-12-30T00:00:00.000Z");  // 22.5 days
  // 30 days before `now`, the oldest completion checked here, although NRV-15 has a higher number
  // than NRV-12 and NRV-7. Completion dates do not follow the task numbers.
  EXPECT_EQ(norvelTask("completed_at", 15), "2025-12-22T12:00:00.000Z");
  EXPECT_EQ(count("SELECT count(*) FROM tasks WHERE project_id = ? AND kind = 'bug' AND status = 'backlog'", {norvel}),
            2);

  // The in-progress task's work as the agents left it.
  const std::string nrv31 = *norvelTask("id", 31);
  // Two of the four criteria are ticked, so the task shows partial progress.
  EXPECT_EQ(count("SELECT count(*) FROM task_criteria WHERE task_id = ? AND done = 1", {nrv31}), 2);
  EXPECT_EQ(count("SELECT count(*) FROM task_criteria WHERE task_id = ?", {nrv31}), 4);
  EXPECT_EQ(count("SELECT count(*) FROM task_files WHERE task_id = ?", {nrv31}), 2);
  EXPECT_EQ(text("SELECT hash FROM task_commits WHERE task_id = ?", {nrv31}), "a1f9c2e");
  EXPECT_EQ(count("SELECT count(*) FROM notes WHERE project_id = ?", {norvel}), 2);
  EXPECT_EQ(count("SELECT count(*) FROM milestones WHERE project_id = ?", {norvel}), 2);

  // Sessions: upper-case ids, pid 0, claude_code on NRV-31 at `now`.
  EXPECT_EQ(count("SELECT count(*) FROM agent_sessions WHERE project_id = ? AND pid = 0 AND cwd IS NULL AND "
                  "id = upper(id) AND length(id) = 36",
                  {norvel}),
            3);
  // Equal to `now` to the millisecond, which makes this the freshest of the sessions checked here.
  EXPECT_EQ(text("SELECT last_seen_at FROM agent_sessions WHERE agent_id = 'claude_code'"),
            "2026-01-21T12:00:00.000Z");
  EXPECT_EQ(text("SELECT current_task_id FROM agent_sessions WHERE agent_id = 'claude_code'"), nrv31);
  // 61 minutes before `now`.
  EXPECT_EQ(text("SELECT last_seen_at FROM agent_sessions WHERE agent_id = 'codex'"), "2026-01-21T10:59:00.000Z");
  // Together with the three sessions counted above, this leaves claude_code as the only one with a
  // current task.
  EXPECT_EQ(count("SELECT count(*) FROM agent_sessions WHERE current_task_id IS NULL"), 2);

  // Usage: 10 fixed rows and 25 daily ones, all on Norvel.
  EXPECT_EQ(count("SELECT count(*) FROM token_usage WHERE project_id = ? AND model = 'claude-opus-4-8' AND "
                  "session_id = 'demo' AND message_key = upper(message_key)",
                  {norvel}),
            35);
  EXPECT_EQ(count("SELECT count(*) FROM token_usage WHERE project_id = ?", {clipmere}), 0);
  // 0.4 days are 9 hours 36 minutes, so noon becomes 02:24. The newest usage row lies before
  // `now`, not at it.
  EXPECT_EQ(text("SELECT max(at) FROM token_usage"), "2026-01-21T02:24:00.000Z");  // 0.4 days
  // 5.4 days before `now` lands on 02:24 as well, the time of day of the newest row, yet this day
  // must have no row.
  EXPECT_EQ(count("SELECT count(*) FROM token_usage WHERE at = ?", {"2026-01-16T02:24:00.000Z"}), 0);  // gap at 5.4
}

TEST_F(DemoProjectTest, ASecondLoadWritesNothing) {
  DemoProject::load(database, seedTime());
  // Taken before the setting is deleted, so the expected counts can be derived from it by hand.
  const auto before = tableCounts();
  const std::string norvel = setting("demo.project_id");
  // Even with the second project's setting gone, the first one decides.
  database->write([](SQLite::Database& db) { db.exec("DELETE FROM settings WHERE key = 'demo.clipmere_id'"); });
  auto expected = before;
  // Accounts for the row deleted above. Had the second load written the setting back, the count
  // would be one higher and the comparison would fail.
  expected["settings"] -= 1;
  DemoProject::load(database, seedTime());
  EXPECT_EQ(tableCounts(), expected);
  // Equal counts alone would not notice a replaced project, so the id is compared too.
  EXPECT_EQ(setting("demo.project_id"), norvel);
}

// Presence takes both the setting and a project row with that id. The test goes through no
// setting, a trashed project and an id without a row, in that order, because the last part relies
// on the trashed project still holding its prefix.
TEST_F(DemoProjectTest, PresenceFollowsTheNorvelProjectRow) {
  EXPECT_EQ(DemoProject::existingId(*database), std::nullopt);
  const std::string trashed = writer.createProject("Norvel", std::nullopt, "NRV", "human").project.id;
  writer.setSetting("demo.project_id", trashed);
  writer.softDeleteProject(trashed, "human");
  // A soft delete keeps the row, so a trashed demo project still counts as present.
  EXPECT_EQ(DemoProject::existingId(*database), trashed);

  writer.setSetting("demo.project_id", "no-such-project");
  EXPECT_EQ(DemoProject::existingId(*database), std::nullopt);
  // A dangling setting means absent: a full seed follows under fresh ids,
  // and the taken prefix moves the new Norvel to the next free one.
  DemoProject::load(database, seedTime());
  const std::string fresh = setting("demo.project_id");
  EXPECT_NE(fresh, "no-such-project");
  EXPECT_EQ(DemoProject::existingId(*database), fresh);
  // The trashed "Norvel" still has NRV, so a prefix stays taken even when its project is in the
  // trash.
  EXPECT_EQ(text("SELECT key_prefix FROM projects WHERE id = ?", {fresh}), "NRV2");
  // The same number of tasks as in a first seed: the fallback prefix does not shorten the content.
  EXPECT_EQ(count("SELECT count(*) FROM tasks WHERE project_id = ?", {fresh}), 24);
}

TEST_F(DemoProjectTest, BackDatingFloorsYoungTasksAtTwoDays) {
  DemoProject::load(database, seedTime());
  const std::string norvel = setting("demo.project_id");
  // The seed leaves next_number at 62, so these two tasks become NRV-62 and NRV-63, the first
  // numbers young enough to come near the floor.
  const std::string nrv62 = writer.addTasks(norvel, {TaskInput("Sixty-two")}, "human").front().id;
  const std::string nrv63 = writer.addTasks(norvel, {TaskInput("Sixty-three")}, "human").front().id;
  // Filled in by hand so that backDate can run again after the two tasks were added. The ids are
  // looked up by task number because each seed creates fresh ones.
  DemoProject::History history;
  history.now = seedTime();
  history.norvelId = norvel;
  history.nrv22 = *norvelTask("id", 22);
  history.nrv19 = *norvelTask("id", 19);
  history.nrv31 = *norvelTask("id", 31);
  history.nrv26 = *norvelTask("id", 26);
  history.nrv44 = *norvelTask("id", 44);
  // No session has the id "none", so the session part of the history matches no row.
  history.sessions = {"none", "none", "none"};
  DemoProject::backDate(*database, history);
  EXPECT_EQ(text("SELECT created_at FROM tasks WHERE id = ?", {nrv62}), "2026-01-18T21:36:00.000Z");  // 2.6 days
  // 46 - 0.7 × 63 gives 1.9 days, which is raised to 2. NRV-62 comes to 2.6 and keeps its computed
  // age.
  EXPECT_EQ(text("SELECT created_at FROM tasks WHERE id = ?", {nrv63}), "2026-01-19T12:00:00.000Z");
}

TEST_F(DemoProjectTest, RemovalDeletesEveryDemoRowAndKeepsTheSessions) {
  const std::string other = writer.createProject("Mine", std::nullopt, "MINE", "human").project.id;
  // Gives the other project a task with a search row of its own, which the last check expects to
  // survive.
  writer.addTasks(other, {TaskInput("Search me too")}, "human");
  DemoProject::load(database, seedTime());
  // Both ids have to be read before the removal, because it deletes the settings that hold them.
  const std::string norvel = setting("demo.project_id");
  const std::string clipmere = setting("demo.clipmere_id");

  DemoProject::remove(*database);
  for (const std::string& id : {norvel, clipmere}) {
    // Each entry is a table name with the column to match, and the loop completes it with " = ?".
    // Projects are matched by their own id, the other tables by project_id.
    for (const char* table : {"projects WHERE id", "tasks WHERE project_id", "plans WHERE project_id",
                              "milestones WHERE project_id", "notes WHERE project_id", "token_usage WHERE project_id",
                              "activity WHERE project_id", "search WHERE project_id"}) {
      EXPECT_EQ(count(std::string("SELECT count(*) FROM ") + table + " = ?", {id}), 0) << table;
    }
  }
  EXPECT_EQ(count("SELECT count(*) FROM settings WHERE key LIKE 'demo.%'"), 0);
  // Sessions outlive the demo: their rows stay, and only the links to the project and the task are
  // cleared.
  EXPECT_EQ(count("SELECT count(*) FROM agent_sessions"), 3);
  EXPECT_EQ(count("SELECT count(*) FROM agent_sessions WHERE project_id IS NULL AND current_task_id IS NULL"), 3);
  EXPECT_EQ(DemoProject::existingId(*database), std::nullopt);
  // The person's own project is untouched, search rows included.
  EXPECT_EQ(count("SELECT count(*) FROM tasks WHERE project_id = ?", {other}), 1);
  EXPECT_EQ(count("SELECT count(*) FROM search WHERE project_id = ?", {other}), 1);
}

TEST_F(DemoProjectTest, RemovalGoesOnlyByTheSettings) {
  // Projects that merely share the demo's names stay.
  writer.createProject("Norvel", std::nullopt, "NRV", "human");
  writer.createProject("Clipmere", std::nullopt, "CM", "human");
  // Taken once the two lookalike projects exist and while no demo setting does, so both halves of
  // the test can compare against it.
  const auto before = tableCounts();
  DemoProject::remove(*database);
  EXPECT_EQ(tableCounts(), before);

  // Settings naming projects that are gone: only the settings go.
  writer.setSetting("demo.project_id", "gone-1");
  writer.setSetting("demo.clipmere_id", "gone-2");
  DemoProject::remove(*database);
  // The counts match the earlier ones only if both setting rows are gone again and neither
  // lookalike was taken for the demo.
  EXPECT_EQ(tableCounts(), before);
}

}  // namespace
}  // namespace tarnwick
