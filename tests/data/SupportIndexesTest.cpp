// The indexes every open adds beside the numbered schema, the full-text
// table's merges, and the reads they serve: a file keeps its version, a
// build that knows nothing of them still reads and writes it, and the reads
// of one task or one board page touch only what they return.

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/SqlValues.h"
#include "RecordFixtures.h"
#include "data/Identifiers.h"
#include "data/Migrator.h"
#include "data/Note.h"
#include "data/Queries.h"
#include "data/QueriesBoard.h"
#include "data/QueriesLookup.h"
#include "data/Schema.h"
#include "data/SearchIndex.h"
#include "data/TaskCard.h"
#include "data/TaskCriterion.h"
#include "data/TarnwickDatabase.h"

namespace tarnwick {
namespace {

using ::testing::IsEmpty;

using test::column;
using test::scalar;

std::set<std::string> indexNames(SQLite::Database& db) {
  auto names = column(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
  return {names.begin(), names.end()};
}

std::set<std::string> expectedIndexes() {
  std::set<std::string> names{"activity_project_time", "tasks_project_status", "token_usage_task"};
  for (const auto& name : Schema::supportIndexNames()) names.insert(name);
  return names;
}

class SupportIndexesTest : public test::TempEnvTest {
 protected:
  std::filesystem::path file() const { return root() / "tarnwick.sqlite"; }
  SQLite::Database plainConnection() const { return TarnwickDatabase::makeConfiguration().open(file()); }
};

TEST_F(SupportIndexesTest, OpenAddsThemBesideTheNineMigrationsAndKeepsVersionNine) {
  auto database = TarnwickDatabase::open(file());
  database->read([](SQLite::Database& db) {
    EXPECT_EQ(indexNames(db), expectedIndexes());
    EXPECT_EQ(Migrator::appliedMigrations(db).size(), 9u);
    EXPECT_EQ(scalar(db, "SELECT value FROM settings WHERE key = 'schema_version'"), "9");
    EXPECT_EQ(scalar(db, "SELECT v FROM search_config WHERE k = 'automerge'"), "0");
    EXPECT_EQ(scalar(db, "SELECT v FROM search_config WHERE k = 'usermerge'"),
              std::to_string(SearchIndex::mergeLevelSegments));
  });
}

TEST_F(SupportIndexesTest, FileOfABuildWithoutThemGetsThemOnOpenAndStaysUsableByIt) {
  // As a build without them leaves a file: the nine migrations only.
  {
    SQLite::Database db = plainConnection();
    Schema::makeMigrator().migrate(db);
    EXPECT_EQ(indexNames(db), (std::set<std::string>{"activity_project_time", "tasks_project_status",
                                                     "token_usage_task"}));
  }
  {
    auto database = TarnwickDatabase::open(file());
    database->read([](SQLite::Database& db) { EXPECT_EQ(indexNames(db), expectedIndexes()); });
  }
  // That build again, on the file as this one left it: its migrator finds
  // nothing to do, and its writes keep the new indexes right (SQLite keeps
  // every index in the file whoever writes).
  SQLite::Database db = plainConnection();
  EXPECT_THAT(Schema::makeMigrator().migrate(db), IsEmpty());
  db.exec("INSERT INTO projects (id, name, key_prefix, created_at, created_by, updated_at, updated_by)"
          " VALUES ('p', 'P', 'P', 't', 'human', 't', 'human')");
  db.exec("INSERT INTO tasks (id, project_id, number, title, sort_order, created_at, created_by, updated_at,"
          " updated_by) VALUES ('t1', 'p', 1, 'T', 1, 't', 'human', 't', 'human')");
  db.exec("INSERT INTO task_criteria (id, task_id, text, position) VALUES ('c1', 't1', 'works', 0)");
  db.exec("INSERT INTO search (kind, ref_id, project_id, title, body) VALUES ('task', 't1', 'p', 'T', '')");
  db.exec("DELETE FROM tasks WHERE id = 't1'");
  EXPECT_EQ(scalar(db, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM task_criteria"), "0");
  EXPECT_EQ(scalar(db, "SELECT value FROM settings WHERE key = 'schema_version'"), "9");
}

// The full-text table of a file made without prefix indexes is made again
// with them on open: every row keeps its rowid and texts, the version stays,
// and a build that knows nothing of them keeps writing rows that both find.
TEST_F(SupportIndexesTest, SearchTableGainsItsPrefixIndexesKeepingEveryRow) {
  const auto searchSql = [](SQLite::Database& db) {
    return scalar(db, "SELECT sql FROM sqlite_master WHERE name = 'search'");
  };
  const auto rows = [](SQLite::Database& db) {
    return column(db, "SELECT rowid || ' ' || kind || ' ' || ref_id || ' ' || title || ' ' || body FROM search"
                      " ORDER BY rowid");
  };
  std::vector<std::string> before;
  {
    SQLite::Database db = plainConnection();
    Schema::makeMigrator().migrate(db);
    EXPECT_THAT(searchSql(db), ::testing::Not(::testing::HasSubstr("prefix")));
    for (int i = 0; i < 30; ++i) {
      SearchIndex::insertNew(db, i % 2 ? SearchIndex::Kind::bug : SearchIndex::Kind::task, "r" + std::to_string(i),
                             "p", "Parser step " + std::to_string(i), "tokenizer output " + std::to_string(i * 7));
    }
    // Gaps, as deleted tasks leave them.
    db.exec("DELETE FROM search WHERE rowid IN (3, 4, 17)");
    before = rows(db);
  }
  const auto hits = [](SQLite::Database& db, const std::string& query) {
    std::vector<std::string> refs;
    for (const auto& hit : Queries::search(db, query, std::nullopt, -1)) refs.push_back(hit.refId);
    return refs;
  };
  std::vector<std::string> found;
  {
    auto database = TarnwickDatabase::open(file());
    database->read([&](SQLite::Database& db) {
      EXPECT_THAT(searchSql(db), ::testing::HasSubstr(std::string("prefix='") + SearchIndex::indexedPrefixes + "'"));
      EXPECT_EQ(rows(db), before);
      EXPECT_EQ(scalar(db, "SELECT value FROM settings WHERE key = 'schema_version'"), "9");
      EXPECT_EQ(scalar(db, "SELECT v FROM search_config WHERE k = 'usermerge'"),
                std::to_string(SearchIndex::mergeLevelSegments));
      EXPECT_EQ(hits(db, "pars 29"), std::vector<std::string>{"r29"});
      found = hits(db, "t");
      EXPECT_EQ(found.size(), 27u);
      EXPECT_THAT(column(db, "SELECT name FROM sqlite_master WHERE name LIKE 'search%' ORDER BY name"),
                  ::testing::ElementsAre("search", "search_config", "search_content", "search_data",
                                         "search_docsize", "search_idx"));
    });
  }
  // The build without them: nothing to migrate, and its rows are found.
  SQLite::Database db = plainConnection();
  EXPECT_THAT(Schema::makeMigrator().migrate(db), IsEmpty());
  SearchIndex::insertNew(db, SearchIndex::Kind::note, "n1", "p", "", "tokenized later");
  db.exec("DELETE FROM search WHERE ref_id = 'r5'");
  db.exec("INSERT INTO search(search) VALUES ('integrity-check')");
  EXPECT_EQ(hits(db, "tokenized").size(), 1u);
  EXPECT_EQ(hits(db, "to").size(), 27u);
  // A second open finds it done and rebuilds nothing.
  const std::string sql = searchSql(db);
  auto again = TarnwickDatabase::open(file());
  again->read([&](SQLite::Database& reader) { EXPECT_EQ(searchSql(reader), sql); });
}

// A new file's empty full-text table is made in its final form at once:
// nothing copied and no rename (which SQLite would have written into the
// stored statement as a quoted name).
TEST_F(SupportIndexesTest, NewFileMakesItsSearchTableWithPrefixIndexesAtOnce) {
  auto database = TarnwickDatabase::open(file());
  database->read([](SQLite::Database& db) {
    const std::string sql = scalar(db, "SELECT sql FROM sqlite_master WHERE name = 'search'");
    EXPECT_THAT(sql, ::testing::StartsWith("CREATE VIRTUAL TABLE search USING fts5("));
    EXPECT_THAT(sql, ::testing::HasSubstr(std::string("prefix='") + SearchIndex::indexedPrefixes + "'"));
    EXPECT_EQ(scalar(db, "SELECT v FROM search_config WHERE k = 'automerge'"), "0");
  });
  database->write([](SQLite::Database& db) {
    SearchIndex::insertNew(db, SearchIndex::Kind::task, "t1", "p1", "Parser step", "tokenizer");
  });
  database->read([](SQLite::Database& db) {
    EXPECT_EQ(Queries::search(db, "pa", std::nullopt, 10).size(), 1u);
  });
}

// The rows a rebuild copies in one write must not be rewritten by the merges
// of the next agents' single writes. Left where one big write puts them (the
// lowest levels), the first few dozen writes' merges rewrote all of them, and
// a level that filled faster than merges ran was merged by SQLite inside a
// caller's commit: seconds at 100,000 rows. The segment ids are the upper
// bits of the index's page ids.
TEST_F(SupportIndexesTest, RowsOfTheRebuildStayPutWhileSingleWritesMerge) {
  {
    SQLite::Database db = plainConnection();
    Schema::makeMigrator().migrate(db);
    db.exec("BEGIN");
    for (int i = 0; i < 20000; ++i) {
      SearchIndex::insertNew(db, SearchIndex::Kind::task, "r" + std::to_string(i), "p",
                             "Parser step " + std::to_string(i), "tokenizer output " + std::to_string(i * 7));
    }
    db.exec("COMMIT");
  }
  const auto segments = [](SQLite::Database& db) {
    const auto ids = column(db, "SELECT DISTINCT id >> 37 FROM search_data WHERE id >> 37 > 0 ORDER BY 1");
    return std::set<std::string>(ids.begin(), ids.end());
  };
  // The pool's own thread stays out: a plain connection merges as it would,
  // every step to the end after every write.
  { TarnwickDatabase::open(file()); }
  SQLite::Database db = plainConnection();
  const std::set<std::string> bulk = segments(db);
  ASSERT_EQ(bulk.size(), 1u);
  for (int i = 0; i < 100; ++i) {
    db.exec("BEGIN IMMEDIATE");
    SearchIndex::insertNew(db, SearchIndex::Kind::task, "n" + std::to_string(i), "p", "Added " + std::to_string(i),
                           "more");
    db.exec("COMMIT");
    for (int step = 0; step < 1000; ++step) {
      db.exec("BEGIN IMMEDIATE");
      const bool more = SearchIndex::mergeWanted(db) && SearchIndex::mergeStep(db, 32);
      db.exec("COMMIT");
      if (!more) break;
    }
    ASSERT_TRUE(segments(db).count(*bulk.begin())) << "rewritten after write " << i;
  }
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM search WHERE search MATCH 'parser'"), "20000");
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM search WHERE search MATCH 'ad*'"), "100");
  db.exec("INSERT INTO search(search) VALUES('integrity-check')");
}

TEST_F(SupportIndexesTest, DroppedIndexComesBackAndACompleteFileIsNotWritten) {
  { auto first = TarnwickDatabase::open(file()); }
  {
    SQLite::Database db = plainConnection();
    db.exec("DROP INDEX task_criteria_by_task");
  }
  auto database = TarnwickDatabase::open(file());
  database->read([](SQLite::Database& db) { EXPECT_EQ(indexNames(db), expectedIndexes()); });

  // Another open of the complete file commits nothing (PRAGMA data_version
  // moves on this connection whenever another one commits).
  SQLite::Database observer = plainConnection();
  const std::string before = scalar(observer, "PRAGMA data_version");
  auto again = TarnwickDatabase::open(file());
  EXPECT_EQ(scalar(observer, "PRAGMA data_version"), before);
}

TEST_F(SupportIndexesTest, FileOfANewerBuildIsLeftAlone) {
  {
    SQLite::Database db = plainConnection();
    Schema::makeMigrator().migrate(db);
    db.exec("UPDATE settings SET value = '12' WHERE key = 'schema_version'");
  }
  EXPECT_THROW(TarnwickDatabase::open(file()), TarnwickDatabaseError);
  SQLite::Database db = plainConnection();
  EXPECT_EQ(indexNames(db).count("task_criteria_by_task"), 0u);
}

// Counts, per statement run on a connection, whether SQLite sorted rows or
// stepped through a whole table or index.
class StatementWatch {
 public:
  explicit StatementWatch(SQLite::Database& db) : db_(db) {
    sqlite3_trace_v2(db_.getHandle(), SQLITE_TRACE_PROFILE, &StatementWatch::profile, this);
  }
  ~StatementWatch() { sqlite3_trace_v2(db_.getHandle(), 0, nullptr, nullptr); }
  StatementWatch(const StatementWatch&) = delete;
  StatementWatch& operator=(const StatementWatch&) = delete;

  // Statements that sorted or scanned, with the SQL; empty when none did.
  std::vector<std::string> costly;
  int statements = 0;

 private:
  static int profile(unsigned, void* self, void* statement, void*) {
    auto* watch = static_cast<StatementWatch*>(self);
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    ++watch->statements;
    const int sorts = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_SORT, 0);
    const int scans = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
    if (sorts > 0 || scans > 0) {
      watch->costly.push_back(std::string(sqlite3_sql(stmt)) + " (sorts " + std::to_string(sorts) + ", scan steps " +
                              std::to_string(scans) + ")");
    }
    return 0;
  }
  SQLite::Database& db_;
};

TEST_F(SupportIndexesTest, ReadsOfATaskAndOfABoardPageNeitherSortNorScan) {
  auto database = TarnwickDatabase::open(file());
  constexpr int taskCount = 400;
  database->write([](SQLite::Database& db) {
    test::makeProject("p1", "TW", "Tarnwick").insert(db);
    const char* statuses[] = {"backlog", "todo", "in_progress", "done"};
    for (int i = 0; i < taskCount; ++i) {
      Task task = test::makeTask("t" + std::to_string(i), "p1", i + 1, "Task " + std::to_string(i));
      task.status = *fromText<TaskStatus>(statuses[i % 4]);
      task.priority = (i / 4) % 4;
      task.sortOrder = taskCount - i;
      task.insert(db);
      for (int c = 0; c < 2; ++c) {
        TaskCriterion criterion;
        criterion.id = Identifiers::make();
        criterion.taskId = task.id;
        criterion.text = "criterion";
        criterion.position = c;
        criterion.insert(db);
      }
      Note note;
      note.id = Identifiers::make();
      note.projectId = "p1";
      note.taskId = task.id;
      note.body = "note";
      note.createdAt = "2026-01-01T00:00:00.000Z";
      note.createdBy = "human";
      note.insert(db);
    }
  });

  SQLite::Database db = plainConnection();
  StatementWatch watch(db);
  const auto page = Queries::listTasks(db, "p1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                       std::nullopt, std::nullopt, false, 50);
  ASSERT_EQ(page.size(), 50u);
  EXPECT_EQ(page.front().status, TaskStatus::backlog);
  for (size_t i = 1; i < page.size(); ++i) {
    EXPECT_TRUE(std::make_pair(page[i - 1].priority, page[i - 1].sortOrder) <
                std::make_pair(page[i].priority, page[i].sortOrder));
  }
  const auto todo = Queries::listTasks(db, "p1", std::vector<TaskStatus>{TaskStatus::todo}, std::nullopt,
                                       std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, 20);
  EXPECT_EQ(todo.size(), 20u);
  EXPECT_EQ(Queries::criteria(db, "t7").size(), 2u);
  EXPECT_EQ(Queries::notes(db, "t7", 10).size(), 1u);
  EXPECT_EQ(Queries::recentNotes(db, "p1", 10).size(), 10u);
  EXPECT_EQ(Queries::maxSortOrder(db, "p1", TaskStatus::todo), taskCount - 1);
  EXPECT_GT(watch.statements, 0);
  EXPECT_THAT(watch.costly, IsEmpty());
}

// Collects the text of every statement a connection runs, once each.
class StatementTexts {
 public:
  explicit StatementTexts(SQLite::Database& db) : db_(db) {
    sqlite3_trace_v2(db_.getHandle(), SQLITE_TRACE_PROFILE, &StatementTexts::profile, this);
  }
  ~StatementTexts() { sqlite3_trace_v2(db_.getHandle(), 0, nullptr, nullptr); }
  StatementTexts(const StatementTexts&) = delete;
  StatementTexts& operator=(const StatementTexts&) = delete;

  std::set<std::string> texts;

 private:
  static int profile(unsigned, void* self, void* statement, void*) {
    static_cast<StatementTexts*>(self)->texts.insert(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
  }
  SQLite::Database& db_;
};

// The steps of a statement's query plan, one line each.
std::vector<std::string> planOf(SQLite::Database& db, const std::string& sql) {
  SQLite::Statement explain(db, "EXPLAIN QUERY PLAN " + sql);
  std::vector<std::string> steps;
  while (explain.executeStep()) steps.push_back(explain.getColumn(3).getString());
  return steps;
}

// Every named read an agent's call or a board refresh makes, on a project
// whose done history far outnumbers its open work: none may read the whole
// tasks table, and none that stops at a limit may sort first (a sort before
// a limit reads every row it could return). The one full read allowed is of
// the open-tasks index, which holds no history.
TEST_F(SupportIndexesTest, ReadsOfAgentCallsAndTheBoardNeverScanTheTasksHistory) {
  auto database = TarnwickDatabase::open(file());
  database->write([](SQLite::Database& db) {
    test::makeProject("p1", "TW", "Tarnwick").insert(db);
    test::makeProject("p2", "OT", "Other").insert(db);
    db.exec("INSERT INTO plans (id, project_id, title, status, created_at, created_by, updated_at, updated_by)"
            " VALUES ('plan1', 'p1', 'Plan', 'active', 't', 'human', 't', 'human')");
    const char* open[] = {"backlog", "todo", "in_progress", "in_review"};
    for (int i = 0; i < 600; ++i) {
      Task task = test::makeTask("t" + std::to_string(i), i % 5 == 0 ? "p2" : "p1", i + 1, "Login " + std::to_string(i));
      task.status = i % 10 == 0 ? *fromText<TaskStatus>(open[(i / 10) % 4]) : TaskStatus::done;
      if (task.status == TaskStatus::done) task.completedAt = "2026-01-02T00:00:00.000Z";
      task.kind = i % 7 == 0 ? TaskKind::bug : TaskKind::task;
      task.assignee = i % 3 == 0 ? std::optional<std::string>("codex") : std::nullopt;
      if (i % 50 == 0) task.planId = "plan1";
      task.insert(db);
      SearchIndex::insertNew(db, SearchIndex::Kind::task, task.id, task.projectId, task.title, "body words");
    }
  });

  SQLite::Database db = plainConnection();
  std::set<std::string> texts;
  {
    StatementTexts seen(db);
    db.exec("BEGIN");
    const std::optional<std::string> p1 = std::string("p1");
    // list_projects, get_context, next_task, search and the board's refresh.
    Queries::activeProjects(db);
    Queries::openTaskCount(db, "p1");
    Queries::openBugCount(db, "p1");
    Queries::inProgressCount(db, "p1");
    Queries::openTaskCountsByProject(db);
    Queries::openTaskCards(db, "p1");
    Queries::openTasks(db, "p1");
    Queries::openBugs(db, "p1");
    EXPECT_EQ(Queries::recentDoneTasks(db, "p1", 10).size(), 10u);
    for (const auto& plan : Queries::activePlans(db, "p1")) Queries::planProgress(db, plan.id);
    Queries::planMembers(db, "p1");
    Queries::milestoneMembers(db, "p1");
    Queries::recentNotes(db, "p1", 10);
    Queries::nextCandidate(db, "p1", "codex");
    Queries::maxSortOrder(db, "p1", TaskStatus::todo);
    Queries::inProgressAcrossProjects(db, 20);
    for (TaskStatus status : {TaskStatus::backlog, TaskStatus::inProgress, TaskStatus::done}) {
      Queries::listTasks(db, "p1", std::vector<TaskStatus>{status}, std::nullopt, std::nullopt,
                         status == TaskStatus::inProgress ? std::optional<std::string>("codex") : std::nullopt,
                         std::nullopt, std::nullopt, std::nullopt, false, 50);
    }
    Queries::listTasks(db, "p1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                       std::nullopt, false, 50);
    EXPECT_FALSE(Queries::search(db, "login", p1, 20).empty());
    EXPECT_FALSE(Queries::search(db, "login", std::nullopt, 20).empty());
    Queries::task(db, "t1");
    db.exec("COMMIT");
    texts = seen.texts;
  }

  int readsOfTasks = 0;
  for (const std::string& sql : texts) {
    if (sql.find("FROM tasks") == std::string::npos && sql.find("FROM search") == std::string::npos) continue;
    ++readsOfTasks;
    const std::vector<std::string> plan = planOf(db, sql);
    const auto throughOpenTasks = [](const std::string& step) {
      return step.ends_with("INDEX tasks_open") || step.find("INDEX tasks_open ") != std::string::npos;
    };
    const bool openWorkOnly = std::any_of(plan.begin(), plan.end(), throughOpenTasks);
    const bool limited = sql.find("LIMIT") != std::string::npos;
    for (const std::string& step : plan) {
      const bool readsTasks = step.rfind("SCAN tasks", 0) == 0 || step.rfind("SEARCH tasks", 0) == 0;
      if (readsTasks && throughOpenTasks(step)) continue;
      // Read whole, or found by project alone or status alone, a read walks
      // every task ever written (of the project, or in Done).
      EXPECT_FALSE(step.rfind("SCAN tasks", 0) == 0) << step << "\n" << sql;
      EXPECT_FALSE(readsTasks && (step.ends_with("(project_id=?)") || step.ends_with("(status=?)")))
          << step << "\n" << sql;
      EXPECT_FALSE(limited && !openWorkOnly && step.rfind("USE TEMP B-TREE", 0) == 0) << step << "\n" << sql;
    }
  }
  EXPECT_GE(readsOfTasks, 18);

  // The open counts and an agent's open cards read the open-tasks index
  // alone, never the tasks' own rows.
  int fromOpenTasksAlone = 0;
  for (const std::string& sql : texts) {
    if (sql.find("status NOT IN ('done','cancelled')") == std::string::npos) continue;
    if (sql.rfind("SELECT COUNT(*)", 0) != 0 && sql.rfind("SELECT project_id AS pid", 0) != 0 &&
        sql.rfind(std::string("SELECT ") + TaskCard::columns, 0) != 0) {
      continue;
    }
    ++fromOpenTasksAlone;
    EXPECT_THAT(planOf(db, sql), ::testing::Contains(::testing::HasSubstr("COVERING INDEX tasks_open"))) << sql;
  }
  EXPECT_EQ(fromOpenTasksAlone, 4);
}

TEST_F(SupportIndexesTest, MergeStepsEndOnceTheIndexIsMerged) {
  auto database = TarnwickDatabase::open(file());
  // One segment per commit, as agents adding one task at a time leave them.
  for (int i = 0; i < 40; ++i) {
    database->write([&](SQLite::Database& db) {
      SearchIndex::insertNew(db, SearchIndex::Kind::task, "t" + std::to_string(i), "p1",
                             "Login page number " + std::to_string(i), "body words");
    });
  }
  // The pool's own thread merges after those commits; whatever it left, a
  // step at a time comes to an end, and every row is still found.
  int steps = 0;
  while (database->write([](SQLite::Database& db) { return SearchIndex::mergeStep(db, 32); })) {
    ASSERT_LT(++steps, 1000);
  }
  EXPECT_FALSE(database->write([](SQLite::Database& db) { return SearchIndex::mergeStep(db, 32); }));
  database->read([](SQLite::Database& db) {
    EXPECT_EQ(Queries::search(db, "login", std::nullopt, 100).size(), 40u);
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM search"), "40");
  });
  database->write([](SQLite::Database& db) {
    db.exec("INSERT INTO search(search) VALUES('integrity-check')");
  });
}

// Whether a merge step would find work is read from the index's structure
// without the write lock; reading it wrong would either skip merges (segments
// pile up until SQLite merges inside a commit) or take the lock for nothing.
// At every count of one-row segments, and with a merge half done, the reading
// must agree with what a step then does (each step rolled back, so the next
// count starts from the same state).
TEST_F(SupportIndexesTest, MergeWantedAgreesWithWhatAStepDoes) {
  { TarnwickDatabase::open(file()); }  // the file as the store sets it up
  // A connection of its own: no pool thread merges behind the test's back.
  SQLite::Database db = plainConnection();
  const auto stepWouldMerge = [&](int pages) {
    db.exec("BEGIN IMMEDIATE");
    const bool did = SearchIndex::mergeStep(db, pages);
    db.exec("ROLLBACK");
    return did;
  };
  constexpr int sqliteCrisisMerge = 16;
  for (int segment = 0; segment < sqliteCrisisMerge + 3; ++segment) {
    db.exec("BEGIN IMMEDIATE");
    SearchIndex::insertNew(db, SearchIndex::Kind::task, "t" + std::to_string(segment), "p1",
                           "Login page number " + std::to_string(segment), "body words");
    db.exec("COMMIT");
    SCOPED_TRACE("segments: " + std::to_string(segment + 1));
    const bool wanted = SearchIndex::mergeWanted(db);
    // From SQLite's crisis bound on, its own merge inside the commit has
    // taken the level: only the agreement with the step is checked there.
    if (segment + 1 < sqliteCrisisMerge) {
      EXPECT_EQ(wanted, segment + 1 >= SearchIndex::mergeLevelSegments);
    }
    EXPECT_EQ(wanted, stepWouldMerge(32));
  }

  // Segments of many pages, so that a step of one page leaves the merge
  // under way: it must still read as wanted until the merge is done.
  for (int segment = 0; segment < SearchIndex::mergeLevelSegments; ++segment) {
    db.exec("BEGIN IMMEDIATE");
    for (int row = 0; row < 300; ++row) {
      const std::string id = "s" + std::to_string(segment) + "-" + std::to_string(row);
      SearchIndex::insertNew(db, SearchIndex::Kind::note, id, "p1", "word" + id + " other" + id,
                             "distinct" + id + " terms" + id);
    }
    db.exec("COMMIT");
  }
  int steps = 0;
  bool sawUnderWay = false;
  for (;;) {
    const bool wanted = SearchIndex::mergeWanted(db);
    EXPECT_EQ(wanted, stepWouldMerge(1)) << "after " << steps << " steps";
    if (!wanted) break;
    db.exec("BEGIN IMMEDIATE");
    SearchIndex::mergeStep(db, 1);
    db.exec("COMMIT");
    // A step of one page cannot merge eight segments of this size.
    if (steps == 0) sawUnderWay = SearchIndex::mergeWanted(db);
    ASSERT_LT(++steps, 5000);
  }
  EXPECT_TRUE(sawUnderWay);
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM search WHERE search MATCH 'login'"),
            std::to_string(sqliteCrisisMerge + 3));
  EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM search WHERE search MATCH 'distinct*'"),
            std::to_string(300 * SearchIndex::mergeLevelSegments));
  db.exec("INSERT INTO search(search) VALUES('integrity-check')");
}

// After a commit that changed the full-text table the pool's thread looks for
// merge work. With nothing to merge it only reads: while another connection
// (another agent's helper) holds the write lock, the look must neither wait
// for that lock nor keep this process's writer meanwhile. (A look that took
// the lock first held the writer for as long as the other write lasted.)
TEST_F(SupportIndexesTest, UpkeepWithNothingToMergeNeverWaitsForAnotherConnectionsWrite) {
  auto database = TarnwickDatabase::open(file());
  SQLite::Database other = plainConnection();
  for (int round = 0; round < 3; ++round) {
    database->write([&](SQLite::Database& db) {
      SearchIndex::insertNew(db, SearchIndex::Kind::task, "t" + std::to_string(round), "p1",
                             "Round " + std::to_string(round), "body");
    });
    other.exec("BEGIN IMMEDIATE");
    other.exec("INSERT INTO settings (key, value) VALUES ('held', 'yes') "
               "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    // Takes only the process's writer, never the file's lock.
    auto writerFree = std::async(std::launch::async, [&] {
      database->pool()->withWriter([](SQLite::Database&) {});
    });
    // Far below the 5 s a look that waited for the lock would hold it.
    EXPECT_EQ(writerFree.wait_for(std::chrono::milliseconds(2500)), std::future_status::ready) << "round " << round;
    writerFree.wait();
    other.exec("ROLLBACK");
  }
  database->read([](SQLite::Database& db) { EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM search"), "3"); });
}

}  // namespace
}  // namespace tarnwick
