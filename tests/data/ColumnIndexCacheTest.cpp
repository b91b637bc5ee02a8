// Column positions remembered per statement: the cached reads must give what
// the by-name reads give, and fail exactly where they fail.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/RecordFetch.h"
#include "data/Task.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

class ColumnIndexCacheTest : public ::testing::Test {
 protected:
  ColumnIndexCacheTest() : db_((folder_ / "rows.sqlite").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
    db_.exec("CREATE TABLE rows (a TEXT, b INTEGER, c TEXT)");
    db_.exec("INSERT INTO rows VALUES ('one', 1, 'x'), ('two', 2, NULL), ('three', 'three', 'z')");
  }

  test::TempDir folder_;
  SQLite::Database db_;
};

TEST_F(ColumnIndexCacheTest, CachedReadsFollowTheStatementNotTheName) {
  // Two statements with the same column names in different places, read in
  // turn while both caches are alive.
  SQLite::Statement forward(db_, "SELECT a, b FROM rows ORDER BY rowid");
  SQLite::Statement backward(db_, "SELECT b, a FROM rows ORDER BY rowid");
  RecordFetch::ColumnIndexCache forwardColumns(forward);
  RecordFetch::ColumnIndexCache backwardColumns(backward);
  ASSERT_TRUE(forward.executeStep());
  ASSERT_TRUE(backward.executeStep());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(RecordFetch::text(forward, "a"), "one");
    EXPECT_EQ(RecordFetch::text(backward, "a"), "one");
    EXPECT_EQ(RecordFetch::integer(backward, "b"), 1);
    EXPECT_EQ(RecordFetch::integer(forward, "b"), 1);
  }
  // A statement without a cache of its own is looked up by name as before.
  SQLite::Statement plain(db_, "SELECT c, a FROM rows ORDER BY rowid");
  ASSERT_TRUE(plain.executeStep());
  EXPECT_EQ(RecordFetch::text(plain, "a"), "one");
}

TEST_F(ColumnIndexCacheTest, NamesReadInAnotherOrderOrFromAReusedBufferStillMatch) {
  SQLite::Statement statement(db_, "SELECT a, b, c FROM rows ORDER BY rowid");
  RecordFetch::ColumnIndexCache columns(statement);
  ASSERT_TRUE(statement.executeStep());
  std::string name = "c";
  EXPECT_EQ(RecordFetch::text(statement, name.c_str()), "x");
  name = "a";  // same buffer, other column
  EXPECT_EQ(RecordFetch::text(statement, name.c_str()), "one");
  EXPECT_EQ(RecordFetch::integer(statement, "b"), 1);
  EXPECT_EQ(RecordFetch::text(statement, "c"), "x");
  EXPECT_EQ(RecordFetch::text(statement, "a"), "one");
}

TEST_F(ColumnIndexCacheTest, LaterRowsStillFailOnNullWrongTypeAndMissingColumns) {
  SQLite::Statement statement(db_, "SELECT a, b, c FROM rows ORDER BY rowid");
  RecordFetch::ColumnIndexCache columns(statement);
  ASSERT_TRUE(statement.executeStep());
  EXPECT_EQ(RecordFetch::text(statement, "c"), "x");
  EXPECT_THROW(RecordFetch::text(statement, "nope"), RecordDecodingError);
  EXPECT_THROW(RecordFetch::text(statement, "nope"), RecordDecodingError);  // nothing was remembered

  ASSERT_TRUE(statement.executeStep());
  EXPECT_THROW(RecordFetch::text(statement, "c"), RecordDecodingError);
  EXPECT_EQ(RecordFetch::optionalText(statement, "c"), std::nullopt);

  ASSERT_TRUE(statement.executeStep());
  EXPECT_THROW(RecordFetch::integer(statement, "b"), RecordDecodingError);
  EXPECT_THROW(RecordFetch::integer(statement, "a"), RecordDecodingError);
}

TEST_F(ColumnIndexCacheTest, DuplicateNamesResolveAsTheStatementItselfResolvesThem) {
  SQLite::Statement statement(db_, "SELECT a AS v, c AS v FROM rows ORDER BY rowid");
  const int expected = statement.getColumnIndex("v");
  ASSERT_TRUE(statement.executeStep());
  const std::string uncached = RecordFetch::text(statement, "v");
  RecordFetch::ColumnIndexCache columns(statement);
  EXPECT_EQ(RecordFetch::text(statement, "v"), uncached);
  EXPECT_EQ(columns.index("v"), expected);
}

// A task row with an unknown status fails the fetch on the row where it
// stands, with the positions already remembered from the rows before it.
TEST_F(ColumnIndexCacheTest, AnUnknownEnumerationTextOnALaterRowFailsTheFetch) {
  db_.exec("CREATE TABLE states (status TEXT NOT NULL)");
  db_.exec("INSERT INTO states VALUES ('todo'), ('done'), ('someday')");
  SQLite::Statement statement(db_, "SELECT status FROM states ORDER BY rowid");
  RecordFetch::ColumnIndexCache columns(statement);
  std::vector<TaskStatus> read;
  EXPECT_THROW(
      {
        while (statement.executeStep()) read.push_back(RecordFetch::enumeration<TaskStatus>(statement, "status"));
      },
      RecordDecodingError);
  EXPECT_EQ(read, (std::vector<TaskStatus>{TaskStatus::todo, TaskStatus::done}));
}

}  // namespace
}  // namespace tarnwick
