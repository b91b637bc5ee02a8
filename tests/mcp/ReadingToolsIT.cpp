// get_context, list_projects, list_tasks and search on a real database,
// called through the router as the server does.

#include <thread>

#include "mcp/BoardFixture.h"
#include "data/Queries.h"
#include "mcp/ToolError.h"

namespace tarnwick::test {
namespace {

using nlohmann::json;

// Sleeps at least 3 ms, so that writes made one after another differ in time and a newest-first
// order doesn't depend on ties.
void tick() { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }

// Sets the status alone; the other fields of the update keep their defaults.
TaskUpdate statusUpdate(TaskStatus status) {
  TaskUpdate update;
  update.status = status;
  return update;
}

class ReadingToolsIT : public BoardFixture {};

// Tasks from plans, tasks added directly and bugs share one number sequence in a project, so the
// order of the writes fixes the keys: the plan takes TW-1 and TW-2, the three added tasks TW-3 to
// TW-5, and the bug TW-6. Moving a write changes the expected keys below.
TEST_F(ReadingToolsIT, GetContextLoadsTheBoard) {
  Project project = makeProject("Tarnwick", "TW");
  std::string longBody;
  // Even positions add one byte and odd ones three (an e and a combining accent), giving 900 bytes
  // and 675 scalars for 450 characters. A cut by bytes or scalars would thus land elsewhere than a
  // cut by characters.
  for (int i = 0; i < 450; ++i) longBody += (i % 2 ? "e\xCC\x81" : "x");  // 450 characters, some of two scalars
  writer.writePlan(project.id, "Launch", longBody, std::nullopt, PlanStatus::active,
                               {TaskInput("Plan task A"), TaskInput("Plan task B")}, "human");
  // A draft plan must stay out of the context, which is why just one plan is expected below.
  writer.writePlan(project.id, "Draft idea", "short", std::nullopt, PlanStatus::draft, {}, "human");
  auto tasks = addTasks(project, {TaskInput("Parked", "", 2, TaskType::feature, TaskStatus::backlog),
                                  TaskInput("Urgent", "", 0), TaskInput("Later", "", 3)});
  writer.reportBug(project.id, BugInput("Crash", BugSeverity::high), "human");
  // writePlan's result isn't kept here, so the plan's first task is found by its number in the
  // project, 1, to get the id that updateTask takes.
  auto planTaskA = database->read([&](SQLite::Database& db) { return Queries::task(db, project.id, 1); });
  ASSERT_TRUE(planTaskA);
  EXPECT_EQ(planTaskA->title, "Plan task A");
  writer.updateTask(planTaskA->id, statusUpdate(TaskStatus::done), "human");
  writer.updateTask(tasks[2].id, statusUpdate(TaskStatus::inReview), "human");
  writer.addNote(project.id, std::nullopt, "Remember the docs", "claude_code");

  ToolOutcome outcome = call("get_context", json::object(), contextIn(project));
  const json& p = outcome.payload;
  EXPECT_EQ(p["project"], json::parse(R"({"key":"TW","name":"Tarnwick","repo_path":")" + *project.repoPath + "\"}"));
  ASSERT_EQ(p["plans"].size(), 1u);
  EXPECT_EQ(p["plans"][0]["title"], "Launch");
  EXPECT_EQ(p["plans"][0]["tasks_done"], 1);
  EXPECT_EQ(p["plans"][0]["tasks_total"], 2);
  std::string expectedSummary;
  // The summary keeps the first 400 of the 450 characters, which is 800 bytes. It ends on a whole
  // accented letter, with no ellipsis added.
  for (int i = 0; i < 400; ++i) expectedSummary += (i % 2 ? "e\xCC\x81" : "x");
  EXPECT_EQ(p["plans"][0]["summary"], expectedSummary);

