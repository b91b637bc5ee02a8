// The database file deleted under a running helper (by hand or by a clean-up
// tool): the helper's next write makes the file again at the path, as a first
// start would, and is saved there; the next start finds every answered write.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include "helper/HelperProcess.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

using nlohmann::json;

class ReplacedDatabaseIT : public TempEnvTest {
 protected:
  std::filesystem::path file() { return support() / "tarnwick.sqlite"; }
  std::vector<std::string> column(const std::string& sql) {
    SQLite::Database db(file().string());
    SQLite::Statement statement(db, sql);
    std::vector<std::string> values;
    while (statement.executeStep()) values.push_back(statement.getColumn(0).getString());
    return values;
  }
};

TEST_F(ReplacedDatabaseIT, WritesAfterTheFilesWereDeletedAreInTheFileAtThePath) {
  const auto folder = root() / "work";
  std::filesystem::create_directories(folder);
  HelperProcess helper({}, folder);
  helper.initialize("claude-code", false);
  json before = helper.callTool("create_project", {{"name", "Before"}});
  ASSERT_EQ(before["isError"], false) << before.dump();

  removeDatabaseFiles(file());

  json after = helper.callTool("create_project", {{"name", "After"}});
  ASSERT_EQ(after["isError"], false) << after.dump();
  json added = helper.callTool("add_tasks", {{"tasks", json::array({{{"title", "Saved"}}})}});
  ASSERT_EQ(added["isError"], false) << added.dump();
  json noted = helper.callTool("add_note", {{"body", "Kept"}});
  ASSERT_EQ(noted["isError"], false) << noted.dump();
  // Reads see the new file too.
  json listed = helper.callTool("list_projects");
  ASSERT_EQ(listed["isError"], false) << listed.dump();
  EXPECT_EQ(listed["content"][0]["text"].get<std::string>().find("Before"), std::string::npos) << listed.dump();
  EXPECT_EQ(helper.waitForExit(), 0);

  EXPECT_EQ(column("SELECT name FROM projects"), std::vector<std::string>{"After"});
  EXPECT_EQ(column("SELECT title FROM tasks"), std::vector<std::string>{"Saved"});
  EXPECT_EQ(column("SELECT body FROM notes"), std::vector<std::string>{"Kept"});
}

// A call whose project disappears with the file is told of the project in
// the words the agent used, never by an internal id.
TEST_F(ReplacedDatabaseIT, AProjectGoneWithTheFileIsNamedAsTheAgentKnewIt) {
  const auto folder = root() / "work";
  std::filesystem::create_directories(folder);
  const struct {
    json arguments;
    std::string error;
  } cases[] = {
      {{{"project", "be"}},
       "No Tarnwick project matches \"be\". Call list_projects to see the keys, or create_project."},
      {json::object(),
       "The project this session was using is gone. Call list_projects to see the keys, or create_project."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.dump());
    HelperProcess helper({}, folder);
    helper.initialize("claude-code", false);
    json before = helper.callTool("create_project", {{"name", "Before"}, {"key_prefix", "BE"}});
    ASSERT_EQ(before["isError"], false) << before.dump();
    ASSERT_EQ(helper.callTool("list_tasks")["isError"], false);  // a reader holds the old file
    removeDatabaseFiles(file());

    json arguments = c.arguments;
    arguments["tasks"] = json::array({{{"title", "Lost"}}});
    json added = helper.callTool("add_tasks", arguments);
    EXPECT_EQ(added["isError"], true) << added.dump();
    EXPECT_EQ(added["content"][0]["text"], c.error);
    EXPECT_EQ(helper.waitForExit(), 0);
    removeDatabaseFiles(file());
  }
}

// A session's later reads meet the file at the path as its writes do: a link
// to another user's database put in place mid-session is refused (never
// read, never changed), and a file deleted before the session's first read
// is made again rather than answered with "no such table".
TEST_F(ReplacedDatabaseIT, ReadsAfterTheFileWasReplacedReadOnlyTheSessionsOwnFile) {
  const auto folder = root() / "work";
  std::filesystem::create_directories(folder);
  const auto foreign = root() / "other" / "tarnwick.sqlite";
  std::filesystem::create_directories(foreign.parent_path());
  {
    SQLite::Database db(foreign.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT)");
    db.exec("INSERT INTO settings VALUES ('owner', 'other')");
  }
  ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  const std::string before = readFile(foreign);

  {
    HelperProcess helper({}, folder);
    helper.initialize("claude-code", false);
    ASSERT_EQ(helper.callTool("create_project", {{"name", "Mine"}})["isError"], false);
    removeDatabaseFiles(file());
    std::filesystem::create_symlink(foreign, file());
    for (const char* tool : {"list_projects", "get_context", "search"}) {
      SCOPED_TRACE(tool);
      json answer = helper.callTool(tool, {{"query", "owner"}});
      EXPECT_EQ(answer["isError"], true) << answer.dump();
      EXPECT_NE(answer.dump().find("belongs to another user"), std::string::npos) << answer.dump();
    }
    EXPECT_EQ(helper.waitForExit(), 0);
  }
  EXPECT_EQ(readFile(foreign), before);
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    EXPECT_FALSE(std::filesystem::exists(foreign.string() + suffix)) << suffix;
  }

  std::filesystem::remove(file());
  HelperProcess helper({}, folder);
  helper.initialize("claude-code", false);
  removeDatabaseFiles(file());
  json listed = helper.callTool("list_projects");
  EXPECT_EQ(listed["isError"], false) << listed.dump();
  EXPECT_EQ(listed.dump().find("no such table"), std::string::npos) << listed.dump();
  // This session never had a project, so none is "gone".
  json added = helper.callTool("add_tasks", {{"tasks", json::array({{{"title", "Lost"}}})}});
  EXPECT_EQ(added["isError"], true) << added.dump();
  EXPECT_EQ(added["content"][0]["text"].get<std::string>().rfind("No Tarnwick project matches this folder.", 0), 0u)
      << added.dump();
  EXPECT_EQ(helper.waitForExit(), 0);
}

}  // namespace
}  // namespace tarnwick::test
