// The store opens only its own database and keeps its files to their owner:
// another user's file, a link that leads to one or to nowhere, and an SQLite
// file of somebody else's schema are refused before a byte of them changes;
// what the store makes is 0700 and 0600 whatever the umask.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include "data/AppPaths.h"
#include "data/DatabaseFiles.h"
#include "data/TarnwickDatabase.h"
#include "support/TempEnv.h"

namespace fs = std::filesystem;

namespace tarnwick {
namespace {

constexpr uid_t otherUser = 65534;

unsigned modeOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

// An address book of somebody else's: an ordinary rollback-journal SQLite
// file, as most programs leave theirs.
void makeAddressBook(const fs::path& file) {
  fs::create_directories(file.parent_path());
  SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  db.exec("CREATE TABLE contacts (name TEXT, phone TEXT)");
  db.exec("INSERT INTO contacts VALUES ('Ada', '555-0100')");
}

std::vector<std::string> companionsBeside(const fs::path& file) {
  std::vector<std::string> found;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (fs::exists(fs::symlink_status(companionFile(file, suffix)))) found.push_back(suffix);
  }
  return found;
}

// Another user's file that would answer the store's reads: a settings
// table like ours, in an ordinary rollback-journal file.
void makeOthersSettings(const fs::path& file) {
  fs::create_directories(file.parent_path());
  {
    SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT)");
    db.exec("INSERT INTO settings VALUES ('owner', 'other')");
  }
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
}

std::string ownerSetting(TarnwickDatabase& database) {
  return database.read([](SQLite::Database& db) -> std::string {
    SQLite::Statement statement(db, "SELECT value FROM settings WHERE key = 'owner'");
    return statement.executeStep() ? statement.getColumn(0).getString() : "none";
  });
}

// Runs `act` once, inside SQLite's open of the next main database file:
// after every check made before the open, before SQLite has the file.
class SwapInsideOpen {
 public:
  explicit SwapInsideOpen(std::function<void()> act) {
    act_ = std::move(act);
    inner_ = sqlite3_vfs_find(nullptr);
    layer_ = *inner_;
    layer_.zName = "tarnwick-swap-inside-open";
    layer_.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
      if ((flags & SQLITE_OPEN_MAIN_DB) != 0 && act_) std::exchange(act_, nullptr)();
      return inner_->xOpen(inner_, name, file, flags, outFlags);
    };
    sqlite3_vfs_register(&layer_, 1);
  }
  ~SwapInsideOpen() {
    sqlite3_vfs_unregister(&layer_);
    sqlite3_vfs_register(inner_, 1);
  }
  SwapInsideOpen(const SwapInsideOpen&) = delete;
  SwapInsideOpen& operator=(const SwapInsideOpen&) = delete;

 private:
  static inline std::function<void()> act_;
  static inline sqlite3_vfs* inner_ = nullptr;
  sqlite3_vfs layer_{};
};

// Restores the umask a test changed.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }

 private:
  mode_t old_;
};

class OwnFilesIT : public test::TempEnvTest {
 protected:
  fs::path file() { return support() / "tarnwick.sqlite"; }
  fs::path foreign() { return root() / "other" / "contacts.sqlite"; }
};

TEST_F(OwnFilesIT, FilesThatAreNotThisUsersOwnDatabaseAreRefusedAndLeftByteForByte) {
  using Kind = TarnwickDatabaseError::Kind;
  struct Case {
    const char* name;
    bool link;           // the database path is a link to the address book
    bool otherOwner;     // the address book belongs to another user
    bool addressBook;    // false: nothing at the link's end
    Kind kind;
    std::string sentence;
  };
  const std::string path = file().string();
  const std::string target = foreign().string();
  const Case cases[] = {
      {"link to another user's file", true, true, true, Kind::notOwned,
       "The database file " + path + " is a link to " + target +
           ", which belongs to another user, so Tarnwick won't open it."},
      {"another user's file in place", false, true, true, Kind::notOwned,
       "The database file " + path + " belongs to another user, so Tarnwick won't open it."},
      {"link to this user's address book", true, false, true, Kind::notTarnwick,
       "The file " + path + " is not a Tarnwick database: it holds tables Tarnwick didn't make, so Tarnwick "
       "leaves it as it is."},
      {"this user's address book in place", false, false, true, Kind::notTarnwick,
       "The file " + path + " is not a Tarnwick database: it holds tables Tarnwick didn't make, so Tarnwick "
       "leaves it as it is."},
      {"dangling link", true, false, false, Kind::danglingLink,
       "The database file " + path + " is a link to " + target +
           ", where no file is, so Tarnwick won't create its database there."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(support());
    fs::remove_all(foreign().parent_path());
    fs::create_directories(support());
    fs::create_directories(foreign().parent_path());
    const fs::path book = c.link ? foreign() : file();
    if (c.addressBook) {
      makeAddressBook(book);
      ::chmod(book.c_str(), 0644);
      if (c.otherOwner) {
        ASSERT_EQ(::chown(book.c_str(), otherUser, otherUser), 0);
      }
    }
    if (c.link) fs::create_symlink(foreign(), file());
    const std::string before = c.addressBook ? test::readFile(book) : "";

    try {
      TarnwickDatabase::open(file());
      ADD_FAILURE() << "opened";
    } catch (const TarnwickDatabaseError& error) {
      EXPECT_EQ(error.kind(), c.kind);
      EXPECT_EQ(error.what(), c.sentence);
    }
    // The app and the helper come through the support folder.
    EXPECT_THROW(TarnwickDatabase::openDefault(AppPaths{support()}), TarnwickDatabaseError);

    if (c.addressBook) {
      EXPECT_EQ(test::readFile(book), before);
      EXPECT_EQ(modeOf(book), 0644u);  // not "tightened": refused files are not touched at all
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(foreign())));
    }
    EXPECT_EQ(companionsBeside(book), std::vector<std::string>{});
    EXPECT_EQ(companionsBeside(file()), std::vector<std::string>{});
    if (c.link) {
      EXPECT_TRUE(fs::is_symlink(file()));
    }
  }
}

