// create_project, write_plan, add_tasks, report_bug, add_note, next_task and
// update_task on a real database, called through the router.

#include "core/process/ProcessRunner.h"
#include "data/Queries.h"
#include "mcp/BoardFixture.h"

namespace tarnwick::test {
namespace {

using nlohmann::json;

// Adds direct database reads to the board fixture, so that a test can check what was stored and
// not only what the tool answered.
class WritingToolsIT : public BoardFixture {
 protected:
  // Returns the first column of the first row, so the statement has to yield a single number, such
  // as a COUNT(*).
  int64_t countRows(const std::string& sql) {
    return database->read([&](SQLite::Database& db) { return db.execAndGet(sql).getInt64(); });
  }
  // The number is the part of the key after the dash: 2 finds AD-2. The lookup result is
  // dereferenced unchecked, so the task has to exist.
  Task taskByNumber(const Project& project, int64_t number) {
    return *database->read([&](SQLite::Database& db) { return Queries::task(db, project.id, number); });
  }
};

TEST_F(WritingToolsIT, CreateProjectFromTheWorkingFolderOrAnArgument) {
  auto folder = root() / "app";
  std::filesystem::create_directories(folder);
  CallContext inFolder{"claude_code", std::nullopt, folder.string(), {}};

  ToolOutcome created = call("create_project", {{"name", "Tarnwick"}, {"key_prefix", "TW"}}, inFolder);
  EXPECT_EQ(created.payload, (json{{"key", "TW"}, {"name", "Tarnwick"}, {"repo_path", folder.string()}, {"created", true}}));
  EXPECT_EQ(created.summary, "Created Tarnwick (TW).");

  // A null repo_path counts as not given, so the working folder is used again. It is already
  // linked, and the answer names the existing project without creating "Other".
  ToolOutcome again = call("create_project", {{"name", "Other"}, {"repo_path", nullptr}}, inFolder);
  EXPECT_EQ(again.payload["created"], false);
  EXPECT_EQ(again.summary, "That folder is already linked to Tarnwick (TW).");
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM projects"), 1);

  // An empty repo_path is not the same as null: it asks for a project without a folder. That is
  // why this call succeeds from a folder that is already linked.
  ToolOutcome loose = call("create_project", {{"name", "Loose"}, {"repo_path", ""}}, inFolder);
  EXPECT_EQ(loose.payload["repo_path"], nullptr);
  EXPECT_EQ(loose.payload["created"], true);

  EXPECT_EQ(errorOf("create_project", {{"name", "  "}}, inFolder), "The \"name\" argument is required.");
  // A zero-width space and a right-to-left override show nothing on screen, so a name made only of
  // them counts as blank.
  EXPECT_EQ(errorOf("create_project", {{"name", "\u200B\u202E"}}, inFolder), "The \"name\" argument is required.");
  EXPECT_EQ(errorOf("create_project", json::object(), inFolder), "The \"name\" argument is required.");
}

// A worktree of a linked repository is that repository's project, whether
// the agent resolves from it or asks to create a project for it.
TEST_F(WritingToolsIT, AWorktreeOfALinkedRepositoryIsItsProject) {
  // canonical() fails on a path that doesn't exist, so root() is resolved first and "repo" is
  // appended afterwards.
  const auto repo = std::filesystem::canonical(root()) / "repo";
  std::filesystem::create_directories(repo);
  // The order matters: the new worktree branch needs a commit to start from, so an empty one is
  // made before "worktree add". The worktree lies beside the repository, not inside it, so a
  // comparison of parent folders could not connect the two.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"init", "-q", "-b", "main"},
           {"commit", "-q", "--allow-empty", "-m", "First"},
           {"worktree", "add", "-q", "-b", "feature", (repo.parent_path() / "feature").string()}}) {
    // After the insertion args[0] and args[1] are "-C" and the folder, which makes args[2] the git
    // subcommand shown when a step fails.
    args.insert(args.begin(), {"-C", repo.string()});
    // A commit needs an author and a committer. Passing both here spares the test from relying on
    // an identity configured on the machine, and the system-wide configuration is skipped.
    auto result = ProcessRunner::run("/usr/bin/git", args,
                                     {{"GIT_CONFIG_NOSYSTEM", "1"}, {"GIT_AUTHOR_NAME", "T"}, {"GIT_AUTHOR_EMAIL", "t@e"},
                                      {"GIT_COMMITTER_NAME", "T"}, {"GIT_COMMITTER_EMAIL", "t@e"}});
    ASSERT_TRUE(result && result->exitStatus == 0) << args[2];
  }
  writer.createProject("Repo", repo.string(), std::string("RE"), "human");
  CallContext inWorktree{"claude_code", std::nullopt, (repo.parent_path() / "feature").string(), {}};

