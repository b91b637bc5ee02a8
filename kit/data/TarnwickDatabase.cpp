#include "data/TarnwickDatabase.h"

#include <optional>
#include <string>
#include <system_error>

#include <SQLiteCpp/Backup.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/DatabaseFiles.h"
#include "data/Identifiers.h"
#include "data/PrivateFiles.h"
#include "data/Schema.h"
#include "data/SearchIndex.h"
#include "data/SettingKeys.h"

namespace fs = std::filesystem;

namespace tarnwick {

namespace {
// Pages one step of the full-text merge writes: a millisecond or two, the
// most a write call of this process waits for the step under way.
constexpr int searchMergeStepPages = 32;
}  // namespace

TarnwickDatabaseError::TarnwickDatabaseError(Kind kind, std::int64_t found, std::int64_t supported,
                                             const std::string& message)
    : std::runtime_error(message), kind_(kind), found_(found), supported_(supported) {}

TarnwickDatabaseError TarnwickDatabaseError::schemaTooNew(std::int64_t found, std::int64_t supported) {
  return TarnwickDatabaseError(Kind::schemaTooNew, found, supported,
                               "This database needs a newer Tarnwick (schema v" + std::to_string(found) +
                                   "; this build supports v" + std::to_string(supported) +
                                   "). Update Tarnwick to keep using it.");
}

TarnwickDatabaseError TarnwickDatabaseError::reopenFailed(const fs::path& file, const std::string& reason) {
  return TarnwickDatabaseError(Kind::reopenFailed, 0, 0,
                               "The database file " + file.string() +
                                   " was deleted or replaced, and opening it again failed: " + reason +
                                   ". Nothing was saved.");
}

TarnwickDatabaseError TarnwickDatabaseError::notOwned(const fs::path& file, const fs::path& target) {
  const std::string what = target.empty() ? "The database file " + file.string()
                                          : "The database file " + file.string() + " is a link to " +
                                                target.string() + ", which";
  return TarnwickDatabaseError(Kind::notOwned, 0, 0,
                               what + " belongs to another user, so Tarnwick won't open it.");
}

TarnwickDatabaseError TarnwickDatabaseError::danglingLink(const fs::path& file, const fs::path& target) {
  return TarnwickDatabaseError(Kind::danglingLink, 0, 0,
                               "The database file " + file.string() + " is a link to " + target.string() +
                                   ", where no file is, so Tarnwick won't create its database there.");
}

TarnwickDatabaseError TarnwickDatabaseError::notTarnwick(const fs::path& file) {
  return TarnwickDatabaseError(Kind::notTarnwick, 0, 0,
                               "The file " + file.string() +
                                   " is not a Tarnwick database: it holds tables Tarnwick didn't make, so "
                                   "Tarnwick leaves it as it is.");
}

TarnwickDatabaseError TarnwickDatabaseError::unreadable(const fs::path& folder, bool nothingSaved) {
  return TarnwickDatabaseError(Kind::unreadable, 0, 0,
                               "The folder " + folder.string() + " can't be read: permission denied." +
                                   (nothingSaved ? " Nothing was saved." : ""));
}

TarnwickDatabaseError TarnwickDatabaseError::swappedWhileOpening(const fs::path& file) {
  return TarnwickDatabaseError(Kind::swappedWhileOpening, 0, 0,
                               "The database file " + file.string() +
                                   " was replaced while Tarnwick opened it, so Tarnwick didn't use it.");
}

ConnectionConfiguration TarnwickDatabase::makeConfiguration() { return ConnectionConfiguration{}; }

// The poll connection opens on the first dataVersion(): only the app polls,
// and the helper's start should not pay for a connection it never uses.
TarnwickDatabase::TarnwickDatabase(fs::path path, Opened opened)
    : path_(std::move(path)), current_(std::move(opened)) {}

TarnwickDatabase::~TarnwickDatabase() = default;

namespace {

// 0 when the file was found, else the errno of looking at it (ENOENT: nothing
// there; EACCES: a folder on the way cannot be searched).
int identify(const fs::path& file, dev_t& device, ino_t& inode) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return errno;
  device = info.st_dev;
  inode = info.st_ino;
  return 0;
}

// Whether the file is blank or carries the migrations' bookkeeping. Read on
// the writer before it switches the file to WAL: a read of a rollback-journal
// file makes no journal and changes no byte of it.
bool holdsTarnwickSchema(SQLite::Database& connection) {
  SQLite::Statement statement(connection,
                              "SELECT count(*), count(CASE WHEN type = 'table' AND name = ? THEN 1 END) "
                              "FROM sqlite_master");
  statement.bind(1, std::string(Migrator::bookkeepingTableName));
  if (!statement.executeStep()) return true;
  return statement.getColumn(0).getInt64() == 0 || statement.getColumn(1).getInt64() > 0;
}

}  // namespace