  EXPECT_EQ(keysIn(p["tasks"]["backlog"]), (std::vector<std::string>{"TW-3"}));
  // Lower priority numbers come first: TW-4 has 0, while TW-2 and the bug TW-6 both have 2 and
  // follow in number order.
  EXPECT_EQ(keysIn(p["tasks"]["todo"]), (std::vector<std::string>{"TW-4", "TW-2", "TW-6"}));
  EXPECT_EQ(keysIn(p["tasks"]["in_progress"]), std::vector<std::string>{});
  EXPECT_EQ(keysIn(p["tasks"]["in_review"]), (std::vector<std::string>{"TW-5"}));
  EXPECT_EQ(keysIn(p["tasks"]["done"]), (std::vector<std::string>{"TW-1"}));
  EXPECT_EQ(p["open_bugs"], json::array({json::parse(R"({"key":"TW-6","title":"Crash","status":"todo","kind":"bug",
      "priority":2,"blocked":false,"assignee":null,"severity":"high"})")}));
  ASSERT_EQ(p["notes"].size(), 1u);
  EXPECT_EQ(p["notes"][0]["body"], "Remember the docs");
  EXPECT_EQ(p["notes"][0]["by"], "claude_code");
  EXPECT_TRUE(p["your_current_task"].is_null());
  EXPECT_EQ(outcome.summary, "Loaded Tarnwick (TW): 5 open, 0 in progress, 1 open bug.");
}

// Twelve tasks and twelve notes go in, two more than the context returns of either, so numbers 1
// and 2 must drop out of both lists.
TEST_F(ReadingToolsIT, GetContextKeepsTheTenLatestDoneTasksAndNotes) {
  Project project = makeProject("Busy", "BZ");
  std::vector<TaskInput> inputs;
  for (int i = 1; i <= 12; ++i) inputs.emplace_back("Task " + std::to_string(i));
  auto tasks = addTasks(project, inputs);
  for (const auto& task : tasks) {
    writer.updateTask(task.id, statusUpdate(TaskStatus::done), "human");
    writer.addNote(project.id, std::nullopt, "note " + std::to_string(task.number), "human");
    // Without this pause two tasks could be completed, or two notes written, within the same
    // millisecond, and the order checked below would not be certain.
    tick();
  }
  const json p = call("get_context", json::object(), contextIn(project)).payload;
  EXPECT_EQ(keysIn(p["tasks"]["done"]),
            (std::vector<std::string>{"BZ-12", "BZ-11", "BZ-10", "BZ-9", "BZ-8", "BZ-7", "BZ-6", "BZ-5", "BZ-4", "BZ-3"}));
  ASSERT_EQ(p["notes"].size(), 10u);
  EXPECT_EQ(p["notes"][0]["body"], "note 12");
  EXPECT_EQ(p["notes"][9]["body"], "note 3");
  // Done tasks don't count as open, so a project with twelve finished tasks reports 0. Zero takes
  // the plural "bugs", where the single bug in the test above read "1 open bug".
  EXPECT_EQ(call("get_context", json::object(), contextIn(project)).summary,
            "Loaded Busy (BZ): 0 open, 0 in progress, 0 open bugs.");
}

// The session claims a task in one project and then asks for the context of another, which shows
// that the current task follows the session and not the project being loaded.
TEST_F(ReadingToolsIT, GetContextTouchesTheSessionAndShowsItsCurrentTask) {
  Project here = makeProject("Here", "HE");
  Project elsewhere = makeProject("Elsewhere", "EL");
  addTasks(here, {TaskInput("Here task")});
  addTasks(elsewhere, {TaskInput("Elsewhere task")});
  writer.startSession("s-1", "claude_code", std::string("claude-code"), std::string("1"), 1, std::nullopt, std::nullopt);
  // The claim ties EL-1 to session s-1, moves it to in_progress and makes claude_code its
  // assignee. The context call below relies on all three.
  auto claimed = writer.nextTask(elsewhere.id, "claude_code", std::string("s-1"), true);
  ASSERT_TRUE(claimed);

  const json p = call("get_context", json::object(), contextIn(here, "claude_code", "s-1")).payload;
  // The claimed task belongs to the other project and keeps that project's key.
  EXPECT_EQ(p["your_current_task"]["key"], "EL-1");
  EXPECT_EQ(p["your_current_task"]["status"], "in_progress");
  EXPECT_EQ(p["your_current_task"]["assignee"], "claude_code");
  // Read after the call on purpose: get_context has stored the project it was called from in the
  // session row, although the claimed task lies in the other one.
  auto session = database->read([](SQLite::Database& db) { return Queries::session(db, "s-1"); });
  ASSERT_TRUE(session);
  EXPECT_EQ(session->projectId, here.id);

  // An unknown session id: nothing to show, nothing fails.
  EXPECT_TRUE(call("get_context", json::object(), contextIn(here, "claude_code", "gone")).payload["your_current_task"].is_null());
}

// A project is looked for in a fixed order: a string argument first, then the client's roots, then
// the working directory. The cases below take away or contradict one source at a time.
TEST_F(ReadingToolsIT, ProjectResolutionAndUnknownTools) {
  Project tw = makeProject("Tarnwick", "TW");
  Project other = makeProject("Other", "OT");
  // A folder that belongs to neither project, so from here a project can be found by the argument
  // alone.
  CallContext nowhere{"claude_code", std::nullopt, (root() / "nowhere").string(), {}};
  // The key is matched without regard to case: "ot" finds OT.
  EXPECT_EQ(call("get_context", {{"project", "ot"}}, nowhere).payload["project"]["key"], "OT");
  // A project argument of another type counts as absent: the folder decides.
  EXPECT_EQ(call("get_context", {{"project", 5}}, contextIn(tw)).payload["project"]["key"], "TW");
  EXPECT_EQ(call("get_context", {{"project", nullptr}}, contextIn(tw)).payload["project"]["key"], "TW");
  // Roots win over the working directory.
  CallContext rooted{"claude_code", std::nullopt, tw.repoPath, {*other.repoPath + "/src"}};
  // The root is a subfolder of Other's repository, so a path inside a project's folder is enough
  // to match it. Both projects are empty and would give the same summary here; the next check is
  // the one that tells them apart.
  EXPECT_EQ(call("list_tasks", json::object(), rooted).summary, "0 tasks.");
  EXPECT_EQ(call("get_context", json::object(), rooted).payload["project"]["key"], "OT");
  // A string that matches no project is an error even though the folder would resolve to TW. There
  // is no fallback, so a mistyped key can't act on the wrong project.
  EXPECT_EQ(errorOf("get_context", {{"project", "nope"}}, contextIn(tw)),
            "No Tarnwick project matches \"nope\". Call list_projects to see the keys, or create_project.");
  EXPECT_EQ(errorOf("list_tasks", json::object(), nowhere),
            "No Tarnwick project matches this folder. Call create_project, or pass project explicitly. Existing "
            "projects: OT (Other), TW (Tarnwick).");

  // Tool names are matched exactly: another case, a leading space or an empty name is unknown, and
  // the message repeats the name as it was given.
  for (const char* name : {"GET_CONTEXT", " get_context", ""}) {
    try {
      router.call(name, std::nullopt, contextIn(tw));
      // Reached when the call didn't throw. FAIL also returns from the test, so the names after
      // this one are not tried.
      FAIL() << name;
    } catch (const ToolError& error) {
      EXPECT_EQ(std::string(error.what()), std::string("Unknown tool \"") + name + "\".");
    }
  }
  // Listing needs no current project, so it works from a folder that matches none, and without
  // arguments.
  EXPECT_EQ(router.call("list_projects", std::nullopt, nowhere).summary, "2 projects.");
}

TEST_F(ReadingToolsIT, ListProjectsShowsActiveAndPausedOnly) {
  EXPECT_EQ(call("list_projects", json::object(), CallContext{"human", {}, {}, {}}).payload,
            json::parse(R"({"projects":[]})"));
  EXPECT_EQ(call("list_projects", json::object(), CallContext{"human", {}, {}, {}}).summary, "0 projects.");
  Project a = makeProject("alpha", "AL");
  Project archived = makeProject("Archived", "AR");
  Project trashed = makeProject("Trashed", "TR");
  // Created without a folder, which is what makes repo_path null in the expected payload.
  auto loose = writer.createProject("Beta", std::nullopt, std::string("BE"), "human").project;
  addTasks(a, {TaskInput("one"), TaskInput("two")});
  writer.reportBug(a.id, BugInput("bug", BugSeverity::low), "human");
  writer.archiveProject(archived.id, "human");
  writer.softDeleteProject(trashed.id, "human");
  // The status is written straight to the table, so this row becomes paused without passing
  // through the writer.
  database->write([&](SQLite::Database& db) {
    db.exec("UPDATE projects SET status = 'paused' WHERE id = '" + loose.id + "'");
  });

  ToolOutcome outcome = call("list_projects", {{"ignored", true}}, CallContext{"human", {}, {}, {}});
  // The bug counts in both numbers: two tasks and one bug give 3 open tasks, and the same bug
  // gives 1 open bug. "alpha" stands before "Beta", which a byte-wise sort by name would reverse.
  EXPECT_EQ(outcome.payload, json::parse(R"({"projects":[
      {"key":"AL","name":"alpha","repo_path":")" + *a.repoPath + R"(","open_tasks":3,"open_bugs":1},
      {"key":"BE","name":"Beta","repo_path":null,"open_tasks":0,"open_bugs":0}]})"));
  EXPECT_EQ(outcome.summary, "2 projects.");
}

TEST_F(ReadingToolsIT, ListTasksFilters) {
  Project project = makeProject("Filters", "FI");
  // These become FI-1 to FI-4 in this order, and the bug reported next becomes FI-5. Each filter
  // below has a task here that it should pick out, and others that it should leave.
  addTasks(project, {TaskInput("Alpha widget", "", 0, TaskType::feature, TaskStatus::todo, std::nullopt,
                               std::string("Beta 1"), {}, {"ui"}),
                     TaskInput("Bravo", "mentions widget", 1), TaskInput("Charlie", "", 3),
                     TaskInput("Delta", "", 2, TaskType::chore, TaskStatus::backlog)});
  writer.reportBug(project.id, BugInput("Echo bug", BugSeverity::medium), "human");
  auto claimed = writer.nextTask(project.id, "cursor", std::nullopt, true);  // Alpha, priority 0
  ASSERT_TRUE(claimed);
  // The caller is the actor who claimed FI-1, so that "me" in the assignee filter resolves to
  // cursor and finds it.
  CallContext cursor = contextIn(project, "cursor");

  // The keys are compared in order, so each case checks the sorting as well as the filter.
  struct Case {
    const char* arguments;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {R"({})", {"FI-4", "FI-2", "FI-5", "FI-3", "FI-1"}},
      {R"({"status":"todo"})", {"FI-2", "FI-5", "FI-3"}},
      {R"({"status":["Todo"]})", {"FI-2", "FI-5", "FI-3"}},
      {R"({"status":null})", {"FI-4", "FI-2", "FI-5", "FI-3", "FI-1"}},
      {R"({"status":["in_progress","backlog"]})", {"FI-4", "FI-1"}},
      {R"({"kind":"bug"})", {"FI-5"}},
      {R"({"kind":"Bug"})", {"FI-5"}},
      {R"({"assignee":"me"})", {"FI-1"}},
      {R"({"assignee":""})", {"FI-4", "FI-2", "FI-5", "FI-3", "FI-1"}},
      {R"({"assignee":"human"})", {}},
      {R"({"priority_max":1})", {"FI-2", "FI-1"}},
      {R"({"priority_max":"1"})", {"FI-4", "FI-2", "FI-5", "FI-3", "FI-1"}},
      {R"({"tag":"ui"})", {"FI-1"}},
      {R"({"milestone":"beta 1"})", {"FI-1"}},
      {R"({"text":"WIDGET"})", {"FI-2", "FI-1"}},
      {R"({"limit":2.9})", {"FI-4", "FI-2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    ToolOutcome outcome = call("list_tasks", json::parse(c.arguments), cursor);
    EXPECT_EQ(keysIn(outcome.payload["tasks"]), c.keys);
    // Only a count of exactly one takes the singular; zero reads "0 tasks."
    EXPECT_EQ(outcome.summary, std::to_string(c.keys.size()) + (c.keys.size() == 1 ? " task." : " tasks."));
  }

  // A milestone no task can be in lists nothing, and says why.
  ToolOutcome none = call("list_tasks", json{{"milestone", "no such"}}, cursor);
  EXPECT_EQ(keysIn(none.payload["tasks"]), std::vector<std::string>{});
  // An unknown milestone is not an error, unlike an unknown project: the call succeeds and the
  // summary explains the empty list.
  EXPECT_EQ(none.summary, "0 tasks. Filters has no milestone named \"no such\".");
}

// With 52 tasks the default limit hides two, while an explicit limit of 60 may go above the
// default and returns them all.
TEST_F(ReadingToolsIT, ListTasksReturnsAtMostFiftyByDefault) {
  Project project = makeProject("Many", "MA");
  std::vector<TaskInput> inputs;
  for (int i = 0; i < 50; ++i) inputs.emplace_back("task " + std::to_string(i));
  addTasks(project, inputs);
  addTasks(project, {TaskInput("one more"), TaskInput("and another")});
  EXPECT_EQ(call("list_tasks", json::object(), contextIn(project)).payload["tasks"].size(), 50u);
  EXPECT_EQ(call("list_tasks", {{"limit", 60}}, contextIn(project)).summary, "52 tasks.");
}

TEST_F(ReadingToolsIT, SearchRefersToTasksByKeyAndToTheRestByTitle) {
  Project here = makeProject("Here", "HE");
  Project gone = makeProject("Gone", "GO");
  addTasks(here, {TaskInput("Render the zebra chart")});
  writer.reportBug(here.id, BugInput("Zebra bug", BugSeverity::low), "human");
  writer.writePlan(here.id, "Zebra plan", "all about zebra", std::nullopt, PlanStatus::active, {}, "human");
  writer.addNote(here.id, std::nullopt, "zebra note body", "human");
  // Added before the project is archived, so that the search has a hit outside the projects still
  // in use.
  addTasks(gone, {TaskInput("Zebra in an archived project")});
  writer.archiveProject(gone.id, "human");

  ToolOutcome outcome = call("search", {{"query", "zebra"}}, contextIn(here));
  // Indexed by ref, since the order within a project isn't fixed here. Two hits with the same ref
  // would collapse into one entry, so a size of 5 also proves that the refs differ.
  std::map<std::string, json> byRef;
  for (const auto& hit : outcome.payload["results"]) byRef[hit["ref"]] = hit;
  ASSERT_EQ(byRef.size(), 5u);
  EXPECT_EQ(byRef["HE-1"]["kind"], "task");
  EXPECT_EQ(byRef["HE-1"]["project"], "HE");
  EXPECT_EQ(byRef["HE-2"]["kind"], "bug");
  EXPECT_EQ(byRef["Zebra plan"]["kind"], "plan");
  // A task in an archived project is still found, but its project is null and it is named by its
  // title instead of a GO key.
  EXPECT_EQ(byRef["Zebra in an archived project"]["project"], nullptr);
  EXPECT_EQ(outcome.summary, "5 results for \"zebra\".");
  for (const auto& hit : outcome.payload["results"]) {
    // The four keys are ref, kind, project and snippet, whatever the kind of hit.
    EXPECT_EQ(hit.size(), 4u);
    EXPECT_TRUE(hit["snippet"].is_string());
  }
  // The current project's hits come first.
  EXPECT_EQ(outcome.payload["results"].back()["ref"], "Zebra in an archived project");

  // The padded query still matches, and the summary repeats it with its spaces. The project
  // argument names nothing, yet search doesn't refuse it as get_context would.
  EXPECT_EQ(call("search", {{"query", " zebra "}, {"limit", 1}, {"project", "nothing"}}, contextIn(here)).summary,
            "1 result for \" zebra \".");
  EXPECT_EQ(call("search", {{"query", "quokka"}}, CallContext{"human", {}, {}, {}}).summary,
            "0 results for \"quokka\".");
  // A query of blanks counts as missing, and that is the error reported, not the unknown project.
  EXPECT_EQ(errorOf("search", {{"query", "   "}, {"project", "nothing"}}, contextIn(here)),
            "The \"query\" argument is required.");
}

// Needs no database, as the function is static. An absent or empty name gives no actor, and only
// the exact word "me" stands for the caller; "Me" passes through as a literal name.
TEST(ToolRouterStatic, ResolveActor) {
  CallContext context{"cursor", {}, {}, {}};
  EXPECT_EQ(ToolRouter::resolveActor(std::nullopt, context), std::nullopt);
  EXPECT_EQ(ToolRouter::resolveActor(std::string(), context), std::nullopt);
  EXPECT_EQ(ToolRouter::resolveActor(std::string("me"), context), "cursor");
  EXPECT_EQ(ToolRouter::resolveActor(std::string("Me"), context), "Me");
  EXPECT_EQ(ToolRouter::resolveActor(std::string("human"), context), "human");
}

}  // namespace
}  // namespace tarnwick::test