  EXPECT_EQ(call("get_context", json::object(), inWorktree).summary, "Loaded Repo (RE): 0 open, 0 in progress, 0 open bugs.");
  // No repo_path is given, so the worktree folder itself is what would be linked. The call is
  // answered with the existing project, and the name "Feature" is not used.
  ToolOutcome again = call("create_project", {{"name", "Feature"}}, inWorktree);
  EXPECT_EQ(again.summary, "That folder is a worktree of a repository already linked to Repo (RE).");
  EXPECT_EQ(again.payload["created"], false);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM projects"), 1);
  // A folder inside the repository itself may still get a project of its own.
  std::filesystem::create_directories(repo / "tools");
  // The explicit repo_path takes precedence over the working folder, which is still the worktree.
  EXPECT_EQ(call("create_project", {{"name", "Tools"}, {"repo_path", (repo / "tools").string()}}, inWorktree)
                .payload["created"],
            true);
}

TEST_F(WritingToolsIT, WritePlanWithTasksAndItsSummaries) {
  Project project = makeProject("Plans", "PL");
  CallContext context = contextIn(project);
  // Three readings are checked at once: the title keeps its trailing spaces, "Active" is matched
  // without regard to case, and priority 8 is moved to the nearest allowed value, 3, with a remark
  // in the summary.
  ToolOutcome outcome = call("write_plan",
                             {{"title", "Launch  "}, {"body", "# Plan"}, {"status", "Active"},
                              {"tasks", json::array({{{"title", "One"}}, {{"title", "Two"}, {"priority", 8}}, {{"title", "Three"}}})}},
                             context);
  EXPECT_EQ(outcome.summary,
            "Saved the plan \"Launch  \" with 3 tasks. Priority 8 of PL-2 is outside 0\u20133, so it was set to 3.");
  EXPECT_EQ(outcome.payload["created_tasks"], json::array({"PL-1", "PL-2", "PL-3"}));
  EXPECT_EQ(outcome.payload["status"], "active");
  const std::string planId = outcome.payload["plan_id"];

  // With a plan_id the same plan is updated and keeps its id. No tasks are passed, so the summary
  // leaves out the count, while created_tasks is still there as an empty array.
  ToolOutcome updated = call("write_plan", {{"title", "Launch"}, {"plan_id", planId}, {"status", "done"}}, context);
  EXPECT_EQ(updated.summary, "Saved the plan \"Launch\".");
  EXPECT_EQ(updated.payload["status"], "done");
  EXPECT_EQ(updated.payload["plan_id"], planId);
  EXPECT_EQ(updated.payload["created_tasks"], json::array());

  // One bad item: nothing is written at all.
  EXPECT_EQ(errorOf("write_plan", {{"title", "Broken"}, {"tasks", json::array({{{"title", "a"}}, {{"x", 1}}, {{"title", "c"}}})}},
                    context),
            "Each task needs a title.");
  EXPECT_EQ(errorOf("write_plan", {{"title", "Broken"}, {"tasks", json::array({{{"title", "a"}}, 5})}}, context),
            "Each task is an object with a title, like {\"title\": \"Fix the login page\"}.");
  EXPECT_EQ(errorOf("write_plan", {{"title", "Broken"}, {"status", "finished"}}, context),
            "Unknown plan status \"finished\". Use one of: draft, active, done.");
  // The counts are still those of the first call, one plan and three tasks, after three refusals
  // and one update.
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM plans"), 1);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM tasks"), 3);
}

