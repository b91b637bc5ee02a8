/*
 * Builds the tool descriptions and JSON argument schemas once per process and hands out references
 * to them. Small helpers make the schema fragments, each accessor combines them into a
 * function-local static Tool, and tools() fixes the order in which listResult() turns them into
 * JSON and listResultText() into text. Each stage pulls in the one before it on first use, so no
 * start-up call is needed. The results stay fixed afterwards, so an edit to a description or
 * schema reaches both the JSON and the text form.
 */
#include "mcp/ToolCatalog.h"

#include <initializer_list>
#include <utility>

namespace tarnwick {

using nlohmann::json;

json Tool::toJson() const {
  // nlohmann::json keeps object keys sorted, so the serialized entry reads description,
  // inputSchema, name, whatever the order written here.
  return json{{"name", name}, {"description", description}, {"inputSchema", inputSchema}};
}

namespace ToolCatalog {

namespace {

// The fragment carries only a type and a description. Ranges, defaults and allowed words such as
// "0–3" are therefore prose for the agent; the schema itself does not enforce them.
json prop(const char* type, const char* description) {
  return json{{"type", type}, {"description", description}};
}

json arrayProp(const char* itemType, const char* description) {
  // The doubled braces around the item type matter: {{"type", itemType}} is a list holding one
  // key-value pair and becomes an object, while {"type", itemType} would become an array of two
  // strings.
  return json{{"type", "array"}, {"items", {{"type", itemType}}}, {"description", description}};
}

// Makes an object schema from ready-made properties. The names in required are not checked against
// the properties, so a misspelt name would demand an argument that the schema never describes.
json object(json properties, std::initializer_list<const char*> required) {
  json schema{{"type", "object"}, {"properties", std::move(properties)}};
  // With no required names the key is left out altogether instead of being written as an empty
  // array.
  if (required.size() > 0) {
    json names = json::array();
    for (const char* name : required) names.push_back(name);
    schema["required"] = std::move(names);
  }
  return schema;
}

// One shared fragment keeps the wording of the project argument identical in the tools that take
// it; each schema receives its own copy. Being a function-local static, it is ready whenever an
// accessor first asks for it, whatever the initialization order of other globals.
const json& projectArg() {
  static const json arg =
      prop("string", "Project key, name or id. Defaults to the project for the current folder.");
  return arg;
}

}  // namespace

const Tool& getContext() {
  // The braces around "project" form a one-property object, and the empty second list makes that
  // argument optional. The static lives until the process ends, so callers may keep the returned
  // reference.
  static const Tool tool{
      "get_context",
      "Load this project's Tarnwick board: active plan, open tasks by status, open bugs and recent "
      "notes. Call this at the start of every session before doing anything else.",
      object({{"project", projectArg()}}, {})};
  return tool;
}

const Tool& listProjects() {
  // A tool without arguments passes json::object() explicitly, which gives "properties": {}. An
  // empty {} would make a null JSON value there instead.
  static const Tool tool{
      "list_projects",
      "List every Tarnwick project with its key, name, repo path and open task counts. Use it to see "
      "what projects exist.",
      object(json::object(), {})};
  return tool;
}

const Tool& createProject() {
  static const Tool tool{
      "create_project",
      "Create a Tarnwick project for a repo. Pass a name; repo_path defaults to the current folder. "
      "Returns the key prefix used for task keys. If the folder is already linked, returns that "
      "project instead.",
      object({{"name", prop("string", "Project name.")},
              {"repo_path", prop("string", "Absolute path to the repo. Defaults to the current folder.")},
              {"key_prefix",
               prop("string", "Optional key prefix (1–4 chars, starts with a letter). Auto-generated if omitted.")}},
             {"name"})};
  return tool;
}

const Tool& writePlan() {
  // The tasks items are declared only as type object; their fields are described by reference to
  // add_tasks, so a change to the item shape there also changes what this description promises.
  // title is required even when plan_id is passed.
  static const Tool tool{
      "write_plan",
      "Write or update a project plan in markdown, optionally creating its tasks in the same step. Use "
      "it to turn a README or an idea into a tracked plan with tasks.",
      object({{"title", prop("string", "Plan title.")},
              {"body", prop("string", "Plan body in markdown.")},
              {"plan_id", prop("string", "Pass to update an existing plan.")},
              {"status", prop("string", "draft | active | done.")},
              {"tasks", arrayProp("object", "Optional tasks to create and attach, same shape as add_tasks items.")},
              {"project", projectArg()}},
             {"title"})};
  return tool;
}

const Tool& addTasks() {
  // The lambda runs once, during the static's initialization, and gives the nested item schema a
  // named local to be built in before the tool is assembled.
  static const Tool tool = [] {
    json item = object(
        {{"title", prop("string", "Task title.")},
         {"description", prop("string", "Markdown description.")},
         {"priority", prop("integer", "0–3 (P0..P3), default 2.")},
         {"type", prop("string", "feature | chore | refactor.")},
         {"status", prop("string",
                         "todo (default) — agents can pick it up; or backlog — parked until a human moves "
                         "it to Todo.")},
         {"plan_id", prop("string", "Attach to a plan.")},
         {"milestone", prop("string", "Milestone name; created if missing.")},
         {"criteria", arrayProp("string", "Acceptance criteria.")},
         {"tags", arrayProp("string", "Tags.")}},
        {"title"});
    // This is written out by hand because arrayProp() can state only an item type, while here
    // items is a whole object schema. The description repeats the item's fields in prose, so both
    // must be edited together when a field is added or renamed.
    json tasks{{"type", "array"},
               {"items", std::move(item)},
               {"description",
                "Tasks to add. Each: {title (required), description?, priority? 0–3, type?, status? "
                "backlog|todo, plan_id?, milestone?, criteria? [string], tags? [string]}."}};
    return Tool{
        "add_tasks",
        "Add one or more tasks to the board (1–50 at a time). Use this to track new work before you "
        "start it, instead of working untracked. New tasks default to Todo, where agents can pick them "
        "up with next_task; use status \"backlog\" to park a task so it is not picked up until a human "
        "moves it to Todo.",
        object({{"tasks", std::move(tasks)}, {"project", projectArg()}}, {"tasks"})};
  }();
  return tool;
}

const Tool& listTasks() {
  // Every filter is optional, so a call with no arguments fits the schema. status is the one
  // filter declared as an array; the others take a single value.
  static const Tool tool{
      "list_tasks",
      "List tasks on the board with optional filters. Includes tasks the human added by hand. Sorted by "
      "status, then priority, then position.",
      object({{"status", arrayProp("string", "Filter to these statuses.")},
              {"kind", prop("string", "task | bug.")},
              {"priority_max", prop("integer", "Only tasks at or above this priority (<= value).")},
              {"assignee", prop("string", "Actor id, or 'me' (the calling agent), or 'human'.")},
              {"tag", prop("string", "Filter by tag.")},
              {"milestone", prop("string", "Filter by milestone name.")},
              {"text", prop("string", "Match in title or description.")},
              {"limit", prop("integer", "Max results (default 50).")},
              {"project", projectArg()}},
             {})};
  return tool;
}

const Tool& nextTask() {
  static const Tool tool{
      "next_task",
      "Get the highest-priority Todo task and claim it (moves it to In progress and assigns it to you). "
      "Use this when you finish a task and need the next one.",
      object({{"claim", prop("boolean", "Claim the task (default true). False just previews it.")},
              {"project", projectArg()}},
             {})};
  return tool;
}

const Tool& updateTask() {
  // Built in a lambda for the same reason as add_tasks: the commit schema must exist before it is
  // moved into the properties. Only key is required, so a call can name just the fields it wants
  // changed.
  static const Tool tool = [] {
    json commit = object({{"hash", prop("string", "Commit hash.")}, {"subject", prop("string", "Commit subject.")}},
                         {"hash"});
    // object() takes no description, so it is added to the finished schema afterwards.
    commit["description"] = "A commit to link: {hash, subject?}.";
    return Tool{
        "update_task",
        "Update a task by key, e.g. TW-45. Use it to tick acceptance criteria, record files you "
        "touched, link a commit, and move the task to in_review or done. Mention the task key in your "
        "commit messages.",
        object({{"key", prop("string", "Task key, e.g. TW-45.")},
                {"status", prop("string", "backlog | todo | in_progress | in_review | done | cancelled.")},
                {"title", prop("string", "New title.")},
                {"description", prop("string", "New markdown description.")},
                {"priority", prop("integer", "0–3.")},
                {"blocked", prop("boolean", "Mark blocked/unblocked.")},
                {"assignee", prop("string", "Actor id, 'me', 'human', or empty to unassign.")},
                {"branch", prop("string", "Git branch.")},
                {"tags", arrayProp("string", "Replace tags.")},
                {"check_criteria", arrayProp("string", "Criteria to tick off (1-based index or exact text).")},
                {"add_criteria", arrayProp("string", "New acceptance criteria.")},
                {"files_touched", arrayProp("string", "Repo-relative paths you changed.")},
                {"commit", std::move(commit)},
                {"milestone", prop("string", "Milestone name; created if missing.")},
                {"plan_id", prop("string", "Attach to a plan.")},
                {"archive", prop("boolean", "Archive (agents archive; only humans delete).")},
                {"project", projectArg()}},
               {"key"})};
  }();
  return tool;
}

const Tool& reportBug() {
  static const Tool tool{
      "report_bug",
      "Log a defect you found, with steps to reproduce and what you expected versus what happened. Use "
      "it instead of fixing unrelated bugs silently.",
      object({{"title", prop("string", "Short bug title.")},
              {"severity", prop("string", "low | medium | high | critical (default medium).")},
              {"repro_steps", prop("string", "How to reproduce.")},
              {"expected", prop("string", "What you expected.")},
              {"actual", prop("string", "What happened.")},
              {"environment", prop("string", "OS, versions, etc.")},
              {"files", arrayProp("string", "Relevant repo-relative paths.")},
              {"error_text", prop("string", "Raw error/log text; appended to 'actual' in a code block.")},
              {"priority", prop("integer", "0–3.")},
              {"project", projectArg()}},
             {"title"})};
  return tool;
}

const Tool& addNote() {
  // Only body is required; leaving out key is what marks the note as a project note.
  static const Tool tool{
      "add_note",
      "Add a note to the project or a task. Before ending a session, write what you did, what you "
      "decided and what is left.",
      object({{"body", prop("string", "Note text.")},
              {"key", prop("string", "Task key to attach the note to; omit for a project note.")},
              {"project", projectArg()}},
             {"body"})};
  return tool;
}

const Tool& search() {
  static const Tool tool{
      "search",
      "Search tasks, bugs, plans and notes across your projects, current project first. Use it to find "
      "existing work before adding new tasks.",
      object({{"query", prop("string", "Search text.")},
              {"limit", prop("integer", "Max results (default 20).")},
              {"project", projectArg()}},
             {"query"})};
  return tool;
}

std::vector<Tool> tools() {
  // A new accessor is listed only once it is added here, and its place sets its position in the
  // answer. The vector holds copies, so a caller changing its own vector leaves the catalog as it
  // was.
  return {getContext(), listProjects(), createProject(), writePlan(), addTasks(), listTasks(),
          nextTask(),   updateTask(),   reportBug(),     addNote(),   search()};
}

const json& listResult() {
  // The lambda lets the array be filled in a loop while the result stays const; the language runs
  // it once even when several threads arrive together.
  static const json result = [] {
    json list = json::array();
    for (const auto& tool : tools()) list.push_back(tool.toJson());
    return json{{"tools", std::move(list)}};
  }();
  return result;
}

const std::string& listResultText() {
  static const std::string text = listResult().dump(-1, ' ', false, json::error_handler_t::replace);
  return text;
}

}  // namespace ToolCatalog
}  // namespace tarnwick
