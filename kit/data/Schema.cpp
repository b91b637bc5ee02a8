#include "data/Schema.h"

#include <set>
#include <string>
#include <vector>

#include "data/LiveTask.h"
#include "data/SearchIndex.h"
#include "data/SettingKeys.h"
#include "data/Timestamp.h"

namespace tarnwick::Schema {

namespace {

// The statements below are the schema's stored text (sqlite_master keeps them
// verbatim): change none of them, add a migration instead.

constexpr const char* tableStatements[] = {
    "CREATE TABLE projects (\n"
    "  id TEXT PRIMARY KEY,\n"
    "  name TEXT NOT NULL,\n"
    "  key_prefix TEXT NOT NULL UNIQUE,\n"
    "  next_number INTEGER NOT NULL DEFAULT 1,\n"
    "  repo_path TEXT UNIQUE,\n"
    "  status TEXT NOT NULL DEFAULT 'active',\n"
    "  created_at TEXT NOT NULL, created_by TEXT NOT NULL,\n"
    "  updated_at TEXT NOT NULL, updated_by TEXT NOT NULL\n"
    ");",
    "CREATE TABLE key_aliases (\n"
    "  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,\n"
    "  old_prefix TEXT NOT NULL UNIQUE\n"
    ");",
    "CREATE TABLE plans (\n"
    "  id TEXT PRIMARY KEY,\n"
    "  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,\n"
    "  title TEXT NOT NULL,\n"
    "  body TEXT NOT NULL DEFAULT '',\n"
    "  status TEXT NOT NULL DEFAULT 'active',\n"
    "  created_at TEXT NOT NULL, created_by TEXT NOT NULL,\n"
    "  updated_at TEXT NOT NULL, updated_by TEXT NOT NULL\n"
    ");",
    "CREATE TABLE milestones (\n"
    "  id TEXT PRIMARY KEY,\n"
    "  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,\n"
    "  name TEXT NOT NULL,\n"
    "  target_date TEXT,\n"
    "  created_at TEXT NOT NULL\n"
    ");",
    "CREATE TABLE tasks (\n"
    "  id TEXT PRIMARY KEY,\n"
    "  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,\n"
    "  number INTEGER NOT NULL,\n"
    "  kind TEXT NOT NULL DEFAULT 'task',\n"
    "  type TEXT NOT NULL DEFAULT 'feature',\n"
    "  title TEXT NOT NULL,\n"
    "  description TEXT NOT NULL DEFAULT '',\n"
    "  status TEXT NOT NULL DEFAULT 'todo',\n"
    "  blocked INTEGER NOT NULL DEFAULT 0,\n"
    "  priority INTEGER NOT NULL DEFAULT 2,\n"
    "  sort_order REAL NOT NULL,\n"
    "  plan_id TEXT REFERENCES plans(id) ON DELETE SET NULL,\n"
    "  milestone_id TEXT REFERENCES milestones(id) ON DELETE SET NULL,\n"
    "  assignee TEXT,\n"
    "  branch TEXT,\n"
    "  severity TEXT,\n"
    "  repro_steps TEXT, expected TEXT, actual TEXT, environment TEXT,\n"
    "  tags TEXT NOT NULL DEFAULT '[]',\n"
    "  started_at TEXT, completed_at TEXT,\n"
    "  archived INTEGER NOT NULL DEFAULT 0,\n"
    "  created_at TEXT NOT NULL, created_by TEXT NOT NULL,\n"
    "  updated_at TEXT NOT NULL, updated_by TEXT NOT NULL,\n"
    "  UNIQUE(project_id, number)\n"
    ");",
    "CREATE TABLE task_criteria (\n"
    "  id TEXT PRIMARY KEY,\n"
    "  task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,\n"
    "  text TEXT NOT NULL,\n"
    "  done INTEGER NOT NULL DEFAULT 0,\n"
    "  done_by TEXT, done_at TEXT,\n"
    "  position INTEGER NOT NULL\n"
    ");",
    "CREATE TABLE task_files (\n"
    "  task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,\n"
    "  path TEXT NOT NULL,\n"
    "  added_by TEXT NOT NULL, added_at TEXT NOT NULL,\n"
    "  PRIMARY KEY (task_id, path)\n"
    ");",
    "CREATE TABLE task_commits (\n"
    "  task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,\n"
    "  hash TEXT NOT NULL, subject TEXT, authored_at TEXT,\n"
    "  source TEXT NOT NULL,\n"
    "  PRIMARY KEY (task_id, hash)\n"
    ");",
    "CREATE TABLE attachments (\n"
    "  id TEXT PRIMARY KEY,\n"
    "  task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,\n"
    "  file_name TEXT NOT NULL,\n"
    "  created_at TEXT NOT NULL\n"
    ");",
    "CREATE TABLE notes (\n"
    "  id TEXT PRIMARY KEY,\n"
    "  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,\n"
    "  task_id TEXT REFERENCES tasks(id) ON DELETE CASCADE,\n"
    "  body TEXT NOT NULL,\n"
    "  created_at TEXT NOT NULL, created_by TEXT NOT NULL\n"
    ");",
    "CREATE TABLE agents (\n"
    "  id TEXT PRIMARY KEY,\n"
    "  display_name TEXT NOT NULL,\n"
    "  initials TEXT NOT NULL,\n"
    "  hue TEXT NOT NULL,\n"
    "  client_name_pattern TEXT,\n"
    "  created_at TEXT NOT NULL\n"
    ");",
    "CREATE TABLE agent_sessions (\n"
    "  id TEXT PRIMARY KEY,\n"
    "  agent_id TEXT NOT NULL REFERENCES agents(id),\n"
    "  client_name TEXT, client_version TEXT,\n"
    "  pid INTEGER, cwd TEXT,\n"
    "  project_id TEXT REFERENCES projects(id) ON DELETE SET NULL,\n"
    "  started_at TEXT NOT NULL, last_seen_at TEXT NOT NULL,\n"
    "  current_task_id TEXT REFERENCES tasks(id) ON DELETE SET NULL\n"
    ");",
    "CREATE TABLE activity (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  project_id TEXT NOT NULL,\n"
    "  entity TEXT NOT NULL,\n"
    "  entity_id TEXT NOT NULL,\n"
    "  action TEXT NOT NULL,\n"
    "  actor TEXT NOT NULL,\n"
    "  summary TEXT NOT NULL,\n"
    "  detail TEXT,\n"
    "  created_at TEXT NOT NULL\n"
    ");",
    "CREATE VIRTUAL TABLE search USING fts5(\n"
    "  kind, ref_id UNINDEXED, project_id UNINDEXED, title, body\n"
    ");",
    "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);",
};

constexpr const char* versionStep =
    "INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

constexpr const char* insertAgent =
    "INSERT INTO agents (id, display_name, initials, hue, client_name_pattern, created_at)\n"
    "VALUES (?, ?, ?, ?, ?, ?)";

struct SeededAgent {
  const char* id;
  const char* displayName;
  const char* initials;
  const char* hue;
  const char* clientNamePattern;  // nullptr stores NULL
};

constexpr SeededAgent seededAgents[] = {
    {"claude_code", "Claude Code", "CC", "#6E52CC", "claude-code"},
    {"cursor", "Cursor", "CU", "#2F6FC0", "cursor"},
    {"codex", "Codex", "CX", "#0E7A6B", "codex"},
    {"claude_desktop", "Claude Desktop", "CD", "#B5476B", "claude"},
    {"human", "You", "Y", "#4A505C", nullptr},
};

void writeVersion(SQLite::Database& db, int version) {
  SQLite::Statement statement(db, versionStep);
  statement.bind(1, SettingKeys::schemaVersion);
  statement.bind(2, std::to_string(version));
  statement.exec();
}

void v1(SQLite::Database& db) {
  createTables(db);
  db.exec("CREATE INDEX activity_project_time ON activity(project_id, created_at DESC);");
  db.exec("CREATE INDEX tasks_project_status ON tasks(project_id, status);");
  seed(db);
  writeVersion(db, 1);
}

void v2ReserveClaudeDesktopHue(SQLite::Database& db) {
  db.exec(
      "UPDATE agents SET hue = '#8A6A12'\n"
      "WHERE hue = '#B5476B'\n"
      "  AND id NOT IN ('claude_code','cursor','codex','claude_desktop','human')");
  writeVersion(db, 2);
}

void v3TokenUsage(SQLite::Database& db) {
  db.exec(
      "CREATE TABLE token_usage (\n"
      "  message_key TEXT PRIMARY KEY,\n"
      "  project_id TEXT NOT NULL REFERENCES projects(id) ON DELETE CASCADE,\n"
      "  task_id TEXT REFERENCES tasks(id) ON DELETE SET NULL,\n"
      "  agent_id TEXT NOT NULL,\n"
      "  session_id TEXT NOT NULL,\n"
      "  model TEXT NOT NULL,\n"
      "  input INTEGER NOT NULL, output INTEGER NOT NULL,\n"
      "  cache_write INTEGER NOT NULL, cache_read INTEGER NOT NULL,\n"
      "  at TEXT NOT NULL\n"
      ");");
  db.exec("CREATE INDEX token_usage_task ON token_usage(task_id);");
  db.exec(
      "CREATE TABLE usage_scan_state (\n"
      "  file TEXT PRIMARY KEY,\n"
      "  byte_offset INTEGER NOT NULL,\n"
      "  mtime TEXT NOT NULL\n"
      ");");
  writeVersion(db, 3);
}

void v4GitActor(SQLite::Database& db) {
  SQLite::Statement gitAgent(
      db,
      "INSERT OR IGNORE INTO agents (id, display_name, initials, hue, client_name_pattern, created_at)\n"
      "VALUES ('git', 'Git', 'GIT', '#6A717C', NULL, ?)");
  gitAgent.bind(1, Timestamp::now());
  gitAgent.exec();
  db.exec(
      "UPDATE activity SET actor = 'git'\n"
      "WHERE actor = 'human'\n"
      "  AND (action = 'commit_linked'\n"
      "       OR (action = 'completed' AND summary LIKE '%from commit %'))");
  writeVersion(db, 4);
}

void v5AgentHidden(SQLite::Database& db) {
  db.exec("ALTER TABLE agents ADD COLUMN hidden INTEGER NOT NULL DEFAULT 0");
  writeVersion(db, 5);
}

void v6GitActorBackfillSweep(SQLite::Database& db) {
  db.exec(
      "UPDATE activity SET actor = 'git'\n"
      "WHERE actor <> 'git'\n"
      "  AND (action = 'commit_linked'\n"
      "       OR (action = 'completed' AND summary LIKE '%from commit %'))");
  writeVersion(db, 6);
}

void v7TaskDeletedAt(SQLite::Database& db) {
  db.exec("ALTER TABLE tasks ADD COLUMN deleted_at TEXT");
  writeVersion(db, 7);
}

void v8ProjectDeletedAt(SQLite::Database& db) {
  db.exec("ALTER TABLE projects ADD COLUMN deleted_at TEXT");
  writeVersion(db, 8);
}

void v9TokenUsagePhase(SQLite::Database& db) {
  db.exec("ALTER TABLE token_usage ADD COLUMN phase TEXT NOT NULL DEFAULT 'unattributed'");
  db.exec("UPDATE token_usage SET phase = 'in_progress' WHERE task_id IS NOT NULL");
  db.exec("DELETE FROM usage_scan_state");
  writeVersion(db, 9);
}

}  // namespace

void createTables(SQLite::Database& db) {
  for (const char* statement : tableStatements) db.exec(statement);
}

void seed(SQLite::Database& db) {
  const std::string createdAt = Timestamp::now();
  SQLite::Statement statement(db, insertAgent);
  for (const auto& agent : seededAgents) {
    statement.reset();
    statement.clearBindings();
    statement.bind(1, agent.id);
    statement.bind(2, agent.displayName);
    statement.bind(3, agent.initials);
    statement.bind(4, agent.hue);
    if (agent.clientNamePattern) {
      statement.bind(5, agent.clientNamePattern);
    } else {
      statement.bind(5);
    }
    statement.bind(6, createdAt);
    statement.exec();
  }
}

namespace {

struct SupportIndex {
  const char* name;
  const char* statement;
};

// Each serves a read that filters on a foreign key (or the child side of a
// cascade, which SQLite otherwise finds by reading the whole child table for
// every parent row deleted). token_usage(project_id) is left out on purpose:
// its readers want most of the table for the project shown, which a scan in
// table order gives faster than one lookup per row.
constexpr SupportIndex supportIndexes[] = {
    // A task's criteria in their order: every task payload reads them.
    {"task_criteria_by_task", "CREATE INDEX IF NOT EXISTS task_criteria_by_task ON task_criteria(task_id, position)"},
    {"attachments_by_task", "CREATE INDEX IF NOT EXISTS attachments_by_task ON attachments(task_id)"},
    {"notes_by_task", "CREATE INDEX IF NOT EXISTS notes_by_task ON notes(task_id, created_at)"},
    {"notes_by_project", "CREATE INDEX IF NOT EXISTS notes_by_project ON notes(project_id, created_at)"},
    {"tasks_by_plan", "CREATE INDEX IF NOT EXISTS tasks_by_plan ON tasks(plan_id)"},
    {"tasks_by_milestone", "CREATE INDEX IF NOT EXISTS tasks_by_milestone ON tasks(milestone_id)"},
    // A board column in board order: the first page of a list and the next
    // task to claim are read off its start instead of sorting the column.
    {"tasks_board_order",
     "CREATE INDEX IF NOT EXISTS tasks_board_order ON tasks(project_id, status, priority, sort_order, created_at)"},
    // The end of a board column, where new and moved tasks are placed.
    {"tasks_column_end", "CREATE INDEX IF NOT EXISTS tasks_column_end ON tasks(project_id, status, sort_order)"},
    // The open tasks alone, with what an open count (a project's, its bugs',
    // the sidebar's per project) and an agent's list of open cards read: a
    // project's done history is not in it, and its rows lie together where
    // the tasks' own rows lie scattered among the done ones, so these reads
    // cost what is open. The condition's columns are listed too, or SQLite
    // would visit each row to test what the condition already guarantees.
    {"tasks_open",
     "CREATE INDEX IF NOT EXISTS tasks_open ON tasks(project_id, kind, status, priority, sort_order, created_at,\n"
     "  number, title, blocked, assignee, severity, archived, deleted_at)\n"
     "WHERE " TARNWICK_LIVE_TASK " AND status NOT IN ('done','cancelled')"},
    // The Done column newest first: the few most recently done tasks are read
    // off its end instead of sorting every task ever done.
    {"tasks_recently_done",
     "CREATE INDEX IF NOT EXISTS tasks_recently_done ON tasks(project_id, status, completed_at, updated_at)"},
    {"plans_by_project", "CREATE INDEX IF NOT EXISTS plans_by_project ON plans(project_id)"},
    {"milestones_by_project", "CREATE INDEX IF NOT EXISTS milestones_by_project ON milestones(project_id)"},
    {"key_aliases_by_project", "CREATE INDEX IF NOT EXISTS key_aliases_by_project ON key_aliases(project_id)"},
    {"agent_sessions_by_agent", "CREATE INDEX IF NOT EXISTS agent_sessions_by_agent ON agent_sessions(agent_id)"},
    {"agent_sessions_by_project",
     "CREATE INDEX IF NOT EXISTS agent_sessions_by_project ON agent_sessions(project_id)"},
    {"agent_sessions_by_task", "CREATE INDEX IF NOT EXISTS agent_sessions_by_task ON agent_sessions(current_task_id)"},
};

// The full-text table merges its segments only when asked (see
// SearchIndex::mergeStep): left to itself it merged inside whichever commit
// crossed its work counter, a stall of tens of milliseconds on a large index.
// A level is merged once it holds SearchIndex::mergeLevelSegments segments.
// Segments still cannot pile up without bound: SQLite merges a level inside
// the commit once it holds 16 segments, whoever writes.
bool searchConfigured(SQLite::Database& db, const char* key, int value) {
  SQLite::Statement statement(db, "SELECT v FROM search_config WHERE k = ?");
  statement.bind(1, key);
  return statement.executeStep() && !statement.getColumn(0).isNull() && statement.getColumn(0).getInt() == value;
}

bool searchMergesOnRequest(SQLite::Database& db) {
  return searchConfigured(db, "automerge", 0) && searchConfigured(db, "usermerge", SearchIndex::mergeLevelSegments);
}

void setSearchMerging(SQLite::Database& db) {
  db.exec("INSERT INTO search(search, rank) VALUES('automerge', 0)");
  SQLite::Statement usermerge(db, "INSERT INTO search(search, rank) VALUES('usermerge', ?)");
  usermerge.bind(1, SearchIndex::mergeLevelSegments);
  usermerge.exec();
}

// The full-text table with its prefix indexes (SearchIndex::indexedPrefixes).
// FTS5 takes the option only when the table is made, so a table without it
// is made again under its name, keeping every row and rowid (the search
// ranks the newest matches by rowid). Any build reads and writes either
// form: SQLite keeps the prefix indexes up to date whoever writes.
bool searchHasPrefixIndexes(SQLite::Database& db) {
  SQLite::Statement statement(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'search'");
  // No table to rebuild: the open fails elsewhere, with its own message.
  if (!statement.executeStep()) return true;
  return statement.getColumn(0).getString().find(std::string("prefix='") + SearchIndex::indexedPrefixes + "'") !=
         std::string::npos;
}

std::string searchTableStatement(const char* name) {
  return std::string("CREATE VIRTUAL TABLE ") + name +
         " USING fts5(\n"
         "  kind, ref_id UNINDEXED, project_id UNINDEXED, title, body,\n"
         "  prefix='" +
         SearchIndex::indexedPrefixes + "'\n);";
}

void addSearchPrefixIndexes(SQLite::Database& db) {
  // A new file's table holds nothing to keep: it is made in its final form
  // at once, without the copy and the rename (which reloads the schema).
  bool empty = false;
  {
    SQLite::Statement anyRow(db, "SELECT 1 FROM search LIMIT 1");
    empty = !anyRow.executeStep();
  }
  if (empty) {
    db.exec("DROP TABLE search");
    db.exec(searchTableStatement("search"));
    return;
  }
  db.exec(searchTableStatement("search_rebuilt"));
  db.exec(
      "INSERT INTO search_rebuilt (rowid, kind, ref_id, project_id, title, body)\n"
      "SELECT rowid, kind, ref_id, project_id, title, body FROM search ORDER BY rowid");
  db.exec("DROP TABLE search");
  db.exec("ALTER TABLE search_rebuilt RENAME TO search");
  SearchIndex::settleBulk(db);
}

}  // namespace

const std::vector<std::string>& supportIndexNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const auto& index : supportIndexes) all.emplace_back(index.name);
    return all;
  }();
  return names;
}