TEST_F(WritingToolsIT, AddTasksRefusesEmptyListsAndCountsInTheSummary) {
  Project project = makeProject("Adds", "AD");
  CallContext context = contextIn(project);
  // An empty array, a string and null all get the same message, as does a missing argument further
  // down.
  for (const char* tasks : {R"([])", R"("title")", R"(null)"}) {
    SCOPED_TRACE(tasks);
    EXPECT_EQ(errorOf("add_tasks", {{"tasks", json::parse(tasks)}}, context),
              "add_tasks needs a non-empty \"tasks\" array.");
  }
  // Items that are not task objects are refused, never skipped.
  EXPECT_EQ(errorOf("add_tasks", {{"tasks", json::parse(R"([{"title":"ok"}, "just a title"])")}}, context),
            "Each task is an object, not a bare string: write {\"title\": \"just a title\"} instead.");
  // The first bad item decides the message: the number 1 comes before the string, so the hint
  // about bare strings does not appear.
  EXPECT_EQ(errorOf("add_tasks", {{"tasks", json::parse(R"([1,"x"])")}}, context),
            "Each task is an object with a title, like {\"title\": \"Fix the login page\"}.");
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM tasks"), 0);
  EXPECT_EQ(errorOf("add_tasks", json::object(), context), "add_tasks needs a non-empty \"tasks\" array.");
  // The key AD-1 shows that the refused calls above used up no task numbers.
  EXPECT_EQ(call("add_tasks", {{"tasks", json::array({{{"title", "Solo"}}})}}, context).summary, "Added 1 task: AD-1.");
  ToolOutcome two = call(
      "add_tasks", {{"tasks", json::array({{{"title", "A"}, {"status", "backlog"}}, {{"title", "B"}, {"priority", -2}}})}},
      context);
  EXPECT_EQ(two.summary, "Added 2 tasks: AD-2, AD-3. Priority -2 of AD-3 is outside 0\u20133, so it was set to 0.");
  EXPECT_EQ(two.payload, json::parse(R"({"created":["AD-2","AD-3"]})"));
  EXPECT_EQ(taskByNumber(project, 2).status, TaskStatus::backlog);

  json tooMany = json::array();
  // 51 items are one more than the limit of 50.
  for (int i = 0; i < 51; ++i) tooMany.push_back({{"title", "t"}});
  EXPECT_EQ(errorOf("add_tasks", {{"tasks", tooMany}}, context), "add_tasks takes 1\xE2\x80\x93" "50 tasks.");
  // The project error wins over the argument error.
  CallContext nowhere{"claude_code", std::nullopt, (root() / "none").string(), {}};
  // rfind with position 0 is a starts-with check, so the rest of the message is left open. The
  // arguments lack "tasks" as well, which makes both errors possible and shows which is reported
  // first.
  EXPECT_EQ(errorOf("add_tasks", json::object(), nowhere).rfind("No Tarnwick project matches this folder.", 0), 0u);
}

