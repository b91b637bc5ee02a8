// One agent's whole session through the real helper binary: from creating
// its project to reading back what it did.

#include <gtest/gtest.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include "data/TarnwickDatabase.h"
#include "helper/HelperProcess.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

using nlohmann::json;

// Plays one agent's session against a single helper process, checking each reply before the next
// call. The calls build on one another: task numbers are handed out in order, so later steps name
// keys such as TW-1 and TW-4 that earlier steps created, and moving or adding a call shifts them.
// Replies go through one helper method that splits them into payload and summary sentence. Once
// the process has exited, the test opens the same database file itself and checks who the rows are
// credited to.
class AgentSessionIT : public TempEnvTest {
 protected:
  // Calls a tool that must succeed; returns {payload, summary}.
  std::pair<json, std::string> ok(HelperProcess& helper, const std::string& tool, const json& arguments) {
    // A successful reply holds two text blocks: the payload as JSON text, then a sentence for
    // people. The checks are EXPECT because gtest's ASSERT can't be used in a function that
    // returns a value. If the call failed, parsing its plain error sentence as JSON throws, which
    // still fails the test.
    json result = helper.callTool(tool, arguments);
    EXPECT_EQ(result["isError"], false) << tool << ": " << result.dump();
    EXPECT_EQ(result["content"].size(), 2u);
    return {json::parse(result["content"][0]["text"].get<std::string>()), result["content"][1]["text"]};
  }
};