void ensureSupportIndexes(SQLite::Database& db) {
  std::set<std::string> present;
  {
    SQLite::Statement statement(db, "SELECT name FROM sqlite_master WHERE type = 'index'");
    while (statement.executeStep()) present.insert(statement.getColumn(0).getString());
  }
  bool missing = !searchHasPrefixIndexes(db) || !searchMergesOnRequest(db);
  for (const auto& index : supportIndexes) missing = missing || present.count(index.name) == 0;
  if (!missing) return;

  db.exec("BEGIN IMMEDIATE");
  try {
    // Another process may have done it meanwhile: IF NOT EXISTS, and the
    // table and its setting are looked at again under the lock. The rebuilt
    // table starts with no setting of its own, so it comes first.
    if (!searchHasPrefixIndexes(db)) addSearchPrefixIndexes(db);
    for (const auto& index : supportIndexes) db.exec(index.statement);
    if (!searchMergesOnRequest(db)) setSearchMerging(db);
    db.exec("COMMIT");
  } catch (...) {
    try {
      db.exec("ROLLBACK");
    } catch (...) {
      // The failure that brought us here is the one to report.
    }
    throw;
  }
}

Migrator makeMigrator() {
  Migrator migrator;
  migrator.registerMigration("v1", v1);
  migrator.registerMigration("v2-reserve-claude-desktop-hue", v2ReserveClaudeDesktopHue);
  migrator.registerMigration("v3-token-usage", v3TokenUsage);
  migrator.registerMigration("v4-git-actor", v4GitActor);
  migrator.registerMigration("v5-agent-hidden", v5AgentHidden);
  migrator.registerMigration("v6-git-actor-backfill-sweep", v6GitActorBackfillSweep);
  migrator.registerMigration("v7-task-deleted-at", v7TaskDeletedAt);
  migrator.registerMigration("v8-project-deleted-at", v8ProjectDeletedAt);
  migrator.registerMigration("v9-token-usage-phase", v9TokenUsagePhase);
  return migrator;
}

}  // namespace tarnwick::Schema