TarnwickDatabase::Admitted TarnwickDatabase::admitFile(const fs::path& file) {
  struct stat entry {};
  for (int attempt = 0; ::lstat(file.c_str(), &entry) != 0; ++attempt) {
    if (errno == EACCES) throw TarnwickDatabaseError::unreadable(PrivateFiles::unsearchableFolder(file), false);
    // SQLite's own open says what is wrong (and no file passes the check
    // after it).
    if (errno != ENOENT || attempt > 0) return Admitted{file, {}};
    // Made here and not by SQLite, which would leave it 0644 less the umask;
    // its -wal and -shm take the file's mode when SQLite makes them.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, PrivateFiles::fileMode);
    if (fd >= 0) {
      struct stat made {};
      const bool known = ::fstat(fd, &made) == 0;
      ::close(fd);
      if (!known) return Admitted{file, {}};
      std::error_code ec;
      fs::path real = fs::canonical(file, ec);
      return Admitted{ec ? file : std::move(real), FileIdentity{made.st_dev, made.st_ino}};
    }
    // EEXIST: another process made something there meanwhile; look at it.
    if (errno != EEXIST) return Admitted{file, {}};
  }
  struct stat info = entry;
  fs::path target;  // a link's destination
  if (S_ISLNK(entry.st_mode)) {
    std::error_code ec;
    target = fs::read_symlink(file, ec);
    if (::stat(file.c_str(), &info) != 0) {
      if (errno == EACCES) throw TarnwickDatabaseError::unreadable(PrivateFiles::unsearchableFolder(target), false);
      // SQLite would create the file at the link's end, wherever that is.
      if (errno == ENOENT) throw TarnwickDatabaseError::danglingLink(file, target);
      return Admitted{file, {}};
    }
    if (fs::path resolved = fs::canonical(file, ec); !ec) target = resolved;
  }
  if (info.st_uid != ::geteuid()) throw TarnwickDatabaseError::notOwned(file, target);
  std::error_code ec;
  fs::path real = fs::canonical(file, ec);
  return Admitted{ec ? file : std::move(real), FileIdentity{info.st_dev, info.st_ino}};
}

