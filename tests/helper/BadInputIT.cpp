// Every tool argument of every JSON type, and missing required ones, through
// the real helper: each answer is a tool result (success or an error with a
// known sentence), the helper never dies, and the database stays sound.

#include <gtest/gtest.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "helper/HelperProcess.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

using nlohmann::json;

// Calls each tool the helper lists with missing and wrongly typed arguments and holds each error
// text against a list of allowed sentences. Tool and argument names come from the helper's own
// tools/list answer, so an argument added there is tried without a change here. Valid base
// arguments are merged in so that a bad value isn't hidden behind a missing one. One helper
// process takes the whole run, and at the end it must still answer a ping and leave a sound
// database.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }
// The length test has to come first: sizes are unsigned, so a suffix longer than the text would
// wrap the start position round and make compare throw.
bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The sentences a tool may answer with for bad input.
bool isKnownSentence(const std::string& text) {
  // These must match in full. The literals are split after \x93 because a hex escape takes in all
  // hex digits that follow, so the 4 or 50 would otherwise become part of it.
  const std::vector<std::string> exact{
      "Each task needs a title.", "add_tasks needs a non-empty \"tasks\" array.", "A project needs a name.",
      "A key prefix is 1\xE2\x80\x93" "4 characters starting with a letter.", "add_tasks takes 1\xE2\x80\x93" "50 tasks.",
      "FOREIGN KEY constraint failed"};
  if (std::find(exact.begin(), exact.end(), text) != exact.end()) return true;
  // Sentences that quote the caller's value are matched by their fixed parts only. An "Unknown
  // ..." text also has to list the accepted values to pass.
  return (startsWith(text, "The \"") && endsWith(text, "\" argument is required.")) ||
         (startsWith(text, "Unknown ") && text.find(". Use one of: ") != std::string::npos) ||
         startsWith(text, "Each task is an object") ||
         (startsWith(text, "The \"key\" argument must be a text like \"TW-45\".")) ||
         (startsWith(text, "TW-1 has no criterion \"") && endsWith(text, " or its exact text.")) ||
         endsWith(text, " isn't a valid task key. Keys look like TW-45.") ||
         (startsWith(text, "No task ") && endsWith(text, " in this project. Check the key with list_tasks.")) ||
         (startsWith(text, "No Tarnwick project matches ")) ||
         (startsWith(text, "The prefix ") && endsWith(text, " is already in use.")) ||
         startsWith(text, "That folder is already linked to ");
}

class BadInputIT : public TempEnvTest {};

