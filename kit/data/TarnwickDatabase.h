#pragma once
// The one open database of a process. The app and the MCP helper each open
// <support>/tarnwick.sqlite through it; every read and write runs on its
// connection pool, and a separate poll connection lets the app notice commits
// made by anybody (its own writer included) through PRAGMA data_version.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/AppPaths.h"
#include "data/ConnectionPool.h"

namespace tarnwick {

// Errors of the database handle itself. SQLite and file-system errors are not
// wrapped: they pass through as SQLite::Exception and filesystem_error.
class TarnwickDatabaseError : public std::runtime_error {
 public:
  enum class Kind { schemaTooNew };

  // The file records schema version `found`; this build supports up to
  // `supported`.
  static TarnwickDatabaseError schemaTooNew(std::int64_t found, std::int64_t supported);

  Kind kind() const { return kind_; }
  std::int64_t found() const { return found_; }
  std::int64_t supported() const { return supported_; }

  bool operator==(const TarnwickDatabaseError& other) const {
    return kind_ == other.kind_ && found_ == other.found_ && supported_ == other.supported_;
  }

 private:
  TarnwickDatabaseError(Kind kind, std::int64_t found, std::int64_t supported, const std::string& message);
  Kind kind_;
  std::int64_t found_;
  std::int64_t supported_;
};

class TarnwickDatabase {
 public:
  // A handle on a throw-away copy of a database and the temporary folder that
  // holds it. The caller owns the folder and removes it when done.
  struct ReadonlyCopy {
    std::shared_ptr<TarnwickDatabase> database;
    std::filesystem::path tempDir;
  };

  // Opens (creating when missing, with its folder) the database at `file`,
  // runs the pending migrations and refuses files from newer builds. Throws
  // TarnwickDatabaseError (schemaTooNew), SQLite::Exception or
  // filesystem_error; nothing stays open after a failure. Safe to call from
  // several processes at once on one fresh file.
  static std::shared_ptr<TarnwickDatabase> open(const std::filesystem::path& file);

  // paths.ensureSupportDirectory(), then open(paths.databaseURL()).
  static std::shared_ptr<TarnwickDatabase> openDefault(const AppPaths& paths);

  // Copies `file` and whichever of its "-wal" and "-shm" companions exist into
  // a new folder "<temp>/tarnwick-evidence-<UUID>/tarnwick.sqlite" and opens
  // the copy with open() (so it is migrated). The source is only read. A
  // missing source gives a fresh empty database. On failure the folder and
  // what was copied stay behind.
  static ReadonlyCopy openReadonlyCopy(const std::filesystem::path& file);

  // The configuration of every connection: foreign keys on, 5 s busy timeout,
  // read-write.
  static ConnectionConfiguration makeConfiguration();

  ~TarnwickDatabase();
  TarnwickDatabase(const TarnwickDatabase&) = delete;
  TarnwickDatabase& operator=(const TarnwickDatabase&) = delete;

  // The connection pool; read() and write() below forward to it.
  ConnectionPool& pool() { return *pool_; }
  const std::filesystem::path& path() const { return pool_->path(); }

  // Runs fn(SQLite::Database&) in one read transaction (one snapshot) on a
  // read-only pooled connection and returns its result. Exceptions pass
  // through. Thread-safe; runs in parallel with other reads and with writes.
  // A read made inside a write() does not see that write's uncommitted rows.
  template <class F>
  auto read(F&& fn) {
    return pool_->read(std::forward<F>(fn));
  }

  // Runs fn(SQLite::Database&) inside BEGIN IMMEDIATE on the single writer
  // connection: commits when fn returns, rolls back and rethrows when it
  // throws. Returns fn's result. Posts no change signal (the Writer does,
  // after this returns). Thread-safe; must not be nested on one thread.
  template <class F>
  auto write(F&& fn) {
    return pool_->write(std::forward<F>(fn));
  }

  // SQLite's data_version as read on the poll connection: it changes whenever
  // any other connection (this process's writer or another process) has
  // committed since the previous call, and only then. Throws
  // SQLite::Exception. Thread-safe.
  std::int64_t dataVersion();

  // Replaces whatever is at `target` with a complete copy of the database made
  // with SQLite's online backup (one step, from a reader, so writers are not
  // held up). The copy is written beside the target under a hidden name
  // ".<target stem>-<random>.partial" and renamed over the target only when
  // complete; on failure the partial file is removed and the target is left
  // as it was. Throws SQLite::Exception (or the file system's error from the
  // rename); the target can be opened with open().
  void makeBackup(const std::filesystem::path& target);

 private:
  TarnwickDatabase(std::unique_ptr<ConnectionPool> pool, std::unique_ptr<SQLite::Database> pollConnection);
  void migrateAndValidate();

  std::unique_ptr<ConnectionPool> pool_;
  std::mutex pollMutex_;
  std::unique_ptr<SQLite::Database> pollConnection_;
};

}  // namespace tarnwick
