// The database file deleted under a running helper (by hand or by a clean-up
// tool): the helper's next write makes the file again at the path, as a first
// start would, and is saved there; the next start finds every answered write.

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

  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file().string() + suffix);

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

}  // namespace
}  // namespace tarnwick::test
