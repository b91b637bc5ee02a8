// The compact and full task objects, and task input parsing.

#include <thread>

#include "core/TarnwickError.h"
#include "data/Queries.h"
#include "mcp/BoardFixture.h"
#include "mcp/JSONOutput.h"

namespace tarnwick::test {
namespace {

using nlohmann::json;

class TaskPayloadsIT : public BoardFixture {};

// Severity is the eighth key and appears for bugs only.
TEST_F(TaskPayloadsIT, CompactObjectHasSevenKeysOrEightForBugs) {
  Project project = makeProject("Payloads", "PA");
  Task task = addTasks(project, {TaskInput("Plain")})[0];
  Task bug = writer.reportBug(project.id, BugInput("Broken", BugSeverity::high), "human");
  // The keys come out in alphabetical order, which makes a comparison of the whole string
  // possible.
  EXPECT_EQ(JSONOutput::encode(ToolRouter::compactTask(task, "PA")),
            R"({"assignee":null,"blocked":false,"key":"PA-1","kind":"task","priority":2,"status":"todo","title":"Plain"})");
  // The prefix comes from the argument and not from the task's project: bug number 2 of PA is
  // shown as NEW-2.
  json compactBug = ToolRouter::compactTask(bug, "NEW");
  EXPECT_EQ(compactBug.size(), 8u);
  EXPECT_EQ(compactBug["key"], "NEW-2");
  EXPECT_EQ(compactBug["severity"], "high");
  EXPECT_EQ(compactBug["kind"], "bug");
}

TEST_F(TaskPayloadsIT, FullObjectCarriesCriteriaFilesAndTenNewestNotes) {
  Project project = makeProject("Payloads", "PA");
  Task task = addTasks(project, {TaskInput("Full", "", 1, TaskType::chore, TaskStatus::todo, std::nullopt, std::nullopt,
                                           {"first", "second"}, {"b", "a"})})[0];
  TaskUpdate update;
  // Criteria are addressed by position, counting from 1, so "2" ticks "second". The actor of the
  // update, cursor, is recorded as done_by.
  update.checkCriteria = std::vector<std::string>{"2"};
  update.filesTouched = std::vector<std::string>{"src/z.cpp"};
  update.branch = TriState<std::string>::set("feature/x");
  writer.updateTask(task.id, update, "cursor");
  // Sets the two file entries apart in time, since the files are expected in the order they were
  // touched: src/z.cpp before src/a.cpp, which is not alphabetical.
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  // The branch is not set in this update, and the value from the first one must survive it.
  TaskUpdate later;
  later.filesTouched = std::vector<std::string>{"src/a.cpp"};
  // The returned task replaces the local copy, so that the payload is built from the state after
  // both updates.
  task = writer.updateTask(task.id, later, "cursor");
  for (int i = 1; i <= 12; ++i) {
    writer.addNote(project.id, task.id, "note " + std::to_string(i), "human");
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }

  json full = database->read([&](SQLite::Database& db) { return ToolRouter::fullTaskValue(&db, task, project); });
  EXPECT_EQ(full["key"], "PA-1");
  EXPECT_EQ(full["description"], "");
  EXPECT_EQ(full["type"], "chore");
  EXPECT_EQ(full["branch"], "feature/x");
  EXPECT_EQ(full["tags"], json::array({"b", "a"}));
  EXPECT_EQ(full["started_at"], nullptr);
  EXPECT_EQ(full["completed_at"], nullptr);
  EXPECT_FALSE(full.contains("severity"));
  EXPECT_EQ(full["criteria"], json::parse(R"([{"text":"first","done":false,"done_by":null},
                                               {"text":"second","done":true,"done_by":"cursor"}])"));
  EXPECT_EQ(full["files"], json::array({"src/z.cpp", "src/a.cpp"}));
  // Twelve notes were added, and the ten newest are kept, newest first.
  ASSERT_EQ(full["notes"].size(), 10u);
  EXPECT_EQ(full["notes"][0]["body"], "note 12");
  EXPECT_EQ(full["notes"][9]["body"], "note 3");
  EXPECT_EQ(full["notes"][0]["by"], "human");
  EXPECT_EQ(full.size(), 16u);

  // Without a database the object is still built, but with three keys fewer, notes among them.
  json bare = ToolRouter::fullTaskValue(nullptr, task, project);
  EXPECT_EQ(bare.size(), 13u);
  EXPECT_FALSE(bare.contains("notes"));
}

TEST(TaskInputParsing, ReadsEachKeyLeniently) {
  // Each value tests one leniency: a title of blanks is kept as it is, 2.9 is cut to 2, names
  // ignore case, the number among the criteria is dropped, tags that aren't an array become empty,
  // and the unknown key is ignored.
  TaskInput input = ToolRouter::parseTaskInput(json::parse(
      R"({"title":"  ","description":"d","priority":2.9,"type":"Feature","status":"TODO",
          "plan_id":"p","milestone":"m","criteria":["a",1,"b"],"tags":"solo","extra":true})"));
  EXPECT_EQ(input, TaskInput("  ", "d", 2, TaskType::feature, TaskStatus::todo, std::string("p"), std::string("m"),
                             {"a", "b"}, {}));

  struct Case {
    const char* object;
    int64_t priority;
    TaskType type;
    TaskStatus status;
  };
  // Whole numbers outside the range are clamped to 0 to 3, so 9 gives 3 and -4 gives 0. A string,
  // or a number as huge as 1e300, is not clamped but falls back to the default 2. A null type
  // counts as absent.
  const Case cases[] = {
      {R"({"title":"t"})", 2, TaskType::feature, TaskStatus::todo},
      {R"({"title":"t","priority":"1"})", 2, TaskType::feature, TaskStatus::todo},
      {R"({"title":"t","priority":9})", 3, TaskType::feature, TaskStatus::todo},
      {R"({"title":"t","priority":-4})", 0, TaskType::feature, TaskStatus::todo},
      {R"({"title":"t","priority":1e300})", 2, TaskType::feature, TaskStatus::todo},
      {R"({"title":"t","type":"refactor","status":"backlog"})", 2, TaskType::refactor, TaskStatus::backlog},
      {R"({"title":"t","type":null,"status":"Backlog"})", 2, TaskType::feature, TaskStatus::backlog},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    TaskInput parsed = ToolRouter::parseTaskInput(json::parse(c.object));
    EXPECT_EQ(parsed.priority, c.priority);
    EXPECT_EQ(parsed.type, c.type);
    EXPECT_EQ(parsed.status, c.status);
  }

  // What can't be read as a task is refused with a sentence that tells the caller how to correct
  // it. A missing, empty or non-string title gives the same message. Type is stricter than
  // priority: 3 is refused here, where a priority of the wrong type just gets the default.
  // in_progress is a valid status, but a new task can't start in it.
  const std::pair<const char*, const char*> refused[] = {
      {R"({})", "Each task needs a title."},
      {R"({"title":""})", "Each task needs a title."},
      {R"({"title":5})", "Each task needs a title."},
      {R"({"title":null})", "Each task needs a title."},
      {R"("just a title")", R"(Each task is an object, not a bare string: write {"title": "just a title"} instead.)"},
      {R"(7)", R"(Each task is an object with a title, like {"title": "Fix the login page"}.)"},
      {R"({"title":"t","type":"bogus"})", R"(Unknown type "bogus". Use one of: feature, chore, refactor.)"},
      {R"({"title":"t","type":3})", R"(Unknown type 3. Use one of: feature, chore, refactor.)"},
      {R"({"title":"t","status":"in_progress"})",
       R"(Unknown status "in_progress" for a new task. Use one of: backlog, todo.)"},
  };
  for (const auto& [bad, sentence] : refused) {
    SCOPED_TRACE(bad);
    try {
      ToolRouter::parseTaskInput(json::parse(bad));
      // Runs if the parser accepted the input, and ends the test there, so later entries are not
      // tried.
      FAIL();
    } catch (const TarnwickError& error) {
      EXPECT_EQ(std::string(error.what()), sentence);
    }
  }
}

}  // namespace
}  // namespace tarnwick::test
