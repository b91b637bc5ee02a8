// The real helper over pipes meeting files that are not its own, making its
// own private, and telling an agent in plain words why a write failed.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include "helper/HelperProcess.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Starts the real helper on a database path whose owner, link or mode bits were arranged
// beforehand, then compares its answers with what is on disk. One test puts another user's file
// behind the path, one checks the modes of what the helper creates or finds loosened, and one
// takes the folder away in the middle of a session. Giving files to another user needs root, so
// the first and last tests stop at their chown assertions without it.
constexpr uid_t nobody = 65534;

// Drops the file type and keeps the permission, setuid, setgid and sticky bits, so a folder with
// st_mode 040700 gives 0700. A path that can't be examined gives 0, which equals neither 0600 nor
// 0700, so a missing file fails the comparison.
unsigned permissionsOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

class OwnDatabaseIT : public TempEnvTest {
 protected:
  fs::path file() { return support() / "tarnwick.sqlite"; }
  fs::path folder() {
    auto path = root() / "work";
    fs::create_directories(path);
    return path;
  }
  static std::string text(const json& result) { return result["content"][0]["text"].get<std::string>(); }
};

TEST_F(OwnDatabaseIT, ALinkToAnotherUsersSQLiteFileIsRefusedAndLeftByteForByte) {
  const fs::path book = root() / "other" / "contacts.sqlite";
  fs::create_directories(book.parent_path());
  {
    // The block closes this connection before the file changes owner and its bytes are read for
    // the later comparison.
    SQLite::Database db(book.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE contacts (name TEXT, phone TEXT)");
    db.exec("INSERT INTO contacts VALUES ('Ada', '555-0100')");
  }
  ASSERT_EQ(::chown(book.c_str(), nobody, nobody), 0);
  fs::create_directories(support());
  // The link itself belongs to the user running the test; just its target belongs to someone else,
  // so the refusal has to depend on the target's owner.
  fs::create_symlink(book, file());
  const std::string before = readFile(book);

  HelperProcess helper({}, folder());
  helper.initialize("claude-code", false);
  json created = helper.callTool("create_project", {{"name", "Mine"}});
  EXPECT_EQ(created["isError"], true) << created.dump();
  EXPECT_EQ(text(created), "The database file " + file().string() + " is a link to " + book.string() +
                               ", which belongs to another user, so Tarnwick won't open it.");
  EXPECT_EQ(helper.waitForExit(), 0);

  EXPECT_EQ(readFile(book), before);
  // SQLite names its side files after the path it opened, so both the target's and the link's
  // names are checked. symlink_status also notices a dangling link, which a plain exists would
  // miss.
  for (const fs::path& beside : {book, file()}) {
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(beside.string() + suffix))) << beside << suffix;
    }
  }
  EXPECT_TRUE(fs::is_symlink(file()));
}

TEST_F(OwnDatabaseIT, EverythingTheHelperMakesIsTheOwnersAloneUnderUmask022) {
  // Under 022 the usual creation modes 0777 and 0666 become 0755 and 0644, so finding 0700 and
  // 0600 shows that the helper narrows them itself.
  const mode_t old = ::umask(022);  // the helper inherits it
  // The folder has to be absent, or its mode would say nothing about how the helper creates it.
  fs::remove_all(support());
  {
    HelperProcess helper({}, folder());
    helper.initialize("claude-code", false);
    json created = helper.callTool("create_project", {{"name", "Private"}});
    EXPECT_EQ(created["isError"], false) << created.dump();
    // Looked at while the helper still holds the database open, -wal and
    // -shm included.
    EXPECT_EQ(permissionsOf(support()), 0700u);
    for (const char* suffix : {"", "-wal", "-shm"}) {
      EXPECT_EQ(permissionsOf(file().string() + suffix), 0600u) << suffix;
    }
    EXPECT_EQ(helper.waitForExit(), 0);
  }
  ::umask(old);
  EXPECT_EQ(permissionsOf(support() / "Logs"), 0700u);
  EXPECT_EQ(permissionsOf(support() / "Logs" / "mcp.log"), 0600u);

  // Left readable by an older build: tightened by the next start.
  ::chmod(support().c_str(), 0755);
  ::chmod(file().c_str(), 0644);
  ::chmod((support() / "Logs").c_str(), 0755);
  ::chmod((support() / "Logs" / "mcp.log").c_str(), 0644);
  // This session calls no tool, so starting and answering initialize must be enough to tighten all
  // four modes.
  HelperProcess again({}, folder());
  again.initialize("claude-code", false);
  EXPECT_EQ(again.waitForExit(), 0);
  for (const fs::path& path : {support(), support() / "Logs"}) EXPECT_EQ(permissionsOf(path), 0700u) << path;
  for (const fs::path& path : {file(), support() / "Logs" / "mcp.log"}) EXPECT_EQ(permissionsOf(path), 0600u) << path;
}

// Run as an ordinary user: root searches any folder whatever its mode.
TEST_F(OwnDatabaseIT, ASupportFolderThatCannotBeReadIsNamedAsSuch) {
  ::chmod(root().c_str(), 0755);
  // chown changes one path and not what lies above it. root() keeps its owner, and its 0755 lets
  // the other user pass through to these folders.
  for (const fs::path& path : {support(), runtime(), home(), folder()}) {
    fs::create_directories(path);
    ASSERT_EQ(::chown(path.c_str(), nobody, nobody), 0);
  }
  HelperProcess helper({}, folder(), binPath("tarnwick-mcp"), nobody);
  helper.initialize("claude-code", false);
  // This call must succeed first, so that the refusal below comes from the changed mode and not
  // from a helper that never could write.
  json first = helper.callTool("create_project", {{"name", "Before"}});
  ASSERT_EQ(first["isError"], false) << first.dump();

  ::chmod(support().c_str(), 0);
  json refused = helper.callTool("create_project", {{"name", "After"}});
  ::chmod(support().c_str(), 0700);
  EXPECT_EQ(refused["isError"], true) << refused.dump();
  EXPECT_EQ(text(refused), "The folder " + support().string() + " can't be read: permission denied. Nothing was saved.");
  EXPECT_EQ(helper.waitForExit(), 0);

  SQLite::Database db(file().string(), SQLite::OPEN_READONLY);
  // Had the refused call been saved, group_concat would give both names, such as "Before,After".
  EXPECT_EQ(db.execAndGet("SELECT group_concat(name) FROM projects").getString(), "Before");
}

}  // namespace
}  // namespace tarnwick::test
