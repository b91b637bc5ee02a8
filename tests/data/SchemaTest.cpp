// The schema a fresh open leaves behind, and how older files are brought up.

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/SqlValues.h"
#include "data/Migrator.h"
#include "data/Schema.h"
#include "data/TarnwickDatabase.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using test::column;
using test::scalar;

// A file brought up to `lastMigration` only, as an older build left it.
void makeOldFile(const std::filesystem::path& file, const std::string& lastMigration) {
  // SQLite creates a missing file but not missing directories, and the fixture's path has two of
  // those.
  std::filesystem::create_directories(file.parent_path());
  // Opening through the configuration alone runs no migration, which is what lets a test hold a
  // file at an old version and look inside it. TarnwickDatabase::open would bring it up at once.
  SQLite::Database db(TarnwickDatabase::makeConfiguration().open(file));
  // Migrations run in order up to and including the named one. The connection closes when the
  // function returns, before the test opens the file itself.
  Schema::makeMigrator().migrate(db, lastMigration);
}

class SchemaTest : public test::TempEnvTest {
 protected:
  // Neither "not" nor "yet" is made here, so a test that starts with TarnwickDatabase::open also
  // relies on it to create the parent directories.
  std::filesystem::path file() const { return root() / "not" / "yet" / "tarnwick.sqlite"; }
};

