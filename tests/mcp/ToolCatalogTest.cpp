/*
 * Pins the tool listing that clients are given: names, order, schemas and exact wording. The tests
 * take the tools from ToolCatalog, either as the whole list or one by one, and compare their JSON
 * with expected values written out here. A changed tool, argument or text therefore has to be
 * changed here too. The last test calls the catalog from several threads at once and expects equal
 * lists.
 */
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "mcp/JSONOutput.h"
#include "mcp/ToolCatalog.h"

namespace tarnwick {
namespace {

using nlohmann::json;

// Returns the keys in the order the JSON object iterates them. nlohmann::json keeps objects sorted
// by key, so expected lists must be alphabetical, whatever order the schema was built in.
std::vector<std::string> keysOf(const json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST(ToolCatalog, ElevenToolsInFixedOrderEveryTime) {
  auto tools = ToolCatalog::tools();
  std::vector<std::string> names;
  for (const auto& tool : tools) names.push_back(tool.name);
  EXPECT_EQ(names, (std::vector<std::string>{"get_context", "list_projects", "create_project", "write_plan",
                                             "add_tasks", "list_tasks", "next_task", "update_task", "report_bug",
                                             "add_note", "search"}));
  // A second call must give an equal list, descriptions and schemas included, not just the same
  // names.
  EXPECT_EQ(ToolCatalog::tools(), tools);
}

TEST(ToolCatalog, SchemasDeclareExactlyTheirPropertiesAndRequiredNames) {
  struct Case {
    const char* tool;
    std::vector<std::string> properties;  // sorted
    std::optional<std::vector<std::string>> required;
  };
  // Rows are matched to tools() by position, so they must stand in the same order as the catalog.
  // A nullopt in the last column means that the schema has no "required" key at all, which is
  // different from an empty array.
  const Case cases[] = {
      {"get_context", {"project"}, std::nullopt},
      {"list_projects", {}, std::nullopt},
      {"create_project", {"key_prefix", "name", "repo_path"}, std::vector<std::string>{"name"}},
      {"write_plan", {"body", "plan_id", "project", "status", "tasks", "title"}, std::vector<std::string>{"title"}},
      {"add_tasks", {"project", "tasks"}, std::vector<std::string>{"tasks"}},
      {"list_tasks",
       {"assignee", "kind", "limit", "milestone", "priority_max", "project", "status", "tag", "text"},
       std::nullopt},
      {"next_task", {"claim", "project"}, std::nullopt},
      {"update_task",
       {"add_criteria", "archive", "assignee", "blocked", "branch", "check_criteria", "commit", "description",
        "files_touched", "key", "milestone", "plan_id", "priority", "project", "status", "tags", "title"},
       std::vector<std::string>{"key"}},
      {"report_bug",
       {"actual", "environment", "error_text", "expected", "files", "priority", "project", "repro_steps",
        "severity", "title"},
       std::vector<std::string>{"title"}},
      {"add_note", {"body", "key", "project"}, std::vector<std::string>{"body"}},
      {"search", {"limit", "project", "query"}, std::vector<std::string>{"query"}},
  };
  auto tools = ToolCatalog::tools();
  // This has to be an ASSERT: the loop indexes cases by the position in tools, and a longer
  // catalog would read past the end of the array.
  ASSERT_EQ(tools.size(), std::size(cases));
  for (size_t i = 0; i < tools.size(); ++i) {
    const auto& c = cases[i];
    // Reading through a const reference matters: operator[] on a non-const json inserts missing
    // keys, which would upset the key count below.
    const json& schema = tools[i].inputSchema;
    SCOPED_TRACE(c.tool);
    EXPECT_EQ(tools[i].name, c.tool);
    EXPECT_EQ(schema["type"], "object");
    EXPECT_EQ(keysOf(schema["properties"]), c.properties);
    if (c.required) {
      EXPECT_EQ(schema["required"], json(*c.required));
    } else {
      EXPECT_FALSE(schema.contains("required"));
    }
    // "type" and "properties" make two keys, and "required" makes three. Any further key in a
    // schema fails here.
    EXPECT_EQ(keysOf(schema).size(), c.required ? 3u : 2u);
    // The listing carries exactly three fields per tool.
    EXPECT_EQ(keysOf(tools[i].toJson()), (std::vector<std::string>{"description", "inputSchema", "name"}));
  }
  // A tool without arguments still needs "properties" as an empty object; an empty json value
  // would be encoded as null.
  EXPECT_EQ(JSONOutput::encode(ToolCatalog::listProjects().inputSchema), R"({"properties":{},"type":"object"})");
}

TEST(ToolCatalog, NestedSchemasAndSharedProjectArgument) {
  const json& addTasks = ToolCatalog::addTasks().inputSchema;
  const json& items = addTasks["properties"]["tasks"]["items"];
  EXPECT_EQ(items["required"], json::array({"title"}));
  EXPECT_EQ(keysOf(items["properties"]),
            (std::vector<std::string>{"criteria", "description", "milestone", "plan_id", "priority", "status", "tags",
                                      "title", "type"}));
  // Both sides are compared as parsed JSON, so whitespace and key order in the literal don't
  // matter, but a missing or extra field does.
  EXPECT_EQ(items["properties"]["criteria"],
            json::parse(R"({"type":"array","items":{"type":"string"},"description":"Acceptance criteria."})"));

  // The task items of write_plan are declared only as objects. Their fields are not repeated in
  // the schema; the description points to add_tasks for them.
  EXPECT_EQ(ToolCatalog::writePlan().inputSchema["properties"]["tasks"],
            json::parse(R"({"type":"array","items":{"type":"object"},
              "description":"Optional tasks to create and attach, same shape as add_tasks items."})"));

  // "required" sits inside the nested object: a commit may be left out, but one that is given has
  // to name its hash.
  EXPECT_EQ(ToolCatalog::updateTask().inputSchema["properties"]["commit"],
            json::parse(R"({"type":"object","description":"A commit to link: {hash, subject?}.",
              "properties":{"hash":{"type":"string","description":"Commit hash."},
                            "subject":{"type":"string","description":"Commit subject."}},
              "required":["hash"]})"));

  // Nine of the eleven tools take this argument, and its schema must be identical in each of them.
  // The two exceptions are list_projects and create_project.
  const json project = json::parse(
      R"({"type":"string","description":"Project key, name or id. Defaults to the project for the current folder."})");
  for (const auto& tool : ToolCatalog::tools()) {
    bool has = tool.inputSchema["properties"].contains("project");
    EXPECT_EQ(has, tool.name != "list_projects" && tool.name != "create_project") << tool.name;
    if (has) {
      EXPECT_EQ(tool.inputSchema["properties"]["project"], project) << tool.name;
    }
  }
}

TEST(ToolCatalog, TextsAreByteExact) {
  // The dash is spelled as its UTF-8 bytes. The literal is split after \x93 because a hex escape
  // takes in every hex digit that follows, so "\x93" directly before "50" would be read as one
  // oversized escape.
  EXPECT_EQ(ToolCatalog::addTasks().description,
            "Add one or more tasks to the board (1\xE2\x80\x93" "50 at a time). Use this to track new work before "
            "you start it, instead of working untracked. New tasks default to Todo, where agents can pick them up "
            "with next_task; use status \"backlog\" to park a task so it is not picked up until a human moves it "
            "to Todo.");
  const json& items = ToolCatalog::addTasks().inputSchema["properties"]["tasks"];
  EXPECT_EQ(items["description"],
            "Tasks to add. Each: {title (required), description?, priority? 0\xE2\x80\x93" "3, type?, status? "
            "backlog|todo, plan_id?, milestone?, criteria? [string], tags? [string]}.");
  // No split is needed after \x94 here, because the space that follows it is not a hex digit.
  EXPECT_EQ(items["items"]["properties"]["status"]["description"],
            "todo (default) \xE2\x80\x94 agents can pick it up; or backlog \xE2\x80\x94 parked until a human moves "
            "it to Todo.");
  EXPECT_EQ(ToolCatalog::createProject().inputSchema["properties"]["key_prefix"]["description"],
            "Optional key prefix (1\xE2\x80\x93" "4 chars, starts with a letter). Auto-generated if omitted.");
  EXPECT_EQ(ToolCatalog::listTasks().inputSchema["properties"]["assignee"]["description"],
            "Actor id, or 'me' (the calling agent), or 'human'.");
  EXPECT_EQ(ToolCatalog::getContext().description,
            "Load this project's Tarnwick board: active plan, open tasks by status, open bugs and recent notes. "
            "Call this at the start of every session before doing anything else.");
  EXPECT_EQ(ToolCatalog::updateTask().inputSchema["properties"]["check_criteria"]["description"],
            "Criteria to tick off (1-based index or exact text).");
}

TEST(ToolCatalog, FirstUseFromManyThreadsGivesOneCatalog) {
  // The slots exist before any thread starts and each thread writes only its own, so the vector
  // needs no lock.
  std::vector<std::vector<Tool>> seen(8);
  std::vector<std::thread> threads;
  // i is captured by value because the loop goes on changing it while the threads run. seen is
  // captured by reference and outlives them, since all are joined before it is read.
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = ToolCatalog::tools(); });
  for (auto& t : threads) t.join();
  for (const auto& s : seen) EXPECT_EQ(s, seen.front());
}

}  // namespace
}  // namespace tarnwick