namespace {

// Whether the connection has the file `real` with `identity` open. SQLite
// looked `real` up by name when it opened it, so a file renamed over it, or
// a link put there, in between would have been opened instead (a link only
// up to SQLite's own check, which refuses links). The file at the name now
// must be the expected one, and SQLite must find that the file it has open
// (by the inode it read from its descriptor) is still the one at the name.
bool opened(SQLite::Database& connection, const fs::path& real, dev_t device, ino_t inode) {
  struct stat info {};
  if (::stat(real.c_str(), &info) != 0 || info.st_dev != device || info.st_ino != inode) return false;
  int moved = 1;
  return sqlite3_file_control(connection.getHandle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
         moved == 0;
}

}  // namespace

ConnectionConfiguration TarnwickDatabase::configurationFor(const fs::path& file, const Admitted& admitted) {
  ConnectionConfiguration configuration = makeConfiguration();
  configuration.refuseLinks = true;
  configuration.checkOpened = [file, admitted](SQLite::Database& connection) {
    if (!opened(connection, admitted.real, admitted.identity.device, admitted.identity.inode)) {
      throw TarnwickDatabaseError::swappedWhileOpening(file);
    }
  };
  return configuration;
}

TarnwickDatabase::Opened TarnwickDatabase::openFile(const fs::path& file) {
  if (file.has_parent_path()) {
    try {
      if (!fs::is_directory(file.parent_path())) PrivateFiles::makeFolder(file.parent_path());
    } catch (const fs::filesystem_error& error) {
      if (error.code() != std::errc::permission_denied) throw;
      throw TarnwickDatabaseError::unreadable(PrivateFiles::unsearchableFolder(file), false);
    }
  }
  const Admitted admitted = admitFile(file);
  // Every connection, the writer's first, opens the admitted file by its
  // real name and makes sure it has that file before anything reads it.
  auto pool = std::make_shared<ConnectionPool>(
      admitted.real, configurationFor(file, admitted), [&](SQLite::Database& writer) {
        // Somebody else's SQLite file is never migrated, however it got here,
        // nor is any of its bits changed.
        if (!holdsTarnwickSchema(writer)) throw TarnwickDatabaseError::notTarnwick(file);
        // Before the switch to WAL: SQLite makes -wal and -shm with the
        // database's mode.
        for (const char* suffix : {"", "-wal", "-shm"}) PrivateFiles::tighten(companionFile(admitted.real, suffix));
      });
  migrateAndValidate(*pool);
  return Opened{std::move(pool), admitted.identity};
}

std::shared_ptr<TarnwickDatabase> TarnwickDatabase::open(const fs::path& file) {
  return std::shared_ptr<TarnwickDatabase>(new TarnwickDatabase(file, openFile(file)));
}

TarnwickDatabase::Opened TarnwickDatabase::current() const {
  std::lock_guard lock(currentMutex_);
  return current_;
}

std::shared_ptr<ConnectionPool> TarnwickDatabase::pool() const {
  std::lock_guard lock(currentMutex_);
  return current_.pool;
}

bool TarnwickDatabase::fileReplaced() const {
  FileIdentity found;
  if (const int error = identify(path_, found.device, found.inode); error != 0) return error != EACCES;
  std::lock_guard lock(currentMutex_);
  return found != current_.identity;
}

std::shared_ptr<ConnectionPool> TarnwickDatabase::poolForRead() {
  Opened opened = current();
  FileIdentity found;
  const int error = identify(path_, found.device, found.inode);
  // While the folder cannot be searched nothing says the file changed: the
  // readers already open read on.
  if ((error == 0 && found == opened.identity) || error == EACCES) return std::move(opened.pool);
  reopenIfReplaced();
  return pool();
}

std::shared_ptr<ConnectionPool> TarnwickDatabase::poolForWrite() {
  Opened opened = current();
  FileIdentity found;
  const int error = identify(path_, found.device, found.inode);
  if (error == 0 && found == opened.identity) return std::move(opened.pool);
  // Whether the file is still there cannot be told: the write is not made,
  // and the sentence says why rather than calling the file gone.
  if (error == EACCES) throw TarnwickDatabaseError::unreadable(PrivateFiles::unsearchableFolder(path_), true);
  reopenIfReplaced();
  return pool();
}

bool TarnwickDatabase::reopenIfReplaced() {
  std::lock_guard reopening(reopenMutex_);
  // Another thread may have reopened while this one waited.
  if (!fileReplaced()) return false;
  Opened fresh;
  try {
    fresh = openFile(path_);
  } catch (const TarnwickDatabaseError&) {
    throw;
  } catch (const std::exception& error) {
    throw TarnwickDatabaseError::reopenFailed(path_, error.what());
  }
  {
    std::lock_guard lock(currentMutex_);
    std::swap(current_, fresh);
  }
  ++generation_;
  {
    std::lock_guard lock(pollMutex_);
    pollConnection_.reset();
  }
  // `fresh` now holds the old file's pool; it closes here unless a read or
  // write still runs on it. SQLite neither checkpoints nor deletes the
  // journal of a file that was moved or unlinked when it closes, so the new
  // file's -wal and -shm, which have the same names, stay untouched.
  return true;
}

std::shared_ptr<TarnwickDatabase> TarnwickDatabase::openDefault(const AppPaths& paths) {
  paths.ensureSupportDirectory();
  return open(paths.databaseURL());
}

void TarnwickDatabase::migrateAndValidate(ConnectionPool& pool) {
  const Migrator migrator = Schema::makeMigrator();
  // The version is read on the writer right after the migrations, in a read
  // of its own: opening a reader just for it would slow every start.
  const auto recorded = pool.withWriter([&](SQLite::Database& db) -> std::optional<std::int64_t> {
    migrator.migrate(db);
    SQLite::Statement statement(db, "SELECT CAST(value AS INTEGER) FROM settings WHERE key = ?");
    statement.bind(1, SettingKeys::schemaVersion);
    if (!statement.executeStep() || statement.getColumn(0).isNull()) return std::nullopt;
    return statement.getColumn(0).getInt64();
  });
  const std::int64_t version = recorded.value_or(Schema::currentVersion);
  if (version > Schema::currentVersion) {
    throw TarnwickDatabaseError::schemaTooNew(version, Schema::currentVersion);
  }
  // Only on a file this build may use; a newer build's file is left as it is.
  pool.withWriter([](SQLite::Database& db) { Schema::ensureSupportIndexes(db); });
  pool.setSearchUpkeep([](SQLite::Database& db) {
    return SearchIndex::mergeWanted(db) && SearchIndex::mergeStep(db, searchMergeStepPages);
  });
}

std::int64_t TarnwickDatabase::dataVersion() {
  std::lock_guard lock(pollMutex_);
  // Opened as the pool's own connections are: on the file it has open, or not at all.
  if (!pollConnection_) pollConnection_ = std::make_unique<SQLite::Database>(pool()->openConnection());
  SQLite::Statement statement(*pollConnection_, "PRAGMA data_version");
  if (!statement.executeStep()) return 0;
  return statement.getColumn(0).getInt64();
}

namespace {

std::string upperCaseUUID() {
  std::string text = Identifiers::make();
  // The id is hexadecimal digits and hyphens only, so ASCII is all there is to change.
  for (char& c : text) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void copyIfPresent(const fs::path& from, const fs::path& to) {
  if (!fs::exists(from)) return;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

}  // namespace

TarnwickDatabase::ReadonlyCopy TarnwickDatabase::openReadonlyCopy(const fs::path& file) {
  const fs::path folder = fs::temp_directory_path() / ("tarnwick-evidence-" + upperCaseUUID());
  fs::create_directories(folder);
  const fs::path copy = folder / "tarnwick.sqlite";
  for (const char* suffix : {"", "-wal", "-shm"}) {
    copyIfPresent(companionFile(file, suffix), companionFile(copy, suffix));
  }
  return ReadonlyCopy{open(copy), folder};
}

void TarnwickDatabase::makeBackup(const fs::path& target) {
  // The copy is made under a hidden partial name and renamed into place only
  // once complete, so a crash or a full disk never leaves a file that passes
  // for a finished copy under the target's name.
  fs::path partial = target.parent_path() / ("." + target.stem().string() + "-" + Identifiers::make() + ".partial");
  std::error_code ignored;
  auto removePartial = [&] {
    fs::remove(partial, ignored);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(companionFile(partial, suffix), ignored);
  };
  try {
    {
      // Made 0600 before SQLite opens it: SQLite would make it readable by
      // everybody the umask lets, and its journal takes the file's mode.
      // When it cannot be made, SQLite's open below fails and says why.
      if (const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                PrivateFiles::fileMode);
          fd >= 0) {
        ::close(fd);
      }
      SQLite::Database destination(makeConfiguration().open(partial));
      pool()->withReader([&](SQLite::Database& source) {
        SQLite::Backup backup(destination, source);
        backup.executeStep(-1);
      });
    }  // closing the copy folds its journal back into the file
    // Companions of the file being replaced would otherwise be taken for the
    // new file's own journal when it is next opened.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(companionFile(target, suffix), ignored);
    fs::rename(partial, target);
  } catch (...) {
    removePartial();
    throw;
  }
  removePartial();
}

}  // namespace tarnwick