TEST_F(WritingToolsIT, ReportBugReadsLeniently) {
  Project project = makeProject("Bugs", "BU");
  // "Medium" is accepted in any case, the number among the files does not refuse the call, and
  // priority 7 becomes 3.
  ToolOutcome outcome = call("report_bug",
                             {{"title", "Crash on save"}, {"severity", "Medium"}, {"priority", 7},
                              {"files", json::array({"a.swift", 3})}, {"actual", "boom"}, {"error_text", "trace"}},
                             contextIn(project));
  // The answer does not carry the priority, so the stored row is read below to check it.
  EXPECT_EQ(outcome.payload, json::parse(R"({"key":"BU-1","severity":"medium","status":"todo"})"));
  EXPECT_EQ(outcome.summary, "Reported bug BU-1: Crash on save. Priority 7 is outside 0\u20133, so it was set to 3.");
  Task bug = taskByNumber(project, 1);
  EXPECT_EQ(bug.priority, 3);
  EXPECT_EQ(bug.kind, TaskKind::bug);
  EXPECT_EQ(call("report_bug", {{"title", "Minor"}, {"severity", "low"}}, contextIn(project)).payload["severity"], "low");
  // Leniency ends at unknown words: a severity outside the list is refused and not replaced by a
  // default.
  EXPECT_EQ(errorOf("report_bug", {{"title", "Odd"}, {"severity", "urgent"}}, contextIn(project)),
            "Unknown severity \"urgent\". Use one of: low, medium, high, critical.");
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM tasks"), 2);
}

TEST_F(WritingToolsIT, AddNoteOnProjectOrTask) {
  Project project = makeProject("Notes", "NO");
  Project other = makeProject("Other", "OT");
  // Numbers count per project, so these become NO-1 to NO-4 and the task in the other project is
  // OT-1.
  addTasks(project, {TaskInput("a"), TaskInput("b"), TaskInput("c"), TaskInput("d")});
  addTasks(other, {TaskInput("elsewhere")});
  CallContext context = contextIn(project);

  // An empty key means no key, which puts the note on the project.
  ToolOutcome projectNote = call("add_note", {{"body", "Session done"}, {"key", ""}}, context);
  EXPECT_EQ(projectNote.payload["task"], nullptr);
  EXPECT_EQ(projectNote.summary, "Added a note to Notes.");
  // The key is matched without regard to case and answered in its stored form, NO-4.
  ToolOutcome taskNote = call("add_note", {{"body", "On four"}, {"key", "no-4"}}, context);
  EXPECT_EQ(taskNote.payload["task"], "NO-4");
  EXPECT_EQ(taskNote.summary, "Added a note on NO-4.");
  // The example key in the message is built from the prefix of the current project. The next call
  // sends a bare number, which is not turned into NO-4 but refused with a message of its own.
  EXPECT_EQ(errorOf("add_note", {{"body", "x"}, {"key", "NO4"}}, context),
            "\"NO4\" isn't a valid task key. Keys look like NO-45.");
  EXPECT_EQ(errorOf("add_note", {{"body", "x"}, {"key", 4}}, context),
            "The \"key\" argument must be a text like \"NO-45\".");
  EXPECT_EQ(errorOf("add_note", {{"body", "x"}, {"key", "no-99"}}, context),
            "No task NO-99 in this project. Check the key with list_tasks.");

  // A task of another project: the note goes with the task's own project.
  ToolOutcome crossNote = call("add_note", {{"body", "Cross"}, {"key", "OT-1"}}, context);
  EXPECT_EQ(crossNote.summary, "Added a note on OT-1.");
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM notes WHERE body = 'Cross' AND project_id = '" + other.id + "'"), 1);
}

