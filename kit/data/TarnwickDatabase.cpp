#include "data/TarnwickDatabase.h"

#include <optional>
#include <string>
#include <system_error>

#include <SQLiteCpp/Backup.h>
#include <sqlite3.h>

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

ConnectionConfiguration TarnwickDatabase::makeConfiguration() { return ConnectionConfiguration{}; }

TarnwickDatabase::TarnwickDatabase(std::unique_ptr<ConnectionPool> pool,
                                   std::unique_ptr<SQLite::Database> pollConnection)
    : pool_(std::move(pool)), pollConnection_(std::move(pollConnection)) {}

TarnwickDatabase::~TarnwickDatabase() = default;

std::shared_ptr<TarnwickDatabase> TarnwickDatabase::open(const fs::path& file) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  auto configuration = makeConfiguration();
  auto pool = std::make_unique<ConnectionPool>(file, configuration);
  // The poll connection opens on the first dataVersion(): only the app polls,
  // and the helper's start should not pay for a connection it never uses.
  std::shared_ptr<TarnwickDatabase> database(new TarnwickDatabase(std::move(pool), nullptr));
  database->migrateAndValidate();
  return database;
}

std::shared_ptr<TarnwickDatabase> TarnwickDatabase::openDefault(const AppPaths& paths) {
  paths.ensureSupportDirectory();
  return open(paths.databaseURL());
}

void TarnwickDatabase::migrateAndValidate() {
  const Migrator migrator = Schema::makeMigrator();
  // The version is read on the writer right after the migrations, in a read
  // of its own: opening a reader just for it would slow every start.
  const auto recorded = pool_->withWriter([&](SQLite::Database& db) -> std::optional<std::int64_t> {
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
  pool_->withWriter([](SQLite::Database& db) { Schema::ensureSupportIndexes(db); });
  pool_->setSearchUpkeep([](SQLite::Database& db) { return SearchIndex::mergeStep(db, searchMergeStepPages); });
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
      pool_->withReader([&](SQLite::Database& source) {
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