TEST_F(SchemaTest, FreshFileGetsTheWholeSchema) {
  auto database = TarnwickDatabase::open(file());
  database->read([](SQLite::Database& db) {
    EXPECT_EQ(scalar(db, "PRAGMA journal_mode"), "wal");
    // Migrations are recorded by name and compared in the order given here, so renaming,
    // reordering or adding one has to be matched in this list.
    EXPECT_THAT(Migrator::appliedMigrations(db),
                ElementsAre("v1", "v2-reserve-claude-desktop-hue", "v3-token-usage", "v4-git-actor",
                            "v5-agent-hidden", "v6-git-actor-backfill-sweep", "v7-task-deleted-at",
                            "v8-project-deleted-at", "v9-token-usage-phase"));
    // In LIKE the underscore stands for exactly one character, so 'search_%' needs at least seven:
    // it drops the full-text index's helper tables such as search_data but keeps the six-letter
    // table search itself.
    EXPECT_THAT(column(db,
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
                       " AND name NOT LIKE 'search_%' AND name <> 'tarnwick_migrations' ORDER BY name"),
                ElementsAre("activity", "agent_sessions", "agents", "attachments", "key_aliases", "milestones",
                            "notes", "plans", "projects", "search", "settings", "task_commits", "task_criteria",
                            "task_files", "tasks", "token_usage", "usage_scan_state"));
    // The migrations' own indexes; every open adds the store's further ones
    // beside them (see SupportIndexesTest).
    std::vector<std::string> indexes;
    // Indexes that SQLite makes by itself for PRIMARY KEY and UNIQUE have a NULL sql column, so
    // this condition leaves those created by a CREATE INDEX statement.
    for (const auto& name :
         column(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name")) {
      const auto& support = Schema::supportIndexNames();
      if (std::find(support.begin(), support.end(), name) == support.end()) indexes.push_back(name);
    }
    EXPECT_THAT(indexes, ElementsAre("activity_project_time", "tasks_project_status", "token_usage_task"));
    // Rowid order is the order of insertion here. The git agent comes last because a later
    // migration adds it: a file stopped at v3 does not have it yet.
    EXPECT_THAT(column(db, "SELECT id FROM agents ORDER BY rowid"),
                ElementsAre("claude_code", "cursor", "codex", "claude_desktop", "human", "git"));
    EXPECT_EQ(scalar(db, "SELECT value FROM settings WHERE key = 'schema_version'"), "9");
    // The column is declared TEXT, so SQLite stores even a number written to it as text; readers
    // get the string '9', not an integer.
    EXPECT_EQ(scalar(db, "SELECT typeof(value) FROM settings WHERE key = 'schema_version'"), "text");
  });
}

TEST_F(SchemaTest, StatementsLandVerbatimInTheSchemaTable) {
  auto database = TarnwickDatabase::open(file());
  database->read([](SQLite::Database& db) {
    // SQLite keeps the inner spacing and line breaks of a CREATE TABLE statement, so merely
    // reformatting one in a migration fails this test although the columns stay the same.
    EXPECT_EQ(scalar(db, "SELECT sql FROM sqlite_master WHERE name = 'settings'"),
              "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    EXPECT_EQ(scalar(db, "SELECT sql FROM sqlite_master WHERE name = 'key_aliases'"),
              "CREATE TABLE key_aliases (\n"
              "  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,\n"
              "  old_prefix TEXT NOT NULL UNIQUE\n"
              ")");
    // Columns added later are appended to the stored text by ALTER TABLE.
    EXPECT_EQ(scalar(db, "SELECT sql FROM sqlite_master WHERE name = 'usage_scan_state'"),
              "CREATE TABLE usage_scan_state (\n"
              "  file TEXT PRIMARY KEY,\n"
              "  byte_offset INTEGER NOT NULL,\n"
              "  mtime TEXT NOT NULL\n"
              ")");
  });
}

TEST_F(SchemaTest, SeededAgentsCarryTheirFixedValues) {
  auto database = TarnwickDatabase::open(file());
  auto rows = database->read([](SQLite::Database& db) {
    // In SQL, joining anything with NULL gives NULL, so without coalesce the human and git rows,
    // which have no client pattern, would come back as NULL as a whole.
    return column(db,
                  "SELECT id || '|' || display_name || '|' || initials || '|' || hue || '|' ||"
                  " coalesce(client_name_pattern, '<null>') || '|' || hidden FROM agents ORDER BY rowid");
  });
  EXPECT_THAT(rows, ElementsAre("claude_code|Claude Code|CC|#6E52CC|claude-code|0", "cursor|Cursor|CU|#2F6FC0|cursor|0",
                                "codex|Codex|CX|#0E7A6B|codex|0", "claude_desktop|Claude Desktop|CD|#B5476B|claude|0",
                                "human|You|Y|#4A505C|<null>|0", "git|Git|GIT|#6A717C|<null>|0"));
}

TEST_F(SchemaTest, SecondOpenRunsNoMigration) {
  // The returned handle is dropped at the end of this statement, so the second connection meets a
  // finished file. migrate returns the names it ran, and an empty list means that all were already
  // recorded.
  TarnwickDatabase::open(file());
  SQLite::Database db(TarnwickDatabase::makeConfiguration().open(file()));
  EXPECT_THAT(Schema::makeMigrator().migrate(db), IsEmpty());
}

TEST_F(SchemaTest, FileAtVersionThreeGetsTheLaterMigrationsOnly) {
  makeOldFile(file(), "v3-token-usage");
  {
    // The inner block closes this connection before the file is opened again below, so the upgrade
    // starts from committed rows.
    SQLite::Database db(TarnwickDatabase::makeConfiguration().open(file()));
    EXPECT_EQ(scalar(db, "SELECT value FROM settings WHERE key = 'schema_version'"), "3");
    // This is the hue that v2 reserves for claude_desktop. With v2 already recorded it does not
    // run again, so the agent keeps the colour.
    db.exec("INSERT INTO agents (id, display_name, initials, hue, created_at) VALUES"
            " ('my_agent', 'Mine', 'MA', '#B5476B', '2025-01-01T00:00:00.000Z')");
    db.exec("INSERT INTO projects (id, name, key_prefix, created_at, created_by, updated_at, updated_by)"
            " VALUES ('p', 'P', 'P', 't', 'human', 't', 'human')");
    db.exec("INSERT INTO tasks (id, project_id, number, title, sort_order, created_at, created_by, updated_at,"
            " updated_by) VALUES ('t1', 'p', 1, 'T', 1, 't', 'human', 't', 'human')");
    // One row for each case of the actor rewrite: a linked commit becomes git whether human or
    // cursor did it, a completion whose summary names a commit becomes git, and a plain completion
    // stays human. Hence git, git, human, git below.
    db.exec("INSERT INTO activity (project_id, entity, entity_id, action, actor, summary, created_at) VALUES"
            " ('p', 'task', 't1', 'commit_linked', 'human', 'linked abc', 't'),"
            " ('p', 'task', 't1', 'completed', 'human', 'closed P-1 from commit abc', 't'),"
            " ('p', 'task', 't1', 'completed', 'human', 'completed P-1', 't'),"
            " ('p', 'task', 't1', 'commit_linked', 'cursor', 'linked def', 't')");
    // Without a column list the eleven values must match the table exactly, which holds at v3,
    // before the phase column exists. After the upgrade m1, tied to a task, reads in_progress, and
    // m2, with no task, reads unattributed.
    db.exec("INSERT INTO token_usage VALUES ('m1', 'p', 't1', 'a', 's', 'x', 1, 2, 3, 4, 't'),"
            " ('m2', 'p', NULL, 'a', 's', 'x', 1, 2, 3, 4, 't')");
    // A saved scan position, expected to be gone after the upgrade.
    db.exec("INSERT INTO usage_scan_state VALUES ('f', 10, 't')");
  }

  auto database = TarnwickDatabase::open(file());
  database->read([](SQLite::Database& db) {
    EXPECT_EQ(scalar(db, "SELECT value FROM settings WHERE key = 'schema_version'"), "9");
    // Three migrations recorded by the old file plus the six run now.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM tarnwick_migrations"), "9");
    EXPECT_EQ(scalar(db, "SELECT hue FROM agents WHERE id = 'my_agent'"), "#B5476B")
        << "the hue reservation ran before the agent existed";
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM agents WHERE id = 'git'"), "1");
    EXPECT_THAT(column(db, "SELECT actor FROM activity ORDER BY id"), ElementsAre("git", "git", "human", "git"));
    EXPECT_THAT(column(db, "SELECT phase FROM token_usage ORDER BY message_key"),
                ElementsAre("in_progress", "unattributed"));
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM usage_scan_state"), "0");
    // This agent was seeded before the hidden column existed, so the 0 comes from the migration
    // that added the column, not from the seed.
    EXPECT_EQ(scalar(db, "SELECT hidden FROM agents WHERE id = 'cursor'"), "0");
  });
}

TEST_F(SchemaTest, HueReservationMovesOnlyCustomAgents) {
  // Stopping at v1 leaves the hue reservation still to run, so here, unlike in the test above, it
  // meets the custom agent.
  makeOldFile(file(), "v1");
  {
    SQLite::Database db(TarnwickDatabase::makeConfiguration().open(file()));
    db.exec("INSERT INTO agents (id, display_name, initials, hue, created_at) VALUES"
            " ('my_agent', 'Mine', 'MA', '#B5476B', 't')");
  }
  auto database = TarnwickDatabase::open(file());
  // Filtering on both the reserved hue and its replacement also shows that no other agent ended up
  // with either: claude_desktop has the first, my_agent was moved to the second.
  auto hues = database->read(
      [](SQLite::Database& db) { return column(db, "SELECT id || ' ' || hue FROM agents WHERE hue IN ('#B5476B', '#8A6A12') ORDER BY id"); });
  EXPECT_THAT(hues, ElementsAre("claude_desktop #B5476B", "my_agent #8A6A12"));
}

TEST_F(SchemaTest, ExistingGitAgentIsKept) {
  makeOldFile(file(), "v3-token-usage");
  {
    SQLite::Database db(TarnwickDatabase::makeConfiguration().open(file()));
    // Each value differs from the seeded git agent's, so an overwrite of any of the four columns
    // compared below would show.
    db.exec("INSERT INTO agents (id, display_name, initials, hue, created_at) VALUES"
            " ('git', 'My Git', 'MG', '#000000', '2020-01-01T00:00:00.000Z')");
  }
  auto database = TarnwickDatabase::open(file());
  EXPECT_EQ(database->read([](SQLite::Database& db) {
    return scalar(db, "SELECT display_name || initials || hue || created_at FROM agents WHERE id = 'git'");
  }),
            "My GitMG#0000002020-01-01T00:00:00.000Z");
}

// Starts from a project with rows hanging from it directly or through its task, so that one DELETE
// shows what each foreign key does.
class DeleteRulesTest : public SchemaTest {
 protected:
  void SetUp() override {
    database = TarnwickDatabase::open(file());
    // Foreign keys are enforced on this connection, so parents go in before the rows that refer to
    // them. Author values such as 'h' match no agent and are still accepted, so those columns are
    // not references to agents.
    database->write([](SQLite::Database& db) {
      db.exec("INSERT INTO projects (id, name, key_prefix, created_at, created_by, updated_at, updated_by)"
              " VALUES ('p', 'P', 'P', 't', 'human', 't', 'human')");
      db.exec("INSERT INTO key_aliases VALUES ('p', 'OLD')");
      db.exec("INSERT INTO plans (id, project_id, title, created_at, created_by, updated_at, updated_by)"
              " VALUES ('pl', 'p', 'Plan', 't', 'h', 't', 'h')");
      db.exec("INSERT INTO milestones (id, project_id, name, created_at) VALUES ('m', 'p', 'M', 't')");
      db.exec("INSERT INTO tasks (id, project_id, number, title, sort_order, plan_id, milestone_id, created_at,"
              " created_by, updated_at, updated_by) VALUES ('t1', 'p', 1, 'T', 1, 'pl', 'm', 't', 'h', 't', 'h')");
      db.exec("INSERT INTO task_criteria (id, task_id, text, position) VALUES ('c', 't1', 'x', 0)");
      db.exec("INSERT INTO task_files VALUES ('t1', 'a.c', 'h', 't')");
      db.exec("INSERT INTO task_commits (task_id, hash, source) VALUES ('t1', 'abc', 'git')");
      db.exec("INSERT INTO attachments VALUES ('at', 't1', 'shot.png', 't')");
      // n1 hangs from the task as well as the project, n2 from the project alone, so the note
      // count reaches zero only if the project's own rule covers notes.
      db.exec("INSERT INTO notes (id, project_id, task_id, body, created_at, created_by) VALUES"
              " ('n1', 'p', 't1', 'b', 't', 'h'), ('n2', 'p', NULL, 'b', 't', 'h')");
      // The agent must be a real one, and this row is what blocks deleting cursor in the last
      // test.
      db.exec("INSERT INTO agent_sessions (id, agent_id, project_id, started_at, last_seen_at, current_task_id)"
              " VALUES ('s', 'cursor', 'p', 't', 't', 't1')");
      // The columns are named here because the table now has phase too, which is left to its
      // default.
      db.exec("INSERT INTO token_usage (message_key, project_id, task_id, agent_id, session_id, model, input,"
              " output, cache_write, cache_read, at) VALUES ('m1', 'p', 't1', 'a', 's', 'x', 1, 1, 1, 1, 't')");
      db.exec("INSERT INTO activity (project_id, entity, entity_id, action, actor, summary, created_at) VALUES"
              " ('p', 'project', 'p', 'created', 'human', 'created P', 't')");
    });
  }
  std::shared_ptr<TarnwickDatabase> database;
};

TEST_F(DeleteRulesTest, DeletingAProjectCascadesButKeepsActivity) {
  database->write([](SQLite::Database& db) { db.exec("DELETE FROM projects WHERE id = 'p'"); });
  database->read([](SQLite::Database& db) {
    for (const char* table : {"key_aliases", "plans", "milestones", "tasks", "task_criteria", "task_files",
                              "task_commits", "attachments", "notes", "token_usage"}) {
      // A table name cannot be bound as a statement parameter, so it is joined into the text; the
      // names come from the fixed list above.
      EXPECT_EQ(scalar(db, std::string("SELECT count(*) FROM ") + table), "0") << table;
    }
    // The session outlives its project and task with both references set to NULL. Were the row
    // deleted instead, the joined text could not be "<null><null>".
    EXPECT_EQ(scalar(db, "SELECT coalesce(project_id, '<null>') || coalesce(current_task_id, '<null>')"
                         " FROM agent_sessions"),
              "<null><null>");
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM activity"), "1");
  });
}

TEST_F(DeleteRulesTest, DeletingAnAgentWithSessionsFails) {
  // A session refers to its agent without a cascade, so SQLite rejects the DELETE and write lets
  // the exception through to the caller.
  EXPECT_THROW(database->write([](SQLite::Database& db) { db.exec("DELETE FROM agents WHERE id = 'cursor'"); }),
               SQLite::Exception);
  // All six seeded agents are still there, so the refused statement removed nothing.
  EXPECT_EQ(database->read([](SQLite::Database& db) { return scalar(db, "SELECT count(*) FROM agents"); }), "6");
}

}  // namespace
}  // namespace tarnwick
