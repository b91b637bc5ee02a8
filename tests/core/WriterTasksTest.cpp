/*
 * Covers the three ways in which the writer creates tasks: adding them directly, writing a plan
 * with tasks, and reporting a bug. Inputs go through the writer, and the returned records are
 * checked against stored rows, the activity log, the search index and the project's next number.
 * Numbers and sort orders continue from earlier calls in the same test, so the expected figures
 * depend on the order of the calls. Failure tests put one bad item among good ones and count the
 * rows left, to show that a call is stored whole or not at all.
 */
#include <gtest/gtest.h>

#include "WriterFixture.h"
#include "data/Milestone.h"
#include "data/Plan.h"

namespace tarnwick::test {
namespace {

class WriterTasksTest : public WriterFixture {};

TEST_F(WriterTasksTest, AddedTasksTakeConsecutiveNumbersAndLogInInputOrder) {
  // The second argument is the project's next number: three tasks take 7, 8 and 9 and leave it at
  // 10.
  const Project p = makeProject("TA", 7);
  const auto tasks = writer.addTasks(p.id, {todo("One"), todo("Two"), todo("Three")}, "claude_code");

  ASSERT_EQ(tasks.size(), 3u);
  EXPECT_EQ(tasks[0].number, 7);
  EXPECT_EQ(tasks[1].number, 8);
  EXPECT_EQ(tasks[2].number, 9);
  EXPECT_EQ(tasks[0].title, "One");
  EXPECT_EQ(project(p.id)->nextNumber, 10);
  EXPECT_EQ(summaries(), (std::vector<std::string>{"added TA-7 to Todo", "added TA-8 to Todo", "added TA-9 to Todo"}));

  const auto rows = activity();
  EXPECT_EQ(rows[0].entityId, tasks[0].id);
  EXPECT_EQ(rows[0].action, ActivityAction::created);
  EXPECT_EQ(rows[0].actor, "claude_code");
  EXPECT_FALSE(rows[0].detail.has_value());
  // Every row of one call carries the call's one timestamp.
  EXPECT_EQ(rows[2].createdAt, tasks[0].createdAt);
  EXPECT_EQ(tasks[2].updatedAt, tasks[0].createdAt);

  // What comes back is what was stored.
  EXPECT_EQ(task(tasks[1].id), tasks[1]);
  EXPECT_EQ(searchIds("Three"), std::vector<std::string>{tasks[2].id});
}

TEST_F(WriterTasksTest, NewTaskRowHoldsTheInputAndTheDefaults) {
  const Project p = makeProject();
  TaskInput input("Title", "Body text", 9, TaskType::chore, TaskStatus::todo, std::nullopt, std::nullopt,
                  {}, {"ui", "a/b"});
  const Task t = writer.addTasks(p.id, {input}, "human").front();
  EXPECT_EQ(t.kind, TaskKind::task);
  EXPECT_EQ(t.type, TaskType::chore);
  EXPECT_EQ(t.description, "Body text");
  // The input asked for 9. The writer stores 3 and does not refuse the task.
  EXPECT_EQ(t.priority, 3);
  EXPECT_EQ(t.tags, (std::vector<std::string>{"ui", "a/b"}));
  // The first task of an empty column starts at 1.0.
  EXPECT_EQ(t.sortOrder, 1.0);
  EXPECT_FALSE(t.blocked);
  EXPECT_FALSE(t.archived);
  EXPECT_FALSE(t.assignee || t.branch || t.severity || t.startedAt || t.completedAt || t.deletedAt);
  EXPECT_EQ(t.createdBy, "human");
  EXPECT_EQ(t.updatedBy, "human");
}

TEST_F(WriterTasksTest, FailureOnTheThirdOfFiveInputsLeavesNoRow) {
  const Project p = makeProject("TA", 7);
  std::vector<TaskInput> items;
  for (int i = 0; i < 5; ++i) {
    TaskInput item(("Task " + std::to_string(i)).c_str());
    // Milestones and criteria give each item rows in further tables, so the zero counts below
    // cover more than the tasks table.
    item.milestoneName = "M" + std::to_string(i);
    item.criteria = {"c"};
    items.push_back(item);
  }
  // No plan has this id, so the database rejects the item, and the whole call with it.
  items[2].planId = "no-such-plan";

  EXPECT_THROW(writer.addTasks(p.id, items, "human"), SQLite::Exception);
  EXPECT_EQ(count("SELECT COUNT(*) FROM tasks"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM task_criteria"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM milestones"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM search"), 0);
  // The numbers taken during the failed call are given back, so the next task is TA-7 and no gap
  // appears.
  EXPECT_EQ(project(p.id)->nextNumber, 7);
}

TEST_F(WriterTasksTest, TaskCountOutsideOneToFiftyIsRefused) {
  const Project p = makeProject();
  try {
    writer.addTasks(p.id, {}, "human");
    // FAIL leaves the test function by returning, so the catch below does not see it.
    FAIL() << "no error";
  } catch (const TarnwickError& e) {
    EXPECT_EQ(e.kind(), TarnwickError::Case::invalidArgument);
    EXPECT_STREQ(e.what(), "add_tasks takes 1\u201350 tasks.");
  }
  EXPECT_THROW(writer.addTasks(p.id, std::vector<TaskInput>(51, todo("x")), "human"), TarnwickError);
  // The upper limit is inclusive: 51 inputs are refused, 50 are stored.
  EXPECT_EQ(writer.addTasks(p.id, std::vector<TaskInput>(50, todo("x")), "human").size(), 50u);
}

TEST_F(WriterTasksTest, UnknownProjectIsReportedWithItsId) {
  try {
    writer.addTasks("nope", {todo("x")}, "human");
    FAIL() << "no error";
  } catch (const TarnwickError& e) {
    EXPECT_EQ(e, TarnwickError::projectNotFound("nope"));
  }
  EXPECT_THROW(writer.reportBug("nope", BugInput("b", BugSeverity::low), "human"), TarnwickError);
  // An unknown project is refused even when the plan brings no tasks.
  EXPECT_THROW(writer.writePlan("nope", "t", "b", std::nullopt, std::nullopt, {}, "human"), TarnwickError);
}

TEST_F(WriterTasksTest, SortOrdersContinueEachColumnInInputOrder) {
  const Project p = makeProject();
  const Task existing = writer.addTasks(p.id, {todo("existing")}, "human").front();
  // A gap shows that the next sort order comes from the largest one in the column and not from the
  // number of tasks.
  exec("UPDATE tasks SET sort_order = 4.0 WHERE id = ?", {existing.id});

  TaskInput parked("parked");
  parked.status = TaskStatus::backlog;
  TaskInput started("started");
  started.status = TaskStatus::inProgress;
  TaskInput finished("finished");
  finished.status = TaskStatus::done;
  const auto tasks = writer.addTasks(p.id, {todo("a"), parked, started, finished}, "human");

  EXPECT_EQ(tasks[0].sortOrder, 5.0);
  EXPECT_EQ(tasks[1].status, TaskStatus::backlog);
  EXPECT_EQ(tasks[1].sortOrder, 1.0);
  EXPECT_EQ(tasks[2].status, TaskStatus::todo);
  EXPECT_EQ(tasks[2].sortOrder, 6.0);
  EXPECT_EQ(tasks[3].status, TaskStatus::todo);
  EXPECT_EQ(tasks[3].sortOrder, 7.0);
  // Index 0 is the row for "existing" and index 1 the one for "a", so "parked" is found at 2.
  const auto s = summaries();
  EXPECT_EQ(s[2], "added TA-3 to Backlog");
  EXPECT_EQ(s[3], "added TA-4 to Todo");
  EXPECT_EQ(s[4], "added TA-5 to Todo");
}

// The end of a column is remembered between calls; it must follow every
// change made since, by this connection, by another one, or undone.
TEST_F(WriterTasksTest, NextSortOrderFollowsChangesMadeAnywhere) {
  const Project p = makeProject();
  writer.addTasks(p.id, {todo("a")}, "human");
  EXPECT_EQ(writer.addTasks(p.id, {todo("b")}, "human")[0].sortOrder, 2.0);

  // A second connection to the same database file. Its update moves "b" from 2.0 to 10.0 without
  // passing through the writer, so a remembered end of 2.0 would be stale; the next task must get
  // 11.0.
  auto elsewhere = TarnwickDatabase::open(support() / "tarnwick.sqlite");
  elsewhere->write([](SQLite::Database& db) { db.exec("UPDATE tasks SET sort_order = 10 WHERE title = 'b'"); });
  EXPECT_EQ(writer.addTasks(p.id, {todo("c")}, "human")[0].sortOrder, 11.0);

  std::vector<TaskInput> failing{todo("d"), todo("e")};
  failing[1].planId = "no-such-plan";
  EXPECT_THROW(writer.addTasks(p.id, failing, "human"), SQLite::Exception);
  EXPECT_EQ(writer.reportBug(p.id, BugInput("bug", BugSeverity::low), "human").sortOrder, 12.0);

  exec("UPDATE tasks SET sort_order = 20 WHERE title = 'c'");
  EXPECT_EQ(writer.addTasks(p.id, {todo("f")}, "human")[0].sortOrder, 21.0);
  exec("UPDATE tasks SET status = 'done' WHERE title = 'f'");
  EXPECT_EQ(writer.addTasks(p.id, {todo("g")}, "human")[0].sortOrder, 21.0);
}

TEST_F(WriterTasksTest, MilestonesAreFoundIgnoringCaseOrCreatedOnce) {
  const Project p = makeProject();
  const Project other = makeProject("OT");
  TaskInput first("first");
  first.milestoneName = "Beta";
  TaskInput second("second");
  // Differs only in case and comes in the same call, so the milestone created for the first item
  // has to be visible to the second.
  second.milestoneName = "beta";
  TaskInput none("none");
  // An empty name means no milestone, and none with an empty name is created.
  none.milestoneName = "";
  const auto tasks = writer.addTasks(p.id, {first, second, none}, "human");
  writer.addTasks(other.id, {first}, "human");

  ASSERT_TRUE(tasks[0].milestoneId);
  EXPECT_EQ(tasks[1].milestoneId, tasks[0].milestoneId);
  EXPECT_FALSE(tasks[2].milestoneId);
  // One per project: the same name in another project gets a row of its own. Within a project the
  // first spelling is kept.
  EXPECT_EQ(count("SELECT COUNT(*) FROM milestones"), 2);
  const auto milestone = database->read([&](SQLite::Database& db) {
    return RecordFetch::fetchOne<Milestone>(db, "SELECT * FROM milestones WHERE id = ?", *tasks[0].milestoneId);
  });
  EXPECT_EQ(milestone->name, "Beta");
  EXPECT_EQ(milestone->projectId, p.id);
}

TEST_F(WriterTasksTest, CriteriaKeepTheirInputPositions) {
  const Project p = makeProject();
  TaskInput input("with criteria");
  input.criteria = {"one", "two", "three"};
  const Task t = writer.addTasks(p.id, {input}, "human").front();
  const auto rows = criteria(t.id);
  ASSERT_EQ(rows.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Positions count from 0.
    EXPECT_EQ(rows[i].position, i);
    EXPECT_EQ(rows[i].text, input.criteria[i]);
    EXPECT_FALSE(rows[i].done);
    EXPECT_FALSE(rows[i].doneBy || rows[i].doneAt);
  }
}

TEST_F(WriterTasksTest, TaskCannotJoinAPlanOfAnotherProject) {
  const Project p = makeProject();
  const Project other = makeProject("OT");
  const auto foreign = writer.writePlan(other.id, "Other plan", "", std::nullopt, std::nullopt, {}, "human");
  const auto own = writer.writePlan(p.id, "Own plan", "", std::nullopt, std::nullopt, {}, "human");

  TaskInput stray("stray");
  stray.planId = foreign.plan.id;
  // The valid task stands before the stray one, so the zero count below shows that it was undone
  // too.
  EXPECT_THROW(writer.addTasks(p.id, {todo("before"), stray}, "human"), SQLite::Exception);
  EXPECT_EQ(count("SELECT COUNT(*) FROM tasks"), 0);

  TaskInput member("member");
  member.planId = own.plan.id;
  EXPECT_EQ(writer.addTasks(p.id, {member}, "human").front().planId, own.plan.id);
}

TEST_F(WriterTasksTest, WritePlanCreatesOrUpdates) {
  const Project p = makeProject();
  // An unknown plan id is neither refused nor adopted: a new plan is created under an id of its
  // own.
  const auto created = writer.writePlan(p.id, "Plan A", "Body A", std::string("no-such-plan"),
                                        PlanStatus::draft, {}, "claude_code");
  EXPECT_NE(created.plan.id, "no-such-plan");
  EXPECT_EQ(created.plan.projectId, p.id);
  EXPECT_EQ(created.plan.status, PlanStatus::draft);
  EXPECT_EQ(created.plan.createdBy, "claude_code");
  EXPECT_TRUE(created.createdTaskKeys.empty());
  EXPECT_EQ(project(p.id)->updatedAt, p.updatedAt);  // no tasks: project row untouched

  const auto updated =
      writer.writePlan(p.id, "Plan B", "Body B", created.plan.id, std::nullopt, {}, "human");
  EXPECT_EQ(updated.plan.id, created.plan.id);
  // Leaving out the status on an update keeps the stored one. A new plan without a status starts
  // as active, as the next test shows.
  EXPECT_EQ(updated.plan.status, PlanStatus::draft);
  EXPECT_EQ(updated.plan.title, "Plan B");
  // An update changes updatedBy only; the first author stays.
  EXPECT_EQ(updated.plan.createdBy, "claude_code");
  EXPECT_EQ(updated.plan.updatedBy, "human");
  EXPECT_EQ(count("SELECT COUNT(*) FROM plans"), 1);

  EXPECT_EQ(summaries(), (std::vector<std::string>{"wrote the plan Plan A", "updated the plan Plan B"}));
  const auto rows = activity();
  EXPECT_EQ(rows[0].entity, ActivityEntity::plan);
  EXPECT_EQ(rows[0].action, ActivityAction::created);
  EXPECT_EQ(rows[1].action, ActivityAction::updated);
  // The index entry is replaced on update, so the old body can no longer be found.
  EXPECT_EQ(searchIds("Body B"), std::vector<std::string>{created.plan.id});
  EXPECT_TRUE(searchIds("Body A").empty());
}

TEST_F(WriterTasksTest, PlanOfAnotherProjectIsNeverRewritten) {
  const Project p = makeProject();
  const Project other = makeProject("OT");
  const auto foreign = writer.writePlan(other.id, "Theirs", "", std::nullopt, PlanStatus::done, {}, "human");
  // The id exists but belongs to another project, so it is treated like an unknown one and a new
  // plan is created. The foreign plan is done while the new one must be active, which shows that
  // no status is carried over.
  const auto mine = writer.writePlan(p.id, "Mine", "", foreign.plan.id, std::nullopt, {todo("t")}, "human");

  EXPECT_NE(mine.plan.id, foreign.plan.id);
  EXPECT_EQ(mine.plan.projectId, p.id);
  EXPECT_EQ(mine.plan.status, PlanStatus::active);
  const auto theirs = database->read([&](SQLite::Database& db) { return Queries::plan(db, foreign.plan.id); });
  EXPECT_EQ(theirs, foreign.plan);
  // The plan is logged before its tasks: index 0 is the foreign plan, 1 the new plan and 2 its
  // task.
  EXPECT_EQ(summaries().back(), "added TA-1 to Todo");
  EXPECT_EQ(summaries()[1], "wrote the plan Mine");
}

TEST_F(WriterTasksTest, PlanTasksAllBelongToThePlanWithoutTheFiftyLimit) {
  const Project p = makeProject("TA", 3);
  std::vector<TaskInput> items;
  for (int i = 0; i < 60; ++i) {
    TaskInput item("task " + std::to_string(i));
    // Every second item names a plan that does not exist. writePlan must replace that id with its
    // own plan's, or the insert would fail as it does in addTasks.
    item.planId = i % 2 ? std::optional<std::string>("elsewhere") : std::nullopt;
    items.push_back(item);
  }
  const auto result = writer.writePlan(p.id, "Big", "", std::nullopt, std::nullopt, items, "human");
  ASSERT_EQ(result.createdTaskKeys.size(), 60u);
  EXPECT_EQ(result.createdTaskKeys.front(), "TA-3");
  // Sixty tasks from number 3 end at 3 + 60 - 1 = 62 and leave 63 as the next number.
  EXPECT_EQ(result.createdTaskKeys.back(), "TA-62");
  EXPECT_EQ(count("SELECT COUNT(*) FROM tasks WHERE plan_id = ?", result.plan.id), 60);
  EXPECT_EQ(project(p.id)->nextNumber, 63);
}

TEST_F(WriterTasksTest, BugRowHoldsTheReport) {
  const Project p = makeProject("TA", 4);
  writer.addTasks(p.id, {todo("first")}, "human");
  BugInput input("Crash on save", BugSeverity::high, "1. save", "saved", "crashed", "Linux",
                 {"src/a.cpp", "src/b.cpp", "src/a.cpp"}, std::nullopt, 0);
  const Task bug = writer.reportBug(p.id, input, "claude_code");

  EXPECT_EQ(bug.kind, TaskKind::bug);
  // The kind marks a bug; its type is stored as feature.
  EXPECT_EQ(bug.type, TaskType::feature);
  EXPECT_EQ(bug.number, 5);
  EXPECT_EQ(bug.status, TaskStatus::todo);
  EXPECT_EQ(bug.priority, 0);
  EXPECT_EQ(bug.sortOrder, 2.0);
  EXPECT_EQ(bug.severity, BugSeverity::high);
  // The report texts stay in their own fields and are not copied into the description.
  EXPECT_EQ(bug.description, "");
  EXPECT_EQ(bug.actual, "crashed");
  EXPECT_TRUE(bug.tags.empty());
  EXPECT_EQ(task(bug.id), bug);
  EXPECT_EQ(project(p.id)->nextNumber, 6);
  // Three paths were given, src/a.cpp twice; a path is stored once per task.
  EXPECT_EQ(count("SELECT COUNT(*) FROM task_files WHERE task_id = ?", bug.id), 2);
  EXPECT_EQ(summaries().back(), "reported bug TA-5");
  EXPECT_EQ(activity().back().action, ActivityAction::bugReported);
  const auto hits = database->read([&](SQLite::Database& db) { return Queries::search(db, "crashed", std::nullopt, 5); });
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].kind, "bug");
}

TEST_F(WriterTasksTest, ErrorTextIsFencedBelowTheActualText) {
  const Project p = makeProject();
  struct Case {
    std::optional<std::string> actual;
    std::optional<std::string> errorText;
    std::optional<std::string> stored;
  };
  // An empty string counts as absent in both fields, and when nothing remains the stored value is
  // null, not "". The blank line before the fence appears only when there is text above it. Spaces
  // are not trimmed, so an error text of three spaces is still fenced.
  const Case cases[] = {
      {"A", "E", "A\n\n```\nE\n```"},
      {std::nullopt, "E", "```\nE\n```"},
      {"", "E", "```\nE\n```"},
      {"A", "", "A"},
      {std::nullopt, std::nullopt, std::nullopt},
      {"", "", std::nullopt},
      {std::nullopt, "   ", "```\n   \n```"},
  };
  for (const auto& c : cases) {
    BugInput input("b", BugSeverity::low);
    input.actual = c.actual;
    input.errorText = c.errorText;
    EXPECT_EQ(writer.reportBug(p.id, input, "human").actual, c.stored)
        << c.actual.value_or("<none>") << " / " << c.errorText.value_or("<none>");
  }
}

TEST_F(WriterTasksTest, ErrorTextKeepsItsFirstFourThousandCharacters) {
  const Project p = makeProject();
  // Each "e" + combining acute is one character of two code points.
  std::string longText;
  for (int i = 0; i < 5000; ++i) longText += "e\u0301";
  BugInput input("b", BugSeverity::low);
  input.errorText = longText;
  const Task bug = writer.reportBug(p.id, input, "human");
  // In UTF-8 the "e" takes one byte and the accent two, so 4000 characters are 12000 of the 15000
  // bytes. Counting code points would keep only 2000 pairs, or 6000 bytes.
  EXPECT_EQ(*bug.actual, "```\n" + longText.substr(0, 4000 * 3) + "\n```");
}

TEST_F(WriterTasksTest, BugSearchBodyJoinsTheNonEmptyReportTexts) {
  const Project p = makeProject();
  BugInput onlyEnvironment("first bug", BugSeverity::low);
  onlyEnvironment.environment = "zebraenv";
  onlyEnvironment.expected = "";
  const Task a = writer.reportBug(p.id, onlyEnvironment, "human");

  BugInput several("second bug", BugSeverity::low, "stepone", "", "broke", "linuxbox");
  several.errorText = "trace";
  const Task b = writer.reportBug(p.id, several, "human");

  // Reads the indexed text itself, because a search could only tell whether a word matches, not
  // how the parts are joined.
  const auto body = [&](const std::string& id) {
    return database->read([&](SQLite::Database& db) {
      SQLite::Statement q(db, "SELECT body FROM search WHERE ref_id = ?");
      q.bind(1, id);
      // Fetches the row that getColumn reads, so it has to run first.
      q.executeStep();
      return q.getColumn(0).getString();
    });
  };
  EXPECT_EQ(body(a.id), "zebraenv");
  // The order is steps, expected, actual with the fenced error text, then environment, one line
  // break between parts. The empty expected text leaves no line; the blank line after "broke"
  // belongs to the fence.
  EXPECT_EQ(body(b.id), "stepone\nbroke\n\n```\ntrace\n```\nlinuxbox");
}

}  // namespace
}  // namespace tarnwick::test
