// A bulk scope on the pool's checkpointer: the WAL may grow past the usual
// length while it lasts, stays within the bulk bound, and is copied back,
// restarted and its file cut back once the scope ends, even with no writes.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "data/Checkpointer.h"
#include "data/TarnwickDatabase.h"
#include "support/TempEnv.h"

namespace fs = std::filesystem;

namespace tarnwick {
namespace {

class CheckpointerBulkTest : public test::TempEnvTest {
 protected:
  fs::path file() const { return root() / "db" / "tarnwick.sqlite"; }
  std::uintmax_t walSize() const {
    std::error_code missing;
    const std::uintmax_t size = fs::file_size(file().string() + "-wal", missing);
    return missing ? 0 : size;
  }
};

void putSetting(SQLite::Database& db, const std::string& key, const std::string& value) {
  SQLite::Statement statement(db, "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)");
  statement.bind(1, key);
  statement.bind(2, value);
  statement.exec();
}

TEST_F(CheckpointerBulkTest, WalGrowsWithinTheBulkBoundAndIsResetAfterwards) {
  auto database = TarnwickDatabase::open(file());
  const std::string bulk(16 * 1024, 'x');
  std::uintmax_t largest = 0;
  {
    Checkpointer::Bulk scope(database->pool()->checkpointer());
    // About 5 pages a commit: 60 MB of WAL, past the usual length and below
    // the bulk one, and long enough to take more than one cut afterwards.
    for (int i = 0; i < 3000; ++i) {
      database->write(
          [&](SQLite::Database& db) { putSetting(db, "k" + std::to_string(i % 50), bulk + std::to_string(i)); });
      largest = std::max(largest, walSize());
    }
  }
  EXPECT_GT(largest, std::uintmax_t{16} << 20) << "checkpoints ran as usual during the bulk scope";
  EXPECT_LT(largest, static_cast<std::uintmax_t>(Checkpointer::bulkStallPages + 100) * 4200);

  // The checkpoint asked for at the end starts the WAL from its beginning
  // and the file is cut back to its usual limit, with no further writes.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (walSize() > static_cast<std::uintmax_t>(Checkpointer::walFileLimitBytes) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_LE(walSize(), static_cast<std::uintmax_t>(Checkpointer::walFileLimitBytes));
  database->write([](SQLite::Database& db) { putSetting(db, "after", "1"); });
  EXPECT_EQ(database->read([](SQLite::Database& db) { return db.execAndGet("PRAGMA integrity_check").getString(); }),
            "ok");
}

}  // namespace
}  // namespace tarnwick
