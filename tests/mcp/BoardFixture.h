#pragma once
// A real database in a temp support folder with a Writer and a ToolRouter on
// it, plus small helpers to fill a board and call tools.

#include <gtest/gtest.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "mcp/ToolRouter.h"
#include "support/TempEnv.h"

namespace tarnwick::test {

class BoardFixture : public TempEnvTest {
 protected:
  BoardFixture()
      : database(TarnwickDatabase::open(support() / "tarnwick.sqlite")), writer(database), router(database) {}

  // A project linked to a new folder <root>/<prefix>.
  Project makeProject(const std::string& name, const std::string& prefix) {
    auto folder = root() / prefix;
    std::filesystem::create_directories(folder);
    return writer.createProject(name, folder.string(), prefix, "human").project;
  }

  std::vector<Task> addTasks(const Project& project, std::vector<TaskInput> items) {
    return writer.addTasks(project.id, items, "human");
  }

  // A context calling from the project's folder as the given agent.
  CallContext contextIn(const Project& project, const std::string& agentId = "claude_code",
                        std::optional<std::string> sessionId = std::nullopt) {
    return CallContext{agentId, sessionId, project.repoPath, {}};
  }

  ToolOutcome call(const std::string& tool, const nlohmann::json& arguments, const CallContext& context) {
    return router.call(tool, arguments, context);
  }

  // The sentence of the error a call throws, or "" when it succeeds.
  std::string errorOf(const std::string& tool, const nlohmann::json& arguments, const CallContext& context) {
    try {
      router.call(tool, arguments, context);
      return "";
    } catch (const std::exception& error) {
      return error.what();
    }
  }

  static std::vector<std::string> keysIn(const nlohmann::json& list) {
    std::vector<std::string> keys;
    for (const auto& item : list) keys.push_back(item["key"]);
    return keys;
  }

  std::shared_ptr<TarnwickDatabase> database;
  Writer writer;
  ToolRouter router;
};

}  // namespace tarnwick::test
