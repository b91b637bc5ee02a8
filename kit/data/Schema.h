#pragma once
// The shared database's schema: seventeen tables, three indexes and the built-in
// agents, reached through nine named migrations that each end by writing
// their number into settings("schema_version").

#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Migrator.h"

namespace tarnwick::Schema {

// The highest schema version this build knows; a file recording a higher
// "schema_version" was written by a newer build and is refused on open.
constexpr int currentVersion = 9;

// A migrator with the nine migrations registered in order: "v1",
// "v2-reserve-claude-desktop-hue", "v3-token-usage", "v4-git-actor",
// "v5-agent-hidden", "v6-git-actor-backfill-sweep", "v7-task-deleted-at",
// "v8-project-deleted-at", "v9-token-usage-phase".
Migrator makeMigrator();

// The fifteen CREATE statements of the first migration. Runs inside the
// caller's transaction; throws SQLite::Exception at the first failure.
void createTables(SQLite::Database& db);

// Inserts the five built-in agents (claude_code, cursor, codex,
// claude_desktop, human) sharing one creation time. Throws at the first
// failing insert.
void seed(SQLite::Database& db);

// Indexes for the reads the store makes (a task's criteria, notes and
// attachments, the tasks of a plan or milestone, a board column in board
// order, ...), the full-text table's prefix indexes (the table is made again
// once, with its rows, when it has none) and its merge setting. They are not
// part of the numbered schema: every open runs this after the migrations, the version
// stays where the migrations left it, and a build that knows nothing of them
// reads and writes the same file unchanged (SQLite keeps every index in the
// file up to date whoever writes, and no query's result depends on one).
// Looks first and writes only what is missing, in one transaction of its own,
// so an open of a file that has them all writes nothing. Call on a
// connection with no transaction open.
void ensureSupportIndexes(SQLite::Database& db);

// The names of the indexes ensureSupportIndexes creates, in creation order.
const std::vector<std::string>& supportIndexNames();

}  // namespace tarnwick::Schema