TEST_F(OwnFilesIT, EmptyFilesAndALinkToThisUsersOwnDatabaseAreOpened) {
  // An empty file and an SQLite file without a table are blank slates.
  fs::create_directories(support());
  test::writeFile(file(), "");
  EXPECT_NO_THROW(TarnwickDatabase::open(file()));
  fs::remove(file());
  {
    SQLite::Database blank(file().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    blank.exec("PRAGMA user_version = 7");
  }
  ASSERT_GT(fs::file_size(file()), 0u);
  auto database = TarnwickDatabase::open(file());
  EXPECT_EQ(database->read([](SQLite::Database& db) { return db.execAndGet("SELECT count(*) FROM agents").getInt(); }),
            6);
  database.reset();

  // A database moved elsewhere and linked back (a synced folder) stays in use.
  const fs::path moved = root() / "synced" / "tarnwick.sqlite";
  fs::create_directories(moved.parent_path());
  for (const char* suffix : {"", "-wal", "-shm"}) {
    if (fs::exists(companionFile(file(), suffix))) fs::rename(companionFile(file(), suffix), companionFile(moved, suffix));
  }
  fs::create_symlink(moved, file());
  database = TarnwickDatabase::open(file());
  database->write([](SQLite::Database& db) { db.exec("INSERT INTO settings (key, value) VALUES ('linked', 'yes')"); });
  EXPECT_TRUE(fs::is_symlink(file()));
  SQLite::Database check(moved.string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(check.execAndGet("SELECT value FROM settings WHERE key = 'linked'").getString(), "yes");
}

// A running store (the app's) meeting a link put in place of its file does
// not switch to it; the write is refused with the same sentence as an open.
TEST_F(OwnFilesIT, ALinkPutInPlaceWhileRunningIsNotFollowed) {
  auto database = TarnwickDatabase::open(file());
  database->write([](SQLite::Database& db) { db.exec("INSERT INTO settings (key, value) VALUES ('mine', '1')"); });
  makeAddressBook(foreign());
  ASSERT_EQ(::chown(foreign().c_str(), otherUser, otherUser), 0);
  const std::string before = test::readFile(foreign());
  test::removeDatabaseFiles(file());
  fs::create_symlink(foreign(), file());

  EXPECT_TRUE(database->fileReplaced());
  try {
    database->reopenIfReplaced();
    ADD_FAILURE() << "switched to the link";
  } catch (const TarnwickDatabaseError& error) {
    EXPECT_EQ(error.kind(), TarnwickDatabaseError::Kind::notOwned);
  }
  EXPECT_THROW(
      database->write([](SQLite::Database& db) { db.exec("INSERT INTO settings (key, value) VALUES ('x', '1')"); }),
      TarnwickDatabaseError);
  EXPECT_EQ(test::readFile(foreign()), before);
  EXPECT_EQ(companionsBeside(foreign()), std::vector<std::string>{});
}

// The helper's readers open one by one as reads need them, long after the
// file was checked: a link put in place before a reader opens is met by the
// same refusal as a write, and a deleted file is made again.
TEST_F(OwnFilesIT, ReadsMeetTheFileAtThePathAsWritesDo) {
  auto database = TarnwickDatabase::open(file());
  database->write([](SQLite::Database& db) { db.exec("INSERT INTO settings (key, value) VALUES ('owner', 'me')"); });
  makeOthersSettings(foreign());
  const std::string before = test::readFile(foreign());
  test::removeDatabaseFiles(file());
  fs::create_symlink(foreign(), file());

  for (int read = 0; read < 3; ++read) {  // more readers than the first
    try {
      ADD_FAILURE() << "read " << ownerSetting(*database);
    } catch (const TarnwickDatabaseError& error) {
      EXPECT_EQ(error.kind(), TarnwickDatabaseError::Kind::notOwned);
    }
  }
  EXPECT_EQ(test::readFile(foreign()), before);
  EXPECT_EQ(companionsBeside(foreign()), std::vector<std::string>{});

  // Deleted before this handle ever read: the read finds a new database,
  // migrated as at a first start, not a file without tables.
  fs::remove(file());
  auto fresh = TarnwickDatabase::open(file());
  fresh->write([](SQLite::Database& db) { db.exec("INSERT INTO settings (key, value) VALUES ('owner', 'me')"); });
  test::removeDatabaseFiles(file());
  EXPECT_EQ(ownerSetting(*fresh), "none");
  EXPECT_EQ(fresh->read([](SQLite::Database& db) { return db.execAndGet("SELECT count(*) FROM agents").getInt(); }), 6);
}

// A file put in place in the instant between the check and SQLite's open
// of a new connection: a link is refused by SQLite itself, another file is
// found not to be the one checked, and neither is read.
TEST_F(OwnFilesIT, AFileSwappedInWhileAConnectionOpensIsNotRead) {
  const struct {
    const char* name;
    bool link;
  } cases[] = {{"link to another user's file", true}, {"another user's file renamed over it", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(support());
    fs::remove_all(foreign().parent_path());
    auto database = TarnwickDatabase::open(file());
    database->write([](SQLite::Database& db) { db.exec("INSERT INTO settings (key, value) VALUES ('owner', 'me')"); });
    makeOthersSettings(foreign());
    const fs::path copy = root() / "other" / "copy.sqlite";
    fs::copy_file(foreign(), copy);
    ASSERT_EQ(::chown(copy.c_str(), 65534, 65534), 0);
    const std::string before = test::readFile(foreign());
    bool swapped = false;
    {
      SwapInsideOpen swap([&] {
        test::removeDatabaseFiles(file());
        if (c.link) {
          fs::create_symlink(foreign(), file());
        } else {
          fs::rename(copy, file());
        }
        swapped = true;
      });
      std::string value = "refused";
      try {
        value = ownerSetting(*database);  // the first read opens the first reader
      } catch (const TarnwickDatabaseError& error) {
        EXPECT_EQ(error.kind(), TarnwickDatabaseError::Kind::notOwned) << error.what();
      } catch (const SQLite::Exception& error) {
        EXPECT_EQ(error.getErrorCode(), SQLITE_CANTOPEN) << error.what();
      }
      EXPECT_EQ(value, "refused");
    }
    EXPECT_TRUE(swapped);
    EXPECT_EQ(test::readFile(foreign()), before);
    EXPECT_EQ(companionsBeside(foreign()), std::vector<std::string>{});
    if (!c.link) {
      EXPECT_EQ(companionsBeside(file()), std::vector<std::string>{});
    }
  }
}

TEST_F(OwnFilesIT, WhatTheStoreMakesIsTheOwnersAloneUnderUmask022) {
  ScopedUmask umask(022);
  const fs::path nested = root() / "fresh" / "Tarnwick";
  const AppPaths paths{nested};
  auto database = TarnwickDatabase::openDefault(paths);
  database->write([](SQLite::Database& db) { db.exec("INSERT INTO settings (key, value) VALUES ('k', 'v')"); });
  EXPECT_EQ(modeOf(nested), 0700u);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    SCOPED_TRACE(suffix);
    EXPECT_EQ(modeOf(companionFile(paths.databaseURL(), suffix)), 0600u);
  }
  const fs::path copy = root() / "copies" / "tarnwick-2026-01-02.sqlite";
  fs::create_directories(copy.parent_path());
  database->makeBackup(copy);
  EXPECT_EQ(modeOf(copy), 0600u);

  // A database an older build left readable is tightened at the next open,
  // with its folder and journal.
  database.reset();
  ::chmod(nested.c_str(), 0755);
  auto wal = [&] { return companionFile(paths.databaseURL(), "-wal"); };
  test::writeFile(wal(), "");
  for (const char* suffix : {"", "-wal"}) ::chmod(companionFile(paths.databaseURL(), suffix).c_str(), 0644);
  database = TarnwickDatabase::openDefault(paths);
  EXPECT_EQ(modeOf(nested), 0700u);
  EXPECT_EQ(modeOf(paths.databaseURL()), 0600u);
  EXPECT_EQ(modeOf(wal()), 0600u);

  // A folder of another user's is not ours to change.
  const fs::path shared = root() / "shared";
  fs::create_directories(shared);
  ::chmod(shared.c_str(), 0755);
  ASSERT_EQ(::chown(shared.c_str(), otherUser, otherUser), 0);
  AppPaths{shared}.ensureSupportDirectory();
  EXPECT_EQ(modeOf(shared), 0755u);
}

}  // namespace
}  // namespace tarnwick
