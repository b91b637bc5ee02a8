// Row mapping of every record against a real database file: what each writes,
// what it reads back, and which rows it refuses to read.

#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RecordFixtures.h"
#include "data/Activity.h"
#include "data/ActivityLog.h"
#include "data/Agent.h"
#include "data/AgentSession.h"
#include "data/Attachment.h"
#include "data/KeyAlias.h"
#include "data/Milestone.h"
#include "data/Note.h"
#include "data/Plan.h"
#include "data/RecordFetch.h"
#include "data/Setting.h"
#include "data/TaskCommit.h"
#include "data/TaskCriterion.h"
#include "data/TaskFile.h"
#include "data/TokenUsage.h"
#include "data/UsageScanState.h"

namespace tarnwick {
namespace {

using test::makeProject;
using test::makeTask;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks how each record type maps to its table, using a database file opened anew for each test.
// A typical test writes a record through its own insert, update or save, looks at the raw column
// with scalar, and reads the row back through RecordFetch to compare it with the value it started
// from. The raw look matters because a write and a read that were wrong in the same way would
// still agree. Other tests change rows with plain SQL to values the records would not write, and
// expect the read to fail or a constraint to hold. Parent rows go in first, as the database
// enforces its foreign keys.
class RecordsTest : public test::StoreTest {
 protected:
  // Decodes each row of the query into an R. A row that cannot be decoded throws out of here,
  // which is what the EXPECT_THROW checks on all wait for.
  template <class R>
  std::vector<R> all(const std::string& sql) {
    return read([&](SQLite::Database& db) { return RecordFetch::fetchAll<R>(db, sql); });
  }
  // A wrong row count is recorded as a failure without stopping the test. With no rows, at(0) then
  // throws instead of reading past the end; with several, the first row is returned.
  template <class R>
  R only(const std::string& sql) {
    auto rows = all<R>(sql);
    EXPECT_EQ(rows.size(), 1u) << sql;
    return rows.at(0);
  }
  // Each call is a transaction of its own, and an exception from the insert reaches the caller, so
  // a refused row can be tested without disturbing earlier ones.
  void insertProject(const Project& project) {
    write([&](SQLite::Database& db) { project.insert(db); });
  }
  void insertTask(const Task& task) {
    write([&](SQLite::Database& db) { task.insert(db); });
  }
};

// --- Projects, aliases, plans, milestones ---------------------------------------

TEST_F(RecordsTest, ProjectRoundTripsAndStoresAbsentOptionalsAsNull) {
  Project project = makeProject("p1", "TW", "Tarnwick");
  insertProject(project);
  // Asks SQL for the NULL itself, since the read-back alone would not show how the absent value is
  // stored. SQLite gives 1 for true, which scalar returns as text.
  EXPECT_EQ(scalar("SELECT repo_path IS NULL AND deleted_at IS NULL FROM projects"), "1");
  EXPECT_EQ(only<Project>("SELECT * FROM projects"), project);

  // Fills the two optionals that makeProject leaves out and changes status and next number, so the
  // update has something to prove in each kind of column.
  project.repoPath = "/src/tw";
  project.deletedAt = "2026-02-01T00:00:00.000Z";
  project.status = ProjectStatus::paused;
  project.nextNumber = 46;
  write([&](SQLite::Database& db) { project.update(db); });
  EXPECT_EQ(only<Project>("SELECT * FROM projects"), project);

  // An update writes every column, so an absent folder or trash time clears
  // what the row held.
  project.repoPath.reset();
  project.deletedAt.reset();
  // Had the update skipped absent values, the folder and trash time saved above would survive and
  // the next check would read 0.
  write([&](SQLite::Database& db) { project.update(db); });
  EXPECT_EQ(scalar("SELECT repo_path IS NULL AND deleted_at IS NULL FROM projects"), "1");
}

TEST_F(RecordsTest, ProjectsWithoutFolderCoexistButAFolderOrPrefixIsUnique) {
  // Neither project has a folder. A unique column in SQLite accepts many NULLs, so the second
  // insert must succeed.
  insertProject(makeProject("p1", "AA", "One"));
  insertProject(makeProject("p2", "BB", "Two"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM projects WHERE repo_path IS NULL"), "2");

  Project withFolder = makeProject("p3", "CC", "Three");
  withFolder.repoPath = "/src/same";
  insertProject(withFolder);
  Project sameFolder = makeProject("p4", "DD", "Four");
  sameFolder.repoPath = "/src/same";
  // Id and prefix are new, so the shared folder is the one thing that can clash.
  EXPECT_THROW(insertProject(sameFolder), SQLite::Exception);
  // Here the prefix AA is taken by p1, and in the next check the id is.
  EXPECT_THROW(insertProject(makeProject("p5", "AA", "Five")), SQLite::Exception);
  EXPECT_THROW(insertProject(makeProject("p1", "EE", "Same id")), SQLite::Exception);
  // The three refused inserts left nothing behind: One, Two and Three remain.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM projects"), "3");
}

TEST_F(RecordsTest, UpdatingAGoneRowFailsForEveryKeyedRecord) {
  insertProject(makeProject("p1", "TW", "Tarnwick"));
  // Built but not inserted, so its update has no row to hit.
  Task task = makeTask("t1", "p1", 1, "Ghost");
  // Takes any callable, so each record type can pass its own update. The error is thrown inside
  // the transaction and has to come out of write unchanged in type.
  auto expectNotFound = [&](auto&& update) {
    EXPECT_THROW(write([&](SQLite::Database& db) { update(db); }), RecordNotFoundError);
  };
  // An UPDATE that matches no row is not an error for SQLite, so the records have to report it
  // themselves. Without that, a change to a deleted row would be lost in silence.
  expectNotFound([&](SQLite::Database& db) { makeProject("nope", "NO", "No").update(db); });
  expectNotFound([&](SQLite::Database& db) { task.update(db); });
  expectNotFound([&](SQLite::Database& db) {
    Plan{"nope", "p1", "Plan", "", PlanStatus::draft, "t", "human", "t", "human"}.update(db);
  });
  expectNotFound([&](SQLite::Database& db) {
    AgentSession{"nope", "codex", {}, {}, {}, {}, {}, "t", "t", {}}.update(db);
  });
  expectNotFound([&](SQLite::Database& db) { TaskFile{"t1", "a.cpp", "human", "t"}.update(db); });
}

TEST_F(RecordsTest, StatusesRoundTripAsTheirTextAndUnknownTextFailsTheRead) {
  // Walks all enum values, so a status added later is covered without touching the loop.
  for (ProjectStatus status : allCases<ProjectStatus>()) {
    // Id and prefix are both derived from the status, because prefixes must be unique: the value 0
    // gives "K0", the value 1 gives "K1".
    Project project =
        makeProject("p-" + std::string(toText(status)), "K" + std::to_string(static_cast<int>(status)), "P");
    project.status = status;
    insertProject(project);
    // Checks the stored text before the round trip, so the column is known to hold the status text
    // and not a number.
    EXPECT_EQ(scalar("SELECT status FROM projects WHERE id = '" + project.id + "'"), toText(status));
    EXPECT_EQ(only<Project>("SELECT * FROM projects WHERE id = '" + project.id + "'").status, status);
  }
  insertProject(makeProject("p1", "TW", "Tarnwick"));
  // Each pass adds one plan with an empty body. The count of 3 further down therefore holds only
  // while PlanStatus has three cases.
  for (PlanStatus status : allCases<PlanStatus>()) {
    Plan plan{"plan-" + std::string(toText(status)), "p1", "Plan", "", status, "t", "human", "t", "human"};
    write([&](SQLite::Database& db) { plan.insert(db); });
    EXPECT_EQ(only<Plan>("SELECT * FROM plans WHERE id = '" + plan.id + "'"), plan);
  }
  // An empty body is the empty text, not NULL.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM plans WHERE body = ''"), "3");

  // Differs from the proper text in its capital letter alone, so status text is matched with case.
  // The other projects are still good, yet the one bad row fails the whole fetch.
  exec("UPDATE projects SET status = 'Active' WHERE id = 'p1'");
  EXPECT_THROW(all<Project>("SELECT * FROM projects"), RecordDecodingError);
  // The id was formed from the status text in the loop above. If that text changed, this would
  // update no row and the expected error would not come.
  exec("UPDATE plans SET status = 'finished' WHERE id = 'plan-done'");
  EXPECT_THROW(all<Plan>("SELECT * FROM plans"), RecordDecodingError);
}

TEST_F(RecordsTest, MilestoneWithoutTargetDateAndAliasesAreUnique) {
  insertProject(makeProject("p1", "TW", "Tarnwick"));
  Milestone milestone{"m1", "p1", "Beta", std::nullopt, "2026-01-01T00:00:00.000Z"};
  write([&](SQLite::Database& db) { milestone.insert(db); });
  EXPECT_EQ(only<Milestone>("SELECT * FROM milestones"), milestone);
  // An absent target date is stored as NULL, not as empty text.
  EXPECT_EQ(scalar("SELECT target_date IS NULL FROM milestones"), "1");

  write([&](SQLite::Database& db) { KeyAlias{"p1", "OLD"}.insert(db); });
  // A prefix can be retired once. The refused second insert leaves the single row that the next
  // check expects.
  EXPECT_THROW(write([&](SQLite::Database& db) { KeyAlias{"p1", "OLD"}.insert(db); }), SQLite::Exception);
  EXPECT_THAT(all<KeyAlias>("SELECT * FROM key_aliases"), ElementsAre(KeyAlias{"p1", "OLD"}));
  // The prefix is new, so it is the missing project that makes this fail, which also shows that
  // foreign keys are enforced.
  EXPECT_THROW(write([&](SQLite::Database& db) { KeyAlias{"nobody", "NEW"}.insert(db); }), SQLite::Exception);
}

// --- Tasks and what hangs off them ----------------------------------------------

TEST_F(RecordsTest, TagsAreStoredAsCompactJsonWithTheSolidusEscaped) {
  insertProject(makeProject("p1", "TW", "Tarnwick"));
  struct Case {
    std::vector<std::string> tags;
    std::string stored;
  };
  // Order and repeats are kept, as in b, a, b. A slash is stored as \/, quotes and backslashes are
  // escaped, and the accented letter is stored as it is. No tags gives an empty array, not NULL.
  const std::vector<Case> cases = {
      {{}, "[]"},
      {{"ui"}, R"(["ui"])"},
      {{"b", "a", "b"}, R"(["b","a","b"])"},
      {{"a/b"}, R"(["a\/b"])"},
      {{"say \"hi\"", "back\\slash"}, R"(["say \"hi\"","back\\slash"])"},
      {{"caf\u00e9", ""}, "[\"caf\u00e9\",\"\"]"},
  };
  // Serves as both id and task number, since all cases share one project and numbers may not
  // repeat within it.
  int number = 0;
  for (const auto& c : cases) {
    ++number;
    Task task = makeTask("t" + std::to_string(number), "p1", number, "Tagged");
    task.tags = c.tags;
    insertTask(task);
    // The exact text matters beyond this test: a reader that searches the column directly depends
    // on the escaping. Reading back then has to undo it, so a\/b becomes a/b again.
    EXPECT_EQ(scalar("SELECT tags FROM tasks WHERE id = '" + task.id + "'"), c.stored);
    EXPECT_EQ(only<Task>("SELECT * FROM tasks WHERE id = '" + task.id + "'").tags, c.tags);
  }
}

TEST_F(RecordsTest, TaskAndBugShareTheTableAndRoundTripEveryField) {
  insertProject(makeProject("p1", "TW", "Tarnwick"));
  Task plain = makeTask("t1", "p1", 1, "Plain");
  // A fraction, so a column or a mapping that cut the place to a whole number would be caught.
  plain.sortOrder = 2.5;
  insertTask(plain);
  const Task readPlain = only<Task>("SELECT * FROM tasks WHERE id = 't1'");
  EXPECT_EQ(readPlain, plain);
  // The bug fields live in the same table, so a plain task must read them back as absent and not
  // as empty text.
  EXPECT_FALSE(readPlain.severity || readPlain.reproSteps || readPlain.expected || readPlain.actual ||
               readPlain.environment);
  EXPECT_DOUBLE_EQ(readPlain.sortOrder, 2.5);

  // Sets most fields to something other than the makeTask defaults, so two swapped columns or a
  // forgotten one would break the comparison below.
  Task bug = makeTask("t2", "p1", 2, "Crash");
  bug.kind = TaskKind::bug;
  bug.type = TaskType::chore;
  bug.status = TaskStatus::inReview;
  bug.blocked = true;
  bug.priority = 0;
  bug.assignee = "codex";
  bug.branch = "fix/crash";
  bug.severity = BugSeverity::critical;
  bug.reproSteps = "1. open";
  bug.expected = "works";
  bug.actual = "crash";
  bug.environment = "linux";
  bug.tags = {"crash"};
  bug.startedAt = "2026-01-02T00:00:00.000Z";
  bug.archived = true;
  insertTask(bug);
  // Reads the enum texts and the flag straight from the row: inReview is stored as in_review, and
  // true as 1.
  EXPECT_EQ(scalar("SELECT status || '/' || kind || '/' || severity || '/' || blocked FROM tasks WHERE id = 't2'"),
            "in_review/bug/critical/1");
  EXPECT_EQ(only<Task>("SELECT * FROM tasks WHERE id = 't2'"), bug);

  // One field is filled and two are cleared in the same update, which shows that absent values
  // overwrite stored ones here as well.
  bug.completedAt = "2026-01-03T00:00:00.000Z";
  bug.severity.reset();
  bug.assignee.reset();
  write([&](SQLite::Database& db) { bug.update(db); });
  EXPECT_EQ(only<Task>("SELECT * FROM tasks WHERE id = 't2'"), bug);
  EXPECT_EQ(scalar("SELECT severity IS NULL AND assignee IS NULL FROM tasks WHERE id = 't2'"), "1");

  // Same number in the same project clashes.
  EXPECT_THROW(insertTask(makeTask("t3", "p1", 1, "Dup")), SQLite::Exception);
}

TEST_F(RecordsTest, FlagsReadTrueForAnyNonZeroNumber) {
  insertProject(makeProject("p1", "TW", "Tarnwick"));
  insertTask(makeTask("t1", "p1", 1, "Flags"));
  // Written with SQL because the records themselves store 0 or 1. A read that compared with 1
  // would take both values for false.
  exec("UPDATE tasks SET blocked = 5, archived = -1 WHERE id = 't1'");
  const Task task = only<Task>("SELECT * FROM tasks");
  EXPECT_TRUE(task.blocked);
  EXPECT_TRUE(task.archived);
}

TEST_F(RecordsTest, BadTaskRowsFailTheWholeFetch) {
  insertProject(makeProject("p1", "TW", "Tarnwick"));
  insertTask(makeTask("t1", "p1", 1, "Good"));
  // Starts out good; each case below spoils its copy in the loose table.
  insertTask(makeTask("t2", "p1", 2, "Bad"));
  // CREATE TABLE AS keeps the columns but drops NOT NULL, so a required
  // column can be made NULL the way an outside writer could leave it.
  exec("CREATE TABLE loose AS SELECT * FROM tasks");
  struct Case {
    const char* name;
    const char* change;
  };
  // Each change breaks one thing. SQLite keeps text such as 'high' even in a number column, and a
  // blob is refused as a title although it could be read as text. Tags must be a JSON array
  // holding nothing but texts.
  const Case cases[] = {
      {"unknown kind", "UPDATE loose SET kind = 'epic' WHERE id = 't2'"},
      {"capitalised status", "UPDATE loose SET status = 'Todo' WHERE id = 't2'"},
      {"unknown severity", "UPDATE loose SET severity = 'urgent' WHERE id = 't2'"},
      {"NULL title", "UPDATE loose SET title = NULL WHERE id = 't2'"},
      {"NULL number", "UPDATE loose SET number = NULL WHERE id = 't2'"},
      {"text priority", "UPDATE loose SET priority = 'high' WHERE id = 't2'"},
      {"blob as title", "UPDATE loose SET title = x'41' WHERE id = 't2'"},
      {"tags not an array", "UPDATE loose SET tags = '{\"a\":1}' WHERE id = 't2'"},
      {"tags not JSON", "UPDATE loose SET tags = 'ui,build' WHERE id = 't2'"},
      {"tags holding a number", "UPDATE loose SET tags = '[\"a\",1]' WHERE id = 't2'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Refills the copy from the untouched tasks, so each case fails for its own change and not for
    // one left over from the case before.
    exec("DELETE FROM loose; INSERT INTO loose SELECT * FROM tasks;");
    exec(c.change);
    // Row t1 stays good throughout. The fetch must still throw, not hand back the rows it could
    // decode.
    EXPECT_THROW(all<Task>("SELECT * FROM loose ORDER BY number"), RecordDecodingError);
  }
  // A missing required column fails too; an unmapped extra column is ignored.
  EXPECT_THROW(all<Task>("SELECT id, project_id FROM tasks"), RecordDecodingError);
  // Also shows that the real table came through the loop unchanged, as both tasks equal their
  // original values.
  EXPECT_THAT(all<Task>("SELECT *, 1 AS extra FROM tasks ORDER BY number"),
              ElementsAre(makeTask("t1", "p1", 1, "Good"), makeTask("t2", "p1", 2, "Bad")));
}

TEST_F(RecordsTest, CriteriaFilesAndCommitsRoundTrip) {
  insertProject(makeProject("p1", "TW", "Tarnwick"));
  insertTask(makeTask("t1", "p1", 1, "Parent"));
  // Starts undone with nobody and no time recorded, so the later update has to fill NULL columns.
  TaskCriterion criterion{"c1", "t1", "It works", false, std::nullopt, std::nullopt, 0};
  TaskFile file{"t1", "src/main.cpp", "codex", "2026-01-01T00:00:00.000Z"};
  TaskCommit commit{"t1", "abc123", std::nullopt, std::nullopt, "agent"};
  // The parent task is already stored, so the three rows can go in together in one transaction.
  write([&](SQLite::Database& db) {
    criterion.insert(db);
    file.insert(db);
    commit.insert(db);
  });
  EXPECT_EQ(only<TaskCriterion>("SELECT * FROM task_criteria"), criterion);
  EXPECT_EQ(only<TaskFile>("SELECT * FROM task_files"), file);
  EXPECT_EQ(only<TaskCommit>("SELECT * FROM task_commits"), commit);

  criterion.done = true;
  criterion.doneBy = "codex";
  criterion.doneAt = "2026-01-02T00:00:00.000Z";
  commit.subject = "TW-1 fix";
  // Each update finds its row through key fields that stay as they were, so only the changed
  // values differ on the read below.
  write([&](SQLite::Database& db) {
    criterion.update(db);
    commit.update(db);
  });
  EXPECT_EQ(only<TaskCriterion>("SELECT * FROM task_criteria"), criterion);
  EXPECT_EQ(only<TaskCommit>("SELECT * FROM task_commits"), commit);
  // The same path for the same task a second time is refused.
  EXPECT_THROW(write([&](SQLite::Database& db) { file.insert(db); }), SQLite::Exception);
}

// --- Agents and sessions ------------------------------------------------------------

TEST_F(RecordsTest, AgentHiddenFlagAndMissingPattern) {
  // No name pattern and not hidden. The raw check below expects "0/1": the flag stored as 0, and a
  // true answer to whether the pattern is NULL.
  Agent agent{"aider", "Aider", "AI", "#123456", std::nullopt, "2026-01-01T00:00:00.000Z", false};
  write([&](SQLite::Database& db) { agent.insert(db); });
  EXPECT_EQ(scalar("SELECT hidden || '/' || (client_name_pattern IS NULL) FROM agents WHERE id = 'aider'"),
            "0/1");
  EXPECT_EQ(only<Agent>("SELECT * FROM agents WHERE id = 'aider'"), agent);
  // Set by SQL, so the read of the flag is checked apart from the record's own write.
  exec("UPDATE agents SET hidden = 1 WHERE id = 'aider'");
  EXPECT_TRUE(only<Agent>("SELECT * FROM agents WHERE id = 'aider'").hidden);
  // The seeded agents read as records too.
  EXPECT_EQ(only<Agent>("SELECT * FROM agents WHERE id = 'claude_code'").clientNamePattern, "claude-code");
  // The agent's id is taken by now, so a second insert clashes.
  EXPECT_THROW(write([&](SQLite::Database& db) { agent.insert(db); }), SQLite::Exception);
}

TEST_F(RecordsTest, SessionNullsAndWhatDeletingItsProjectOrTaskLeaves) {
  insertProject(makeProject("p1", "TW", "Tarnwick"));
  insertTask(makeTask("t1", "p1", 1, "Claimed"));
  // The empty braces leave the optional fields without a value. Only the ids and the two times are
  // filled.
  AgentSession bare{"s1", "codex", {}, {}, {}, {}, {}, "2026-01-01T00:00:00.000Z", "2026-01-01T00:00:00.000Z", {}};
  write([&](SQLite::Database& db) { bare.insert(db); });
  EXPECT_EQ(scalar("SELECT client_name IS NULL AND client_version IS NULL AND pid IS NULL AND cwd IS NULL AND "
                   "project_id IS NULL AND current_task_id IS NULL FROM agent_sessions"),
            "1");
  EXPECT_EQ(only<AgentSession>("SELECT * FROM agent_sessions"), bare);

  // A copy keeps id s1, so the update lands on the row just inserted, and the comparison
  // afterwards covers every field in its filled state.
  AgentSession full = bare;
  full.clientName = "codex-cli";
  full.clientVersion = "1.2";
  full.pid = 4321;
  full.cwd = "/src";
  full.projectId = "p1";
  full.currentTaskId = "t1";
  write([&](SQLite::Database& db) { full.update(db); });
  EXPECT_EQ(only<AgentSession>("SELECT * FROM agent_sessions"), full);

  // The task goes before the project so the two effects can be seen apart: the session loses its
  // task here and its project below, but the row itself survives both.
  exec("DELETE FROM tasks WHERE id = 't1'");
  EXPECT_EQ(only<AgentSession>("SELECT * FROM agent_sessions").currentTaskId, std::nullopt);
  exec("DELETE FROM projects WHERE id = 'p1'");
  EXPECT_EQ(only<AgentSession>("SELECT * FROM agent_sessions").projectId, std::nullopt);

  AgentSession orphan = bare;
  // A fresh id rules out a clash with s1, which leaves the unknown agent as the cause of the
  // failure.
  orphan.id = "s2";
  orphan.agentId = "nobody";
  EXPECT_THROW(write([&](SQLite::Database& db) { orphan.insert(db); }), SQLite::Exception);
}

// --- Notes, attachments, settings, activity ------------------------------------------

TEST_F(RecordsTest, NotesAndAttachmentsGoWithTheirTaskButActivityStays) {
  insertProject(makeProject("p1", "TW", "Tarnwick"));
  insertTask(makeTask("t1", "p1", 1, "Noted"));
  // Has no task, so it must outlive the deletion that takes the task's own note away.
  Note projectNote{"n1", "p1", std::nullopt, "On the project", "2026-01-01T00:00:00.000Z", "human"};
  Note taskNote{"n2", "p1", "t1", "On the task", "2026-01-01T00:00:01.000Z", "codex"};
  Attachment attachment{"a1", "t1", "a1.png", "2026-01-01T00:00:02.000Z"};
  // One row of each kind that refers to a task, written together, so a single DELETE shows what
  // happens to all of them.
  write([&](SQLite::Database& db) {
    projectNote.insert(db);
    taskNote.insert(db);
    attachment.insert(db);
    ActivityLog::record(db, "p1", ActivityEntity::task, "t1", ActivityAction::created, "human", "created TW-1",
                        std::nullopt, "2026-01-01T00:00:00.000Z");
  });
  EXPECT_EQ(scalar("SELECT task_id IS NULL FROM notes WHERE id = 'n1'"), "1");
  EXPECT_THAT(all<Note>("SELECT * FROM notes ORDER BY id"), ElementsAre(projectNote, taskNote));
  EXPECT_EQ(only<Attachment>("SELECT * FROM attachments"), attachment);

  // Nothing here deletes the note or the attachment. The database removes them along with the
  // task.
  exec("DELETE FROM tasks WHERE id = 't1'");
  EXPECT_THAT(all<Note>("SELECT * FROM notes"), ElementsAre(projectNote));
  EXPECT_THAT(all<Attachment>("SELECT * FROM attachments"), IsEmpty());
  // The log keeps its entry about a task that is gone, so history stays readable after a deletion.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM activity WHERE entity_id = 't1'"), "1");
  // The attachment's row is gone, so its id is free again and the missing task is what refuses it.
  EXPECT_THROW(write([&](SQLite::Database& db) { attachment.insert(db); }), SQLite::Exception);
}

TEST_F(RecordsTest, SettingUpsertKeepsOneRowPerKey) {
  write([&](SQLite::Database& db) {
    // The same key twice in one transaction: the second value replaces the first, and the check
    // below expects "0".
    Setting{"usage.tracking_enabled", "1"}.upsert(db);
    Setting{"usage.tracking_enabled", "0"}.upsert(db);
    Setting{"quickadd.last_project", "p1"}.upsert(db);
  });
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM settings WHERE key = 'usage.tracking_enabled'"), "1");
  read([](SQLite::Database& db) {
    EXPECT_EQ(Setting::fetch(db, "usage.tracking_enabled"), (Setting{"usage.tracking_enabled", "0"}));
    EXPECT_EQ(Setting::fetch(db, "quickadd.last_project"), (Setting{"quickadd.last_project", "p1"}));
    EXPECT_EQ(Setting::fetch(db, "missing"), std::nullopt);
    // Written when the database was opened, not by this test. The expected value has to change
    // together with the schema version.
    EXPECT_EQ(Setting::fetch(db, "schema_version"), (Setting{"schema_version", "9"}));
  });
}

TEST_F(RecordsTest, ActivityIdsGrowAndAreNeverReused) {
  // Hands the id from ActivityLog::record out through the transaction. The project does not exist,
  // and the entry is accepted all the same.
  auto record = [&](const std::optional<std::string>& detail) {
    return write([&](SQLite::Database& db) {
      return ActivityLog::record(db, "no-such-project", ActivityEntity::task, "t1", ActivityAction::moved, "codex",
                                 "moved TW-1 to Done", detail, "2026-01-01T00:00:00.000Z");
    });
  };
  const std::int64_t first = record(std::nullopt);
  // The detail is JSON but is kept as plain text, so it must come back character for character.
  const std::int64_t second = record(std::string(R"({"from":"todo","to":"done"})"));
  EXPECT_GT(second, first);

  const auto rows = all<Activity>("SELECT * FROM activity ORDER BY id");
  // Stops the test when the count is wrong, as the lines below index both rows.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].id, first);
  EXPECT_EQ(rows[0].detail, std::nullopt);
  EXPECT_EQ(rows[0].projectId, "no-such-project");
  EXPECT_EQ(rows[1].id, second);
  EXPECT_EQ(rows[1].detail, R"({"from":"todo","to":"done"})");
  EXPECT_EQ(rows[1].action, ActivityAction::moved);
  EXPECT_EQ(scalar("SELECT detail IS NULL FROM activity WHERE id = " + std::to_string(first)), "1");

  // Removes the newest entry, which is the hard case: a plain SQLite row id is the highest one in
  // use plus one, so with ids 1 and 2 the deleted 2 would be handed out again. The next id has to
  // be above it.
  exec("DELETE FROM activity WHERE id = " + std::to_string(second));
  EXPECT_GT(record(std::nullopt), second);
}

TEST_F(RecordsTest, ActivityInsertHandsBackItsIdAndEmptyTextsAreKept) {
  // The id starts out absent and the texts are empty, to show that the log stores empty text as it
  // is and does not turn it into NULL.
  Activity entry{std::nullopt, "", ActivityEntity::milestone, "", ActivityAction::criteriaChecked, "", "",
                 std::nullopt, "2026-01-01T00:00:00.000Z"};
  // The entry is not const, because insert writes the new id into it. The comparison below then
  // includes that id.
  write([&](SQLite::Database& db) { entry.insert(db); });
  ASSERT_TRUE(entry.id.has_value());
  EXPECT_EQ(only<Activity>("SELECT * FROM activity"), entry);
  EXPECT_EQ(scalar("SELECT action FROM activity"), "criteria_checked");

  // An action text that is not known makes the row unreadable.
  exec("UPDATE activity SET action = 'archived_forever'");
  EXPECT_THROW(all<Activity>("SELECT * FROM activity"), RecordDecodingError);
  // Puts a valid action back first, so the unknown entity is the sole reason for the second
  // failure.
  exec("UPDATE activity SET action = 'created', entity = 'bug'");
  EXPECT_THROW(all<Activity>("SELECT * FROM activity"), RecordDecodingError);
}

// --- Usage ---------------------------------------------------------------------------

TEST_F(RecordsTest, TokenUsageInsertIgnoresAKnownMessageKey) {
  insertProject(makeProject("p1", "TW", "Tarnwick"));
  insertTask(makeTask("t1", "p1", 1, "Counted"));
  // The input count of 3000000000 is above 2147483647, the largest signed 32-bit number, so a
  // narrower type on the way in or out would show.
  TokenUsage first{"m1:r1", "p1", "t1", "claude_code", "s1", "model-a", 3000000000, 20, 30, 40,
                   "2026-01-01T00:00:00.000Z", "in_progress"};
  // Keeps the message key and changes three other fields, so any overwriting by the second insert
  // would be visible.
  TokenUsage again = first;
  again.taskId.reset();
  again.input = 1;
  again.phase = "follow_up";
  EXPECT_TRUE(write([&](SQLite::Database& db) { return first.insert(db); }));
  // A known key is reported by false and not by an exception, so the same message can be offered
  // again without harm to the first row.
  EXPECT_FALSE(write([&](SQLite::Database& db) { return again.insert(db); }));
  EXPECT_THAT(all<TokenUsage>("SELECT * FROM token_usage"), ElementsAre(first));

  // Usage without a task is stored with NULL, while its phase still says how it was counted.
  TokenUsage unattributed{"m2:r2", "p1", std::nullopt, "codex", "s2", "model-b", 1, 2, 3, 4,
                          "2026-01-01T00:00:01.000Z", "unattributed"};
  write([&](SQLite::Database& db) { unattributed.insert(db); });
  EXPECT_EQ(scalar("SELECT task_id IS NULL FROM token_usage WHERE message_key = 'm2:r2'"), "1");
  EXPECT_EQ(only<TokenUsage>("SELECT * FROM token_usage WHERE message_key = 'm2:r2'"), unattributed);
}

TEST_F(RecordsTest, ScanStateSaveInsertsThenReplaces) {
  UsageScanState state{"/home/u/.claude/projects/x/s.jsonl", 100, "2026-01-01T00:00:00.000Z"};
  write([&](SQLite::Database& db) { state.save(db); });
  // Larger than 4294967295, so the offset needs 64 bits. The file stays the same, which makes the
  // next save replace the row.
  state.byteOffset = 5000000000;
  state.mtime = "2026-01-02T00:00:00.000Z";
  write([&](SQLite::Database& db) { state.save(db); });
  read([&](SQLite::Database& db) {
    // Looked up by file name. An unknown file gives no value instead of a state at offset zero.
    EXPECT_EQ(UsageScanState::fetch(db, state.file), state);
    EXPECT_EQ(UsageScanState::fetch(db, "/other"), std::nullopt);
  });
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM usage_scan_state"), "1");
  // Unlike save, a plain insert refuses a file that already has a row.
  EXPECT_THROW(write([&](SQLite::Database& db) { state.insert(db); }), SQLite::Exception);
  write([](SQLite::Database& db) { UsageScanState::deleteAll(db); });
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM usage_scan_state"), "0");
}

}  // namespace
}  // namespace tarnwick
