#pragma once
// How a connection on the database file is opened and set up.

#include <filesystem>
#include <functional>

#include <SQLiteCpp/SQLiteCpp.h>

struct sqlite3;

namespace tarnwick {

// How every connection on the database file is set up: foreign keys enforced,
// a 5 s wait for a locked file before failing with SQLITE_BUSY, read-write.
// The wait is ours rather than SQLite's: SQLite's sleeps in steps of 1, 2, 5
// up to 100 ms, so a writer that finds the lock taken often sleeps long after
// it was freed; ours retries after a few tens to hundreds of microseconds,
// randomised so that waiting processes do not retry in step.
struct ConnectionConfiguration {
  bool foreignKeysEnabled = true;
  int busyTimeoutMilliseconds = 5000;
  // Opens with SQLITE_OPEN_NOFOLLOW: SQLite refuses a path with a link in
  // it (SQLITE_CANTOPEN) instead of opening whatever the link leads to, so
  // give it a path whose links are already resolved.
  bool refuseLinks = false;
  // Runs on each new connection right after SQLite opened its file and
  // before any statement reads or writes it; what it throws passes through
  // and the connection is closed. Connections open lazily (readers, the
  // checkpointer's, the poll connection), long after the file was checked,
  // so this is where each one makes sure it has the file that was checked.
  std::function<void(SQLite::Database&)> checkOpened;

  // Opens a connection on `file` (creating the file when missing) and applies
  // the configuration. Throws SQLite::Exception, or what checkOpened throws.
  SQLite::Database open(const std::filesystem::path& file) const;

  // Sets the wait for a locked file on an open connection.
  static void setBusyWait(sqlite3* connection, int milliseconds);
};

}  // namespace tarnwick