TEST_F(AgentSessionIT, AnAgentDrivesTheBoardEndToEnd) {
  auto folder = root() / "work" / "tarnwick";
  std::filesystem::create_directories(folder);
  HelperProcess helper({}, folder);
  helper.initialize("claude-code", false);

  auto [project, created] = ok(helper, "create_project", {{"name", "Tarnwick"}, {"key_prefix", "TW"}});
  EXPECT_EQ(created, "Created Tarnwick (TW).");
  // The path is compared in resolved form, since a temporary folder can sit behind a symbolic
  // link.
  EXPECT_EQ(project["repo_path"], std::filesystem::canonical(folder).string());

  // Numbers follow array order: "Export board" becomes TW-1, "Fix login" TW-2 and "Someday" TW-3.
  // Only the last is put in the backlog, so two tasks are ready to pick up.
  auto [added, addedSummary] = ok(helper, "add_tasks",
      {{"tasks", json::array({{{"title", "Export board"}, {"priority", 1}, {"criteria", {"CSV", "Markdown"}},
                               {"tags", {"export"}}},
                              {{"title", "Fix login"}, {"priority", 0}, {"type", "chore"}},
                              {{"title", "Someday"}, {"status", "backlog"}}})}});
  EXPECT_EQ(addedSummary, "Added 3 tasks: TW-1, TW-2, TW-3.");
  EXPECT_EQ(added, json::parse(R"({"created":["TW-1","TW-2","TW-3"]})"));

  EXPECT_EQ(ok(helper, "list_tasks", {{"status", {"todo"}}}).second, "2 tasks.");
  // TW-2 would pass the priority limit (0 is within 1) but lacks the tag, so only TW-1 is left.
  auto [tagged, taggedSummary] = ok(helper, "list_tasks", {{"tag", "export"}, {"priority_max", 1}});
  EXPECT_EQ(taggedSummary, "1 task.");
  EXPECT_EQ(tagged["tasks"][0], json::parse(R"({"key":"TW-1","title":"Export board","status":"todo","kind":"task",
      "priority":1,"blocked":false,"assignee":null})"));

  // With claim off the call only looks: TW-2 wins because priority 0 comes before 1, and it must
  // still be free for the claiming call that follows.
  EXPECT_EQ(ok(helper, "next_task", {{"claim", false}}).second, "Next up is TW-2: Fix login.");
  auto [claimed, claimedSummary] = ok(helper, "next_task", json::object());
  EXPECT_EQ(claimedSummary, "Claimed TW-2: Fix login.");
  EXPECT_EQ(claimed["task"]["assignee"], "claude_code");
  EXPECT_EQ(ok(helper, "update_task", {{"key", "TW-2"}, {"status", "done"}}).second, "Updated TW-2.");

  EXPECT_EQ(ok(helper, "next_task", json::object()).second, "Claimed TW-1: Export board.");
  // The key is accepted in lower case, and a criterion can be named by its position counted from 1
  // ("1" is CSV) or by its text in any case ("markdown").
  auto [review, reviewSummary] = ok(helper, "update_task",
      {{"key", "tw-1"}, {"status", "in_review"}, {"check_criteria", {"1", "markdown"}},
       {"files_touched", {"src/export.cpp"}}, {"commit", {{"hash", "0123456789abcdef"}, {"subject", "TW-1 export"}}}});
  EXPECT_EQ(reviewSummary, "Updated TW-1.");
  EXPECT_EQ(review["status"], "in_review");
  EXPECT_EQ(review["criteria"], json::parse(R"([{"text":"CSV","done":true,"done_by":"claude_code"},
      {"text":"Markdown","done":true,"done_by":"claude_code"}])"));
  EXPECT_EQ(review["files"], json::array({"src/export.cpp"}));
  auto [done, doneSummary] = ok(helper, "update_task", {{"key", "TW-1"}, {"status", "done"}});
  EXPECT_TRUE(done["completed_at"].is_string());
  // TW-3 still exists but sits in the backlog, which next_task doesn't draw from.
  EXPECT_EQ(ok(helper, "next_task", json::object()).second, "Todo is empty.");

  // Bugs share the number series with tasks, so this one takes TW-4 and the plan's two tasks below
  // take TW-5 and TW-6.
  auto [bug, bugSummary] = ok(helper, "report_bug",
      {{"title", "Export drops emoji"}, {"severity", "high"}, {"repro_steps", "Export a card with \xF0\x9F\x90\x9B"}});
  EXPECT_EQ(bugSummary, "Reported bug TW-4: Export drops emoji.");
  EXPECT_EQ(bug, json::parse(R"({"key":"TW-4","severity":"high","status":"todo"})"));

  auto [plan, planSummary] = ok(helper, "write_plan",
      {{"title", "Launch"}, {"body", "Ship the export."}, {"status", "active"},
       {"tasks", json::array({{{"title", "Write docs"}}, {{"title", "Announce"}}})}});
  EXPECT_EQ(planSummary, "Saved the plan \"Launch\" with 2 tasks.");
  EXPECT_EQ(plan["created_tasks"], json::array({"TW-5", "TW-6"}));

  EXPECT_EQ(ok(helper, "add_note", {{"body", "Export needs a progress bar"}, {"key", "TW-1"}}).second,
            "Added a note on TW-1.");
  EXPECT_EQ(ok(helper, "add_note", {{"body", "Did the export; docs left"}}).second, "Added a note to Tarnwick.");

  auto [found, foundSummary] = ok(helper, "search", {{"query", "export"}});
  std::set<std::string> refs;
  // Tasks are referred to by key and plans by title. The plan matches through its body, as
  // "Launch" itself doesn't contain the word.
  for (const auto& hit : found["results"]) refs.insert(hit["ref"]);
  EXPECT_TRUE(refs.count("TW-1")) << found.dump();
  EXPECT_TRUE(refs.count("TW-4")) << found.dump();
  EXPECT_TRUE(refs.count("Launch")) << found.dump();

  auto [context, contextSummary] = ok(helper, "get_context", json::object());
  // Six tasks exist and TW-1 and TW-2 are done, which leaves four open: TW-3 to TW-6. The bug TW-4
  // counts as open work and as an open bug.
  EXPECT_EQ(contextSummary, "Loaded Tarnwick (TW): 4 open, 0 in progress, 1 open bug.");
  EXPECT_EQ(context["plans"][0]["tasks_total"], 2);
  EXPECT_EQ(context["tasks"]["done"].size(), 2u);
  EXPECT_EQ(context["notes"].size(), 2u);
  EXPECT_EQ(context["your_current_task"]["key"], "TW-1");
  EXPECT_EQ(ok(helper, "list_projects", json::object()).second, "1 project.");
  // The helper has exited before the file is opened here, so the counts below cover all it wrote.
  EXPECT_EQ(helper.waitForExit(), 0);

  // Everything the agent did is attributed to it.
  auto db = TarnwickDatabase::open(support() / "tarnwick.sqlite");
  db->read([](SQLite::Database& c) {
    EXPECT_EQ(c.execAndGet("SELECT COUNT(*) FROM activity WHERE actor <> 'claude_code'").getInt64(), 0);
    EXPECT_GT(c.execAndGet("SELECT COUNT(*) FROM activity").getInt64(), 10);
    // Six is three from add_tasks, one from report_bug and two from write_plan.
    EXPECT_EQ(c.execAndGet("SELECT COUNT(*) FROM tasks WHERE created_by = 'claude_code'").getInt64(), 6);
    EXPECT_EQ(c.execAndGet("SELECT COUNT(*) FROM agent_sessions WHERE project_id IS NOT NULL").getInt64(), 1);
  });
}

}  // namespace
}  // namespace tarnwick::test
