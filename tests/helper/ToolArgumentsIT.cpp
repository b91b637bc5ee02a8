// Arguments an agent gets wrong, through the real helper: each is refused in
// a sentence that says what to send instead (never widened or dropped), and
// values the tools adjust are told in the summary.

#include <gtest/gtest.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "helper/HelperProcess.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

using nlohmann::json;

// Sends a table of tool calls through one running helper and compares each answer's error flag and
// exact text, then counts rows to see that the refused calls stored nothing. A project and two
// tasks are written directly beforehand, and the helper starts in that project's folder, so calls
// that name no project still have one to work on. The cases share one session and one database and
// run in table order: a new case that adds a task, plan or note changes the final counts, and one
// that takes a key prefix can change later answers.
class ToolArgumentsIT : public TempEnvTest {};

TEST_F(ToolArgumentsIT, EachWrongArgumentGetsASentenceAndEachAdjustmentASummary) {
  const auto folder = root() / "norvel";
  std::filesystem::create_directories(folder);
  {
    auto db = TarnwickDatabase::open(support() / "tarnwick.sqlite");
    Writer writer(db);
    auto project = writer.createProject("Norvel", folder.string(), std::string("NRV"), "human").project;
    writer.addTasks(project.id,
                    {TaskInput("With criteria", "", 2, TaskType::feature, TaskStatus::todo, std::nullopt,
                               std::nullopt, {"one", "two"}),
                     TaskInput("Without", "", 2, TaskType::feature, TaskStatus::backlog)},
                    "human");
  }
  // Shared by list_tasks and update_task. A new task accepts fewer statuses, so the add_tasks case
  // spells out its own shorter list.
  const std::string statuses = "Use one of: backlog, todo, in_progress, in_review, done, cancelled.";
  const struct {
    const char* tool;
    // Kept as JSON text so that a case can hold a value of the wrong type, such as the number 45
    // where a key belongs.
    const char* arguments;
    // False also covers calls that are adjusted instead of refused: priority 7 is stored as 3, and
    // "nrv", already in use as NRV, becomes NRV2.
    bool isError;
    std::string text;  // the error, or the summary
  } cases[] = {
      {"list_tasks", R"({"status":["doing"]})", true, "Unknown status \"doing\". " + statuses},
      {"list_tasks", R"({"status":["todo","doing"]})", true, "Unknown status \"doing\". " + statuses},
      {"list_tasks", R"({"status":[3]})", true, "Unknown status 3. " + statuses},
      {"list_tasks", R"({"kind":"bugs"})", true, "Unknown kind \"bugs\". Use one of: task, bug."},
      {"list_tasks", R"({"status":["TODO"],"kind":"task"})", false, "1 task."},
      {"update_task", R"({"key":"NRV-1","status":"doing"})", true, "Unknown status \"doing\". " + statuses},
      {"update_task", R"({"key":"NRV-1","check_criteria":["99"]})", true,
       "NRV-1 has no criterion \"99\". Name one by its number (1 to 2) or its exact text."},
      {"update_task", R"({"key":"NRV-2","check_criteria":["1"]})", true,
       "NRV-2 has no acceptance criteria, so \"1\" names none. Add them with add_criteria."},
      {"update_task", R"({"key":45})", true, "The \"key\" argument must be a text like \"NRV-45\"."},
      {"update_task", R"({"key":"NRV45"})", true, "\"NRV45\" isn't a valid task key. Keys look like NRV-45."},
      {"update_task", R"({"key":"NRV-1","priority":7})", false,
       "Updated NRV-1. Priority 7 is outside 0\u20133, so it was set to 3."},
      {"add_note", R"({"body":"n","key":45})", true, "The \"key\" argument must be a text like \"NRV-45\"."},
      {"add_tasks", R"({"tasks":["just a title"]})", true,
       "Each task is an object, not a bare string: write {\"title\": \"just a title\"} instead."},
      {"add_tasks", R"({"tasks":[{"title":"x","type":"bug"}]})", true,
       "Unknown type \"bug\". Use one of: feature, chore, refactor."},
      {"add_tasks", R"({"tasks":[{"title":"x","status":"done"}]})", true,
       "Unknown status \"done\" for a new task. Use one of: backlog, todo."},
      {"report_bug", R"({"title":"b","severity":"urgent"})", true,
       "Unknown severity \"urgent\". Use one of: low, medium, high, critical."},
      {"write_plan", R"({"title":"p","status":"finished"})", true,
       "Unknown plan status \"finished\". Use one of: draft, active, done."},
      {"create_project", R"({"name":"Second","key_prefix":"nrv","repo_path":""})", false,
       "Created Second (NRV2). The prefix NRV is taken, so its keys use NRV2."},
      {"create_project", R"({"name":"Quill","key_prefix":"a-b","repo_path":""})", false,
       "Created Quill (QU). \"a-b\" isn't a valid prefix (1\u20134 letters or digits, starting with a letter), so "
       "its keys use QU."},
  };

  HelperProcess helper({}, folder);
  helper.initialize("claude-code", false);
  for (const auto& c : cases) {
    // Every case fails at the same source lines, so the trace is what tells which call went wrong.
    SCOPED_TRACE(std::string(c.tool) + " " + c.arguments);
    json result = helper.callTool(c.tool, json::parse(c.arguments));
    EXPECT_EQ(result["isError"], c.isError);
    // An error has its sentence in the first content entry, while a success has its summary in the
    // second, so the index follows the expected flag.
    EXPECT_EQ(result["content"][c.isError ? 0 : 1]["text"], c.text);
  }
  EXPECT_EQ(helper.waitForExit(), 0);

  // Refused calls wrote nothing: no task, plan, note or tick.
  SQLite::Database db(support() / "tarnwick.sqlite", SQLite::OPEN_READONLY);
  // These are the two seeded tasks; an add_tasks call that was refused but still stored its task
  // would make it 3.
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM tasks").getInt64(), 2);
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM plans").getInt64(), 0);
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM notes").getInt64(), 0);
  // Both seeded criteria start unticked, so a single tick here would mean that a refused
  // check_criteria call had changed one.
  EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM task_criteria WHERE done = 1").getInt64(), 0);
}

}  // namespace
}  // namespace tarnwick::test