TEST_F(BadInputIT, EveryWrongTypeGetsAResultAndNothingBreaks) {
  auto folder = root() / "work";
  std::filesystem::create_directories(folder);
  {
    // The inner block closes this process's handle before the helper starts. The project is linked
    // to the folder the helper runs in, so calls that name no project find it.
    auto db = TarnwickDatabase::open(support() / "tarnwick.sqlite");
    Writer writer(db);
    auto project = writer.createProject("Bad input", folder.string(), std::string("TW"), "human").project;
    writer.addTasks(project.id, {TaskInput("First", "", 2, TaskType::feature, TaskStatus::todo, std::nullopt,
                                           std::nullopt, {"one", "two"})},
                    "human");
  }
  // Covers each JSON type plus edge cases within it: 1e300 doesn't fit a 64-bit integer, "   " is
  // blank but not empty, "TW-1" is a real key, and the last two objects have the field names of a
  // commit and a task with numbers in them.
  const std::vector<json> values{nullptr, true, false, 0, -1, 2.5, 1e300, -1e300, "", "   ", "x", "TW-1",
                                 json::array(), json::array({1, "a", json::object(), nullptr}),
                                 json::object(), json{{"hash", 5}}, json{{"title", 7}}};
  // Arguments that let a call get far enough for the bad one to matter.
  const std::map<std::string, json> base{
      {"create_project", {{"name", "Made"}}}, {"write_plan", {{"title", "Plan"}}},
      {"add_tasks", {{"tasks", json::array({{{"title", "New"}}})}}}, {"update_task", {{"key", "TW-1"}}},
      {"report_bug", {{"title", "Bug"}}}, {"add_note", {{"body", "Note"}}}, {"search", {{"query", "first"}}}};

  HelperProcess helper({}, folder);
  helper.initialize("claude-code", false);
  json tools = helper.request(1, "tools/list")["result"]["tools"];
  // Besides pinning the count, this stops the test on an empty list, where the loops below would
  // check nothing.
  ASSERT_EQ(tools.size(), 11u);

  std::set<std::string> sentences;
  int calls = 0;
  // An ASSERT in here leaves only the lambda, so one bad answer is reported and the remaining
  // combinations still run.
  auto check = [&](const std::string& name, const json& arguments) {
    json result = helper.callTool(name, arguments);
    ++calls;
    ASSERT_TRUE(result.contains("content")) << name << " " << arguments.dump();
    if (result["isError"] == true) {
      // An error carries one block, the sentence alone; a success carries two, the first of which
      // has to parse as JSON.
      ASSERT_EQ(result["content"].size(), 1u);
      std::string text = result["content"][0]["text"];
      EXPECT_TRUE(isKnownSentence(text)) << name << " " << arguments.dump() << " -> " << text;
      sentences.insert(text);
    } else {
      ASSERT_EQ(result["content"].size(), 2u);
      EXPECT_NO_THROW(json::parse(result["content"][0]["text"].get<std::string>()));
    }
  };

  for (const auto& tool : tools) {
    const std::string name = tool["name"];
    check(name, json::object());
    // A tool without an entry in base starts from an empty object, so its two calls per value are
    // the same.
    json baseArgs = base.count(name) ? base.at(name) : json::object();
    for (const auto& [property, schema] : tool["inputSchema"]["properties"].items()) {
      for (const auto& value : values) {
        // Each value goes out alone and then merged into the base. For update_task with a title of
        // 7, the first call lacks the key, while the second names TW-1 and gets as far as the
        // title.
        check(name, json{{property, value}});
        json mixed = baseArgs;
        mixed[property] = value;
        check(name, mixed);
        // Nested task items and commits get the same treatment.
        if (property == "tasks") check(name, json{{"tasks", json::array({json{{"title", value}}, value})}});
        if (property == "commit") check(name, json{{"key", "TW-1"}, {"commit", {{"hash", value}, {"subject", value}}}});
      }
    }
  }
  // A non-object "arguments" is a malformed request, answered as such.
  json malformed = helper.request(2, "tools/call", {{"name", "list_tasks"}, {"arguments", json::array()}});
  // -32602 is JSON-RPC's invalid params code. It comes as a protocol error with no tool result,
  // unlike the bad values inside an arguments object above.
  EXPECT_EQ(malformed["error"]["code"], -32602);
  EXPECT_EQ(helper.request(3, "ping")["result"], json::object());
  EXPECT_EQ(helper.waitForExit(), 0);
  // The two floors catch a run that tested too little. Each argument accounts for at least 34
  // calls: 17 values, alone and merged.
  EXPECT_GT(calls, 500);
  EXPECT_GT(sentences.size(), 5u);

  auto db = TarnwickDatabase::open(support() / "tarnwick.sqlite");
  db->read([](SQLite::Database& c) {
    // SQLite answers integrity_check with the single row "ok" when it finds no damage, and
    // foreign_key_check with one row per broken reference, so no row at all is the pass.
    EXPECT_EQ(c.execAndGet("PRAGMA integrity_check").getString(), "ok");
    EXPECT_FALSE(SQLite::Statement(c, "PRAGMA foreign_key_check").executeStep());
    // The first task is still there with its criteria.
    EXPECT_GE(c.execAndGet("SELECT COUNT(*) FROM task_criteria WHERE task_id = (SELECT id FROM tasks WHERE number = 1 "
                           "AND project_id = (SELECT id FROM projects WHERE key_prefix = 'TW'))")
                  .getInt64(),
              2);
  });
}

}  // namespace
}  // namespace tarnwick::test
