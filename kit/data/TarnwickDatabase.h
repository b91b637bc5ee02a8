#pragma once
// The one open database of a process. The app and the MCP helper each open
// <support>/tarnwick.sqlite through it; every read and write runs on its
// connection pool, and a separate poll connection lets the app notice commits
// made by anybody (its own writer included) through PRAGMA data_version.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <SQLiteCpp/SQLiteCpp.h>
#include <sys/types.h>

#include "data/AppPaths.h"
#include "data/ConnectionPool.h"

namespace tarnwick {

// Errors of the database handle itself. SQLite and file-system errors are not
// wrapped: they pass through as SQLite::Exception and filesystem_error.
class TarnwickDatabaseError : public std::runtime_error {
 public:
  enum class Kind { schemaTooNew, reopenFailed, notOwned, danglingLink, notTarnwick, unreadable, swappedWhileOpening };

  // The file records schema version `found`; this build supports up to
  // `supported`.
  static TarnwickDatabaseError schemaTooNew(std::int64_t found, std::int64_t supported);

  // The file at `file` is no longer the one the handle opened (deleted, or
  // another put in its place) and opening what is there now failed with
  // `reason`. found() and supported() are 0.
  static TarnwickDatabaseError reopenFailed(const std::filesystem::path& file, const std::string& reason);

  // The file at `file` (or, when `file` is a link, its target `target`)
  // belongs to another user: Tarnwick neither reads nor changes it.
  static TarnwickDatabaseError notOwned(const std::filesystem::path& file, const std::filesystem::path& target);

  // `file` is a link to `target`, where nothing is: a database is never
  // created at the end of a link.
  static TarnwickDatabaseError danglingLink(const std::filesystem::path& file, const std::filesystem::path& target);

  // `file` is an SQLite database with tables but without the migrations'
  // bookkeeping: somebody else's, never migrated.
  static TarnwickDatabaseError notTarnwick(const std::filesystem::path& file);

  // `folder` cannot be searched or read by this user. `nothingSaved` adds
  // that a write was refused.
  static TarnwickDatabaseError unreadable(const std::filesystem::path& folder, bool nothingSaved);

  // What SQLite opened at `file` is not the file that was checked a moment
  // before: another was put in its place meanwhile. Nothing was read from it
  // or written to it.
  static TarnwickDatabaseError swappedWhileOpening(const std::filesystem::path& file);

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
  // runs the pending migrations and refuses files from newer builds. Only
  // this user's own database is opened: a file (or a link's target) of
  // another user, a link that leads nowhere and an SQLite file holding
  // tables but no migration bookkeeping are refused before SQLite writes a
  // byte or makes a file beside them. A new file is made 0600 and an
  // existing one (with its -wal and -shm) loses its group and other bits.
  // Throws TarnwickDatabaseError (schemaTooNew, notOwned, danglingLink,
  // notTarnwick, unreadable), SQLite::Exception or filesystem_error;
  // nothing stays open after a failure. Safe to call from several processes
  // at once on one fresh file.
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

  // The connection pool on the file the handle has open now; read() and
  // write() below go through it. After a reopen (see reopenIfReplaced) later
  // calls return the new file's pool; whoever still holds the old one keeps
  // it alive, on the old file. Thread-safe.
  std::shared_ptr<ConnectionPool> pool() const;
  const std::filesystem::path& path() const { return path_; }

  // Runs fn(SQLite::Database&) in one read transaction (one snapshot) on a
  // read-only pooled connection and returns its result. Exceptions pass
  // through. Thread-safe; runs in parallel with other reads and with writes.
  // A read made inside a write() does not see that write's uncommitted rows.
  // Like write(), first makes sure the file at path() is still the one open
  // and otherwise switches to the file there (reopenIfReplaced, with its
  // refusals), so a reader opened later never reads a file put in its
  // place; while the folder cannot be read the open file is read. When a
  // file is swapped in while a reader opens, fn runs again, once, on the
  // file then at the path. Throws TarnwickDatabaseError as reopenIfReplaced.
  template <class F>
  auto read(F&& fn) {
    try {
      return poolForRead()->read(fn);
    } catch (const TarnwickDatabaseError& error) {
      if (error.kind() != TarnwickDatabaseError::Kind::swappedWhileOpening) throw;
    }
    return poolForRead()->read(fn);
  }

  // Runs fn(SQLite::Database&) inside BEGIN IMMEDIATE on the single writer
  // connection: commits when fn returns, rolls back and rethrows when it
  // throws. Returns fn's result. Posts no change signal (the Writer does,
  // after this returns). Thread-safe; must not be nested on one thread.
  // First makes sure the file at path() is still the one open
  // (reopenIfReplaced), so a write is never answered from a file that is
  // gone; throws TarnwickDatabaseError (reopenFailed, or the refusals of
  // open() for a file put in its place) when the file there cannot be
  // opened, and unreadable when its folder can no longer be read.
  template <class F>
  auto write(F&& fn) {
    return poolForWrite()->write(std::forward<F>(fn));
  }

  // Whether the file at path() is no longer the one this handle opened: it
  // was deleted, or another file was put in its place (compared by device
  // and inode, one stat). False while the folder cannot be read: nothing
  // says the file changed. Thread-safe.
  bool fileReplaced() const;

  // When fileReplaced(): opens the file now at path() as open() does
  // (creating and migrating a new one when there is none), and every later
  // read, write and dataVersion() goes to it; reads and writes already
  // running finish on the old file. Returns true when it switched, false when
  // the file was still the same. Throws TarnwickDatabaseError (reopenFailed,
  // or a refusal of open(): a link to another user's file or to nowhere,
  // a file that is not a Tarnwick database, a newer schema) and keeps the
  // old file when opening fails. Thread-safe.
  bool reopenIfReplaced();

  // How many times the handle switched to another file (reopenIfReplaced
  // returning true); 0 while it has the file it opened. Lets a caller tell
  // that something it found earlier was in a file that is gone.
  // Thread-safe.
  std::uint64_t generation() const { return generation_.load(); }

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
  // Where the file at the path was when it was opened.
  struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
  };
  struct Opened {
    std::shared_ptr<ConnectionPool> pool;
    FileIdentity identity;
  };

  TarnwickDatabase(std::filesystem::path path, Opened opened);
  // Where the file that admitFile checked is, and which file it is.
  struct Admitted {
    std::filesystem::path real;  // no link in it, when it could be resolved
    FileIdentity identity;
  };

  // Opens, migrates and validates the file at `file`, creating it (and its
  // folder) when missing.
  static Opened openFile(const std::filesystem::path& file);
  // The refusals of open() made before SQLite touches the file (owner,
  // links, unreadable folders); creates a missing file empty and 0600.
  static Admitted admitFile(const std::filesystem::path& file);
  // How every connection on the admitted file opens: by its real path with
  // links refused, and checked to be the admitted file once SQLite has it
  // open (swappedWhileOpening otherwise).
  static ConnectionConfiguration configurationFor(const std::filesystem::path& file, const Admitted& admitted);
  static void migrateAndValidate(ConnectionPool& pool);
  Opened current() const;
  std::shared_ptr<ConnectionPool> poolForWrite();
  std::shared_ptr<ConnectionPool> poolForRead();

  const std::filesystem::path path_;
  mutable std::mutex currentMutex_;  // guards current_
  Opened current_;
  std::mutex reopenMutex_;  // one reopen at a time
  std::atomic<std::uint64_t> generation_{0};
  std::mutex pollMutex_;
  std::unique_ptr<SQLite::Database> pollConnection_;
};

}  // namespace tarnwick
