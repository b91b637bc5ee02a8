#include "data/TarnwickDatabase.h"

#include <optional>
#include <string>
#include <system_error>

#include <SQLiteCpp/Backup.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "data/DatabaseFiles.h"
#include "data/Identifiers.h"
#include "data/Schema.h"
#include "data/SearchIndex.h"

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

ConnectionConfiguration TarnwickDatabase::makeConfiguration() { return ConnectionConfiguration{}; }

// The poll connection opens on the first dataVersion(): only the app polls,
// and the helper's start should not pay for a connection it never uses.
TarnwickDatabase::TarnwickDatabase(fs::path path, Opened opened)
    : path_(std::move(path)), current_(std::move(opened)) {}

TarnwickDatabase::~TarnwickDatabase() = default;

namespace {

// False when nothing is at `file` (or it cannot be looked at).
bool identify(const fs::path& file, dev_t& device, ino_t& inode) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return false;
  device = info.st_dev;
  inode = info.st_ino;
  return true;
}

}  // namespace

TarnwickDatabase::Opened TarnwickDatabase::openFile(const fs::path& file) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  auto pool = std::make_shared<ConnectionPool>(file, makeConfiguration());
  // The writer has the file open by now (SQLite opens it with the
  // connection), so this is the file it writes to.
  FileIdentity identity;
  if (!identify(file, identity.device, identity.inode)) {
    throw fs::filesystem_error("the database file vanished while it was opened", file,
                               std::make_error_code(std::errc::no_such_file_or_directory));
  }
  migrateAndValidate(*pool);
  return Opened{std::move(pool), identity};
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
  if (!identify(path_, found.device, found.inode)) return true;
  std::lock_guard lock(currentMutex_);
  return found != current_.identity;
}

std::shared_ptr<ConnectionPool> TarnwickDatabase::poolForWrite() {
  Opened opened = current();
  FileIdentity found;
  if (identify(path_, found.device, found.inode) && found == opened.identity) return std::move(opened.pool);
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
    SQLite::Statement statement(db, "SELECT CAST(value AS INTEGER) FROM settings WHERE key = 'schema_version'");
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
  if (!pollConnection_) pollConnection_ = std::make_unique<SQLite::Database>(makeConfiguration().open(path()));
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