TEST_F(WritingToolsIT, NextTaskPreviewsClaimsAndListsOtherWork) {
  Project project = makeProject("Claims", "CL");
  // "cursor" is the calling agent, and the claims below are recorded under that name.
  CallContext context = contextIn(project, "cursor");
  ToolOutcome empty = call("next_task", json::object(), context);
  // The whole object is compared, so also_in_progress must be absent when there is no task to
  // offer.
  EXPECT_EQ(empty.payload, json::parse(R"({"task":null,"claimed":false})"));
  EXPECT_EQ(empty.summary, "Todo is empty.");

  // All three have priority 1, so the order of the claims below follows the order in which they
  // were added.
  addTasks(project, {TaskInput("First", "", 1), TaskInput("Second", "", 1), TaskInput("Third", "", 1)});
  ToolOutcome preview = call("next_task", {{"claim", false}}, context);
  EXPECT_EQ(preview.summary, "Next up is CL-1: First.");
  EXPECT_EQ(preview.payload["claimed"], false);
  EXPECT_EQ(preview.payload["task"]["status"], "todo");
  EXPECT_EQ(preview.payload["also_in_progress"], json::array());

  // "no" is a text and not a boolean, so it is ignored and the default applies, which is to claim.
  EXPECT_EQ(call("next_task", {{"claim", "no"}}, context).summary, "Claimed CL-1: First.");
  // The list of other work names earlier claims only, never the task claimed by this call.
  EXPECT_EQ(call("next_task", json::object(), context).summary, "Claimed CL-2: Second. You still have CL-1 in progress.");
  ToolOutcome third = call("next_task", json::object(), context);
  EXPECT_EQ(third.summary, "Claimed CL-3: Third. You still have CL-1, CL-2 in progress.");
  EXPECT_EQ(third.payload["also_in_progress"], json::array({"CL-1", "CL-2"}));
  EXPECT_EQ(third.payload["task"]["assignee"], "cursor");
  EXPECT_EQ(third.payload["task"]["status"], "in_progress");
  EXPECT_TRUE(third.payload["task"].contains("criteria"));
}

TEST_F(WritingToolsIT, UpdateTaskArgumentsAndRefusals) {
  Project project = makeProject("Updates", "UP");
  // The task starts with a plan, a milestone and two criteria, so that later calls can show which
  // of them an update keeps and which it clears.
  auto plan = writer.writePlan(project.id, "Plan", "", std::nullopt, std::nullopt, {}, "human");
  addTasks(project, {TaskInput("Work", "", 2, TaskType::feature, TaskStatus::todo, plan.plan.id, std::string("M1"),
                               {"Write code", "Ship it"})});
  CallContext context = contextIn(project, "codex");

  // A call with nothing but a key is valid. It changes nothing and answers with the full task,
  // which has 16 fields.
  ToolOutcome onlyKey = call("update_task", {{"key", "up-1"}}, context);
  EXPECT_EQ(onlyKey.summary, "Updated UP-1.");
  EXPECT_EQ(onlyKey.payload["key"], "UP-1");
  EXPECT_EQ(onlyKey.payload.size(), 16u);

  // Criteria are named by number ("1") or by text in any case ("SHIP IT"). "me" becomes the
  // calling agent, codex. "true" is a text, so blocked stays false, and 9.5 ends up as priority 3.
  ToolOutcome changed = call("update_task",
                             {{"key", "UP-1"}, {"status", "in_review"}, {"assignee", "me"}, {"branch", "feat/x"},
                              {"check_criteria", json::array({"1", "SHIP IT"})}, {"add_criteria", json::array({"Docs"})},
                              {"files_touched", json::array({"src/a.cpp"})}, {"blocked", "true"},
                              {"commit", {{"hash", "abc1234"}, {"subject", "UP-1 work"}}}, {"priority", 9.5},
                              {"milestone", ""}},
                             context);
  const json& t = changed.payload;
  EXPECT_EQ(t["status"], "in_review");
  EXPECT_EQ(t["assignee"], "codex");
  EXPECT_EQ(t["branch"], "feat/x");
  EXPECT_EQ(t["blocked"], false);
  EXPECT_EQ(t["priority"], 3);
  // The added criterion goes to the end and stays open; the two named ones record who ticked them.
  EXPECT_EQ(t["criteria"], json::parse(R"([{"text":"Write code","done":true,"done_by":"codex"},
      {"text":"Ship it","done":true,"done_by":"codex"},{"text":"Docs","done":false,"done_by":null}])"));
  EXPECT_EQ(t["files"], json::array({"src/a.cpp"}));
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM task_commits WHERE hash = 'abc1234'"), 1);
  Task stored = taskByNumber(project, 1);
  // An empty milestone leaves the old one in place, unlike an empty plan_id, which clears the plan
  // in the next call.
  EXPECT_TRUE(stored.milestoneId);
  EXPECT_EQ(stored.planId, plan.plan.id);

  // Clearing: assignee, branch and plan by "", null or another type.
  call("update_task", {{"key", "UP-1"}, {"assignee", 5}, {"branch", nullptr}, {"plan_id", ""},
                       {"commit", {{"subject", "x"}}}},
       context);
  stored = taskByNumber(project, 1);
  EXPECT_FALSE(stored.assignee);
  EXPECT_FALSE(stored.branch);
  EXPECT_FALSE(stored.planId);
  EXPECT_EQ(countRows("SELECT COUNT(*) FROM task_commits"), 1);

  // An unknown status refuses the whole call.
  EXPECT_EQ(errorOf("update_task", {{"key", "UP-1"}, {"status", "In Progress"}, {"title", "Renamed"}}, context),
            "Unknown status \"In Progress\". Use one of: backlog, todo, in_progress, in_review, done, cancelled.");
  // "1" alone would be valid, but one unknown name refuses the list. The range runs to 3 because
  // "Docs" was added above.
  EXPECT_EQ(errorOf("update_task", {{"key", "UP-1"}, {"check_criteria", json::array({"1", "99"})}}, context),
            "UP-1 has no criterion \"99\". Name one by its number (1 to 3) or its exact text.");
  EXPECT_EQ(errorOf("update_task", {{"key", 45}}, context), "The \"key\" argument must be a text like \"UP-45\".");
  EXPECT_EQ(taskByNumber(project, 1).title, "Work");
  // A blank key is an error here because the tool needs a task, whereas add_note takes an empty
  // key as a note on the project.
  EXPECT_EQ(errorOf("update_task", {{"key", " "}}, context), "The \"key\" argument is required.");
  EXPECT_EQ(errorOf("update_task", {{"key", "UP-7"}}, context), "No task UP-7 in this project. Check the key with list_tasks.");

  // Archived tasks may be updated; trashed ones are refused.
  EXPECT_EQ(call("update_task", {{"key", "UP-1"}, {"archive", true}}, context).summary, "Updated UP-1.");
  writer.softDeleteTask(stored.id, "human");
  EXPECT_EQ(errorOf("update_task", {{"key", "UP-1"}, {"title", "x"}}, context),
            "UP-1 was deleted in Tarnwick. Restore it from Trash to work on it.");
}

