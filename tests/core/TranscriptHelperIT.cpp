// The claimed task's key read back from the real helper's next_task answer, as
// Claude Code records it in a transcript, then imported by the scanner.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "UsageFixtures.h"
#include "core/usage/TranscriptKeys.h"
#include "core/usage/TranscriptParser.h"
#include "core/usage/UsageScanner.h"
#include "data/RecordFetch.h"
#include "data/TarnwickDatabase.h"
#include "data/TokenUsage.h"
#include "helper/HelperProcess.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Adds nothing to the base fixture, whose home() and support() give the folders for the transcript
// and the database; the name only groups the test.
class TranscriptHelperIT : public test::TempEnvTest {};

TEST_F(TranscriptHelperIT, NextTaskAnswerOpensTheClaimedTaskNotTheOneHeld) {
  fs::path repo = home() / "code" / "tarnwick";
  fs::create_directories(repo);
  // Declared outside the block so that the answer outlives the helper process, which has exited
  // before the scanner opens the database.
  json content;
  {
    test::HelperProcess helper({}, repo);
    helper.initialize("claude-code", /*withRoots=*/false);
    helper.callTool("create_project", {{"name", "Tarnwick"}, {"repo_path", repo.string()}, {"key_prefix", "TW"}});
    // The tasks become TW-1 and TW-2 in this order. Priority 0 makes next_task pick the second,
    // and the AB-1 in its title is a decoy for a reader that takes any key-shaped text.
    helper.callTool("add_tasks", {{"tasks", json::array({{{"title", "Held task"}, {"priority", 3}},
                                                          {{"title", "Claimed task, see AB-1"}, {"priority", 0}}})}});
    // Must come before next_task: TW-1 has to be in progress already to be listed in the answer
    // beside the newly claimed task.
    helper.callTool("update_task", {{"key", "TW-1"}, {"status", "in_progress"}, {"assignee", "me"}});
    auto result = helper.callTool("next_task");
    content = result["content"];
    ASSERT_EQ(helper.waitForExit(), 0);
  }
  ASSERT_TRUE(content.is_array());
  ASSERT_EQ(content.size(), 2u) << content.dump();
  std::string joined = content[0]["text"].get<std::string>() + "\n" + content[1]["text"].get<std::string>();
  ASSERT_NE(joined.find("\"key\":\"TW-2\""), std::string::npos) << joined;
  // The first key-shaped token of the answer is the task the agent already holds.
  ASSERT_EQ(TranscriptKeys::firstMatch(TranscriptKeys::upper(joined)), "TW-1") << joined;

  // The order and the shared id call-1 matter, because a result counts only for a call already
  // seen. Message a precedes the answer and so lies outside the window; message b follows it and
  // should be charged to TW-2.
  std::vector<json> lines = {
      test::assistantLine("a", repo.string(),
                          json::array({{{"type", "tool_use"}, {"id", "call-1"}, {"name", "mcp__tarnwick__next_task"},
                                        {"input", json::object()}}}),
                          5, "s-1"),
      {{"type", "user"},
       {"timestamp", "2026-03-01T10:00:01.000Z"},
       {"message",
        {{"role", "user"},
         {"content", json::array({{{"type", "tool_result"}, {"tool_use_id", "call-1"}, {"content", content}}})}}}},
      test::assistantLine("b", repo.string(), json::array(), 5, "s-1"),
  };
  std::string data;
  for (const auto& line : lines) data += line.dump() + "\n";

  TranscriptParser parser{{"mcp__tarnwick__"}, "claude_code", 1800};
  auto parsed = parser.parse(data);
  ASSERT_EQ(parsed.usages.size(), 2u);
  EXPECT_EQ(parsed.usages[1].taskKey, "TW-2");
  EXPECT_EQ(parsed.usages[1].phase, UsagePhase::inProgress);

  // The file has to lie below the folder that defaultClaudeProjectsRoot() returns, or the scan
  // would find nothing.
  test::writeFile(home() / ".claude" / "projects" / "-code-tarnwick" / "s-1.jsonl", data);
  auto database = TarnwickDatabase::open(support() / "tarnwick.sqlite");
  UsageScanner scanner{database, parser};
  EXPECT_EQ(scanner.scan(UsageScanner::defaultClaudeProjectsRoot()), (UsageScanner::ScanResult{1, 0, 2}));
  auto claimed = database->read([](SQLite::Database& db) {
    // The message key joins message id and request id, here b and req-b. The join on tasks.number
    // proves that the text key TW-2 was turned into the id of the row the helper wrote; an
    // unlinked usage row would give no result.
    return RecordFetch::fetchOne<TokenUsage>(
        db,
        "SELECT token_usage.* FROM token_usage JOIN tasks ON tasks.id = token_usage.task_id "
        "WHERE token_usage.message_key = ? AND tasks.number = 2",
        std::string("b:req-b"));
  });
  ASSERT_TRUE(claimed);
  EXPECT_EQ(claimed->phase, "in_progress");
}

}  // namespace
}  // namespace tarnwick