TEST_F(WritingToolsIT, RetiredPrefixesResolveAndAnswerWithTheCurrentOne) {
  Project project = makeProject("Renamed", "OLD");
  addTasks(project, {TaskInput("Keep me")});
  writer.renameProjectPrefix(project.id, "NEW", "human");
  CallContext context = contextIn(project);
  // The retired prefix is found in lower case too, and both the summary and the payload answer
  // with NEW-1.
  ToolOutcome outcome = call("update_task", {{"key", "old-1"}, {"title", "Kept"}}, context);
  EXPECT_EQ(outcome.summary, "Updated NEW-1.");
  EXPECT_EQ(outcome.payload["key"], "NEW-1");
  EXPECT_EQ(call("add_note", {{"body", "b"}, {"key", "OLD-1"}}, context).payload["task"], "NEW-1");
}

TEST_F(WritingToolsIT, UnidentifiedConnectionsWriteAsHuman) {
  Project project = makeProject("Human", "HU");
  addTasks(project, {TaskInput("a"), TaskInput("b")});
  // Built by hand so that the actor is "human", the same name the app's own writes use in these
  // tests.
  CallContext context{"human", std::nullopt, project.repoPath, {}};
  call("next_task", json::object(), context);
  ToolOutcome second = call("next_task", json::object(), context);
  // Claims made as "human" are tracked like those of an agent, so the second call reports the
  // first task as still in progress.
  EXPECT_EQ(second.payload["also_in_progress"], json::array({"HU-1"}));
  EXPECT_EQ(second.payload["task"]["assignee"], "human");
}

}  // namespace
}  // namespace tarnwick::test
