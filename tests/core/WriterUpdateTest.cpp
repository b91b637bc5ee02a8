/*
 * Exercises writer.updateTask against one prepared task and checks what comes back, what is stored
 * and which activity rows are logged. The fixture counts the activity rows at the end of its
 * set-up, and its helpers return what was added after that count, so the tests can state the exact
 * sequence of summaries. Rows pile up across the updates of one test, so an index such as rows[6]
 * continues from earlier calls. A test that prepares more data through the writer has to move the
 * count forward before it checks.
 */
#include <gtest/gtest.h>

#include "WriterFixture.h"
#include "data/Agent.h"
#include "data/Milestone.h"

namespace tarnwick::test {
namespace {

// GoogleTest builds a new instance for each TEST_F and runs SetUp on it, so row indexes and the
// task number start over in each test.
class WriterUpdateTest : public WriterFixture {
 protected:
  // TA-3 in todo, with no criteria.
  void SetUp() override {
    // The 3 makes the first task added TA-3, the key that the expected summaries spell out. Adding
    // another task before it would break them.
    p = makeProject("TA", 3);
    t = writer.addTasks(p.id, {todo("Login page")}, "human").front();
    // Counted last, so that anything logged while preparing the project and task is left out of
    // newRows.
    baseline = activity().size();
  }

  // Activity rows written after set-up.
  std::vector<Activity> newRows() {
    auto rows = activity();
    // Drops rows from the front, which relies on activity() listing the oldest first and on
    // baseline never exceeding its size; a larger value would move the iterator past the end.
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(baseline));
    return rows;
  }
  std::vector<std::string> newSummaries() {
    std::vector<std::string> out;
    for (const auto& row : newRows()) out.push_back(row.summary);
    return out;
  }
  // Returns the updated task but leaves the member t as it was at set-up, so tests can still
  // compare against the state before the update.
  Task apply(const TaskUpdate& update, const std::string& actor = "human") {
    return writer.updateTask(t.id, update, actor);
  }
  // Leaves the other fields unset, which updateTask treats as untouched. The result is a plain
  // value, so a test can add more fields before applying it.
  static TaskUpdate status(TaskStatus s) {
    TaskUpdate u;
    u.status = s;
    return u;
  }

  Project p;
  Task t;
  // Number of leading activity rows that newRows skips.
  std::size_t baseline = 0;
};

TEST_F(WriterUpdateTest, EmptyUpdateRewritesOnlyTheStamp) {
  const Task after = apply(TaskUpdate(), "claude_code");
  EXPECT_EQ(after.updatedBy, "claude_code");
  // Not strictly greater, because both stamps can fall in the same clock tick.
  EXPECT_GE(after.updatedAt, t.updatedAt);
  // Copying the old task and replacing just the two stamp fields makes the comparison cover every
  // field that equality looks at, so an unwanted change elsewhere shows up.
  Task expected = t;
  expected.updatedAt = after.updatedAt;
  expected.updatedBy = "claude_code";
  EXPECT_EQ(after, expected);
  EXPECT_EQ(task(t.id), after);
  EXPECT_TRUE(newRows().empty());
}

TEST_F(WriterUpdateTest, UnknownTaskIsReportedWithTheIdPassed) {
  try {
    writer.updateTask("missing-id", TaskUpdate(), "human");
    // FAIL returns from the test instead of throwing, so the handler below sees nothing but an
    // error raised by updateTask.
    FAIL() << "no error";
  } catch (const TarnwickError& e) {
    EXPECT_EQ(e, TarnwickError::taskNotFound("missing-id"));
  }
}

TEST_F(WriterUpdateTest, StatusChangesAndTheirTimestamps) {
  // Same status: nothing.
  Task now = apply(status(TaskStatus::todo));
  EXPECT_TRUE(newRows().empty());

  now = apply(status(TaskStatus::inProgress));
  ASSERT_TRUE(now.startedAt);
  // Copied out because now is reassigned below; the first start time has to survive completion and
  // reopening.
  const std::string started = *now.startedAt;
  auto rows = newRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].action, ActivityAction::moved);
  EXPECT_EQ(rows[0].summary, "moved TA-3 to In progress");
  EXPECT_EQ(rows[0].detail, R"({"from":"todo","to":"in_progress"})");

  now = apply(status(TaskStatus::done));
  // One update uses a single time for both fields, so exact equality holds.
  EXPECT_EQ(now.completedAt, now.updatedAt);
  EXPECT_EQ(now.startedAt, started);
  rows = newRows();
  EXPECT_EQ(rows[1].action, ActivityAction::completed);
  EXPECT_EQ(rows[1].summary, "completed TA-3");
  EXPECT_EQ(rows[1].detail, R"({"from":"in_progress","to":"done"})");

  // done to cancelled is a reopening.
  now = apply(status(TaskStatus::cancelled));
  EXPECT_FALSE(now.completedAt);
  rows = newRows();
  EXPECT_EQ(rows[2].action, ActivityAction::reopened);
  EXPECT_EQ(rows[2].summary, "reopened TA-3");
  EXPECT_EQ(rows[2].detail, R"({"from":"done","to":"cancelled"})");

  now = apply(status(TaskStatus::inReview));
  EXPECT_EQ(newRows()[3].summary, "moved TA-3 to In review");
  EXPECT_EQ(now.startedAt, started);
}

TEST_F(WriterUpdateTest, ReopeningIntoProgressStartsAnUnstartedTask) {
  apply(status(TaskStatus::done));
  const Task now = apply(status(TaskStatus::inProgress));
  EXPECT_FALSE(now.completedAt);
  EXPECT_EQ(now.startedAt, now.updatedAt);
  const auto rows = newRows();
  EXPECT_EQ(rows[1].action, ActivityAction::reopened);
  EXPECT_EQ(rows[1].detail, R"({"from":"done","to":"in_progress"})");
}

// A TaskUpdate doesn't record the order in which its fields were assigned, so the row order comes
// from updateTask: status first, then title.
TEST_F(WriterUpdateTest, CompletionRowComesBeforeTheRename) {
  TaskUpdate u = status(TaskStatus::done);
  u.title = "Login screen";
  apply(u);
  EXPECT_EQ(newSummaries(), (std::vector<std::string>{"completed TA-3", "renamed TA-3"}));
}

TEST_F(WriterUpdateTest, SimpleFieldSummaries) {
  TaskUpdate u;
  u.title = "Login screen";
  u.description = "New body";
  u.priority = 0;
  // Stored but not logged, which is why seven fields set here give six rows.
  u.sortOrder = 9.5;
  u.blocked = true;
  u.tags = std::vector<std::string>{"ui"};
  u.archive = true;
  const Task after = apply(u);
  EXPECT_EQ(after.sortOrder, 9.5);
  EXPECT_TRUE(after.archived);
  EXPECT_EQ(newSummaries(), (std::vector<std::string>{"renamed TA-3", "updated the description of TA-3",
                                                      "set TA-3 to P0", "marked TA-3 blocked",
                                                      "updated tags on TA-3", "archived TA-3"}));
  EXPECT_EQ(newRows().back().action, ActivityAction::archived);

  TaskUpdate back;
  back.blocked = false;
  back.archive = false;
  back.priority = 0;  // unchanged: no row
  back.tags = std::vector<std::string>{"ui"};  // never compared: a row
  apply(back);
  const auto rows = newRows();
  // The first update filled rows 0 to 5, so this one starts at 6. Four fields are sent and three
  // rows follow, giving nine in total.
  EXPECT_EQ(rows[6].summary, "unblocked TA-3");
  EXPECT_EQ(rows[7].summary, "updated tags on TA-3");
  EXPECT_EQ(rows[8].summary, "un-archived TA-3");
  // Archiving has an action of its own, while undoing it is logged under the general one.
  EXPECT_EQ(rows[8].action, ActivityAction::updated);
  EXPECT_EQ(rows.size(), 9u);
}

TEST_F(WriterUpdateTest, PriorityIsClampedByTheUpdate) {
  EXPECT_EQ(apply(TaskUpdate{.priority = 5}).priority, 3);
  // The row quotes the stored priority, P3, and not the 5 that was sent.
  EXPECT_EQ(newSummaries(), std::vector<std::string>{"set TA-3 to P3"});
  // Pulled in before it is compared: -2 is P0, a change; 9 is P3, a change
  // back; 3 again is none.
  EXPECT_EQ(apply(TaskUpdate{.priority = -2}).priority, 0);
  EXPECT_EQ(apply(TaskUpdate{.priority = 9}).priority, 3);
  EXPECT_EQ(apply(TaskUpdate{.priority = 3}).priority, 3);
  EXPECT_EQ(newSummaries(), (std::vector<std::string>{"set TA-3 to P3", "set TA-3 to P0", "set TA-3 to P3"}));
}

TEST_F(WriterUpdateTest, AssigneeSummariesNameTheAgent) {
  // Gives helper_bot a display name for the summary to use. The agent is inserted without going
  // through the writer and adds no row to the expected list, so baseline stays put.
  database->write([](SQLite::Database& db) {
    Agent{"helper_bot", "Helper Bot", "HB", "#123456", std::nullopt, Timestamp::now(), false}.insert(db);
  });
  TaskUpdate u;
  u.assignee = TriState<std::string>::set("claude_code");
  apply(u, "claude_code");  // picked up by the caller
  // No agent is inserted under this id here. The assignment still goes through, and the summary
  // falls back to the raw id.
  u.assignee = TriState<std::string>::set("ghost");
  apply(u);
  u.assignee = TriState<std::string>::set("helper_bot");
  apply(u);
  apply(u);  // same id: no change
  // A cleared TriState removes the value, whereas a default one leaves the field alone.
  u.assignee = TriState<std::string>::cleared();
  const Task after = apply(u);
  apply(u);  // clearing an empty assignee: no change
  EXPECT_FALSE(after.assignee);
  EXPECT_EQ(newSummaries(), (std::vector<std::string>{"picked up TA-3", "assigned TA-3 to ghost",
                                                      "assigned TA-3 to Helper Bot", "unassigned TA-3"}));
}

TEST_F(WriterUpdateTest, BranchSetAndCleared) {
  TaskUpdate u;
  u.branch = TriState<std::string>::set("main");
  apply(u);
  apply(u);
  // An empty string is stored as such and differs from no branch at all. Going from main to empty
  // and then from empty to none are two changes, and both are worded as clearing, so five calls
  // give three rows.
  u.branch = TriState<std::string>::set("");
  EXPECT_EQ(apply(u).branch, "");
  u.branch = TriState<std::string>::cleared();
  EXPECT_FALSE(apply(u).branch);
  apply(u);
  EXPECT_EQ(newSummaries(), (std::vector<std::string>{"set TA-3 branch to main", "cleared the branch on TA-3",
                                                      "cleared the branch on TA-3"}));
}

TEST_F(WriterUpdateTest, MilestoneFoundIgnoringCaseAndSummarisedAsSent) {
  TaskInput other("other");
  other.milestoneName = "Beta";
  const Task o = writer.addTasks(p.id, {other}, "human").front();
  // Skips the rows logged for the second task, which exists to create the Beta milestone.
  baseline = activity().size();

  TaskUpdate u;
  u.milestoneName = "BETA";
  EXPECT_EQ(apply(u).milestoneId, o.milestoneId);
  // The milestone is not compared with the current one, so repeating it logs a second row.
  apply(u);
  // An empty name logs nothing and creates no milestone.
  u.milestoneName = "";
  apply(u);
  EXPECT_EQ(newSummaries(), (std::vector<std::string>{"set the milestone of TA-3 to BETA",
                                                      "set the milestone of TA-3 to BETA"}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM milestones"), 1);
}

TEST_F(WriterUpdateTest, PlanAttachAndDetach) {
  const auto plan = writer.writePlan(p.id, "Plan", "", std::nullopt, std::nullopt, {}, "human");
  baseline = activity().size();
  TaskUpdate u;
  u.planId = TriState<std::string>::cleared();
  apply(u);  // no plan to detach from
  u.planId = TriState<std::string>::set(plan.plan.id);
  EXPECT_EQ(apply(u).planId, plan.plan.id);
  apply(u);  // its own plan already
  u.planId = TriState<std::string>::cleared();
  EXPECT_FALSE(apply(u).planId);
  EXPECT_EQ(newSummaries(),
            (std::vector<std::string>{"attached TA-3 to a plan", "detached TA-3 from its plan"}));

  // An unknown plan id surfaces as a SQLite exception, not as a TarnwickError, so callers have to
  // expect both types.
  u.planId = TriState<std::string>::set("no-such-plan");
  EXPECT_THROW(apply(u), SQLite::Exception);
}

TEST_F(WriterUpdateTest, PlanOfAnotherProjectCannotBeAttached) {
  const Project other = makeProject("OT");
  const auto foreign = writer.writePlan(other.id, "Theirs", "", std::nullopt, std::nullopt, {}, "human");
  baseline = activity().size();
  TaskUpdate u;
  // A valid change sent along with the foreign plan, to show that the refusal undoes it too.
  u.title = "renamed";
  u.planId = TriState<std::string>::set(foreign.plan.id);
  EXPECT_THROW(apply(u), SQLite::Exception);
  EXPECT_EQ(task(t.id), t);
  EXPECT_TRUE(newRows().empty());
}

TEST_F(WriterUpdateTest, CriteriaAddedAtTheEndAndTicked) {
  TaskUpdate add;
  // Duplicate texts are kept as separate criteria, at positions 0 and 2.
  add.addCriteria = std::vector<std::string>{"Tests pass", "Docs", "Tests pass"};
  apply(add);
  add.addCriteria = std::vector<std::string>{"Fourth"};
  apply(add);
  auto rows = criteria(t.id);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[3].text, "Fourth");
  // Positions count from 0, while the numbers used to tick criteria count from 1.
  EXPECT_EQ(rows[3].position, 3);

  // An entry that names no criterion refuses the whole update, so the
  // entries before it tick nothing either.
  for (const std::string bad : {"0", "99", "nothing"}) {
    TaskUpdate refused;
    // The valid 2 comes first, so ticking entries as they are read would leave a mark that the
    // check after the loop finds.
    refused.checkCriteria = std::vector<std::string>{"2", bad};
    try {
      apply(refused, "claude_code");
      ADD_FAILURE() << bad << " was accepted";
    } catch (const TarnwickError& error) {
      EXPECT_EQ(error.kind(), TarnwickError::Case::invalidArgument);
      EXPECT_STREQ(error.what(), ("TA-3 has no criterion \"" + bad +
                                  "\". Name one by its number (1 to 4) or its exact text.").c_str());
    }
  }
  for (const auto& row : criteria(t.id)) EXPECT_FALSE(row.done);

  TaskUpdate check;
  // 2 ticks rows[1], the text matches rows[0] whatever its case, and +4 is read as the number 4
  // and ticks rows[3].
  check.checkCriteria = std::vector<std::string>{"2", "TESTS PASS", "+4"};
  apply(check, "claude_code");
  rows = criteria(t.id);
  EXPECT_TRUE(rows[0].done);
  EXPECT_TRUE(rows[1].done);
  EXPECT_FALSE(rows[2].done);  // the first text match wins
  EXPECT_TRUE(rows[3].done);
  EXPECT_EQ(rows[0].doneBy, "claude_code");
  EXPECT_TRUE(rows[0].doneAt);
  EXPECT_FALSE(rows[2].doneAt);

  const auto s = newSummaries();
  // Adding logs one row per call, even for three criteria at once, while ticking logs one per
  // criterion: 2 + 3 = 5.
  EXPECT_EQ(s, (std::vector<std::string>{"added acceptance criteria to TA-3", "added acceptance criteria to TA-3",
                                         "checked a criterion on TA-3", "checked a criterion on TA-3",
                                         "checked a criterion on TA-3"}));
  EXPECT_EQ(newRows()[2].action, ActivityAction::criteriaChecked);

  // Already ticked: nothing collected.
  check.checkCriteria = std::vector<std::string>{"1"};
  apply(check);
  EXPECT_EQ(newRows().size(), 5u);
}

TEST_F(WriterUpdateTest, SameCriterionNamedTwiceInOneCallIsTickedTwice) {
  TaskUpdate u;
  u.addCriteria = std::vector<std::string>{"One"};
  // Criteria are added before entries are looked up, so 1 can name the one added in this same
  // call. Neither entry sees the other's tick, hence two rows.
  u.checkCriteria = std::vector<std::string>{"1", "one"};
  apply(u);
  EXPECT_EQ(newSummaries(), (std::vector<std::string>{"added acceptance criteria to TA-3",
                                                      "checked a criterion on TA-3",
                                                      "checked a criterion on TA-3"}));
  EXPECT_TRUE(criteria(t.id)[0].done);
}

// The four calls add 1, 1, 3 and 0 new paths. A repeat within one call counts once, and a call
// that adds nothing logs nothing, which leaves three summaries and five stored rows.
TEST_F(WriterUpdateTest, FilesCountOnlyTheRowsAdded) {
  TaskUpdate u;
  u.filesTouched = std::vector<std::string>{"a.cpp"};
  apply(u);
  u.filesTouched = std::vector<std::string>{"a.cpp", "b.cpp"};
  apply(u);
  u.filesTouched = std::vector<std::string>{"c.cpp", "d.cpp", "e.cpp", "c.cpp"};
  apply(u);
  u.filesTouched = std::vector<std::string>{"a.cpp", "b.cpp"};
  apply(u);
  EXPECT_EQ(newSummaries(), (std::vector<std::string>{"recorded 1 file on TA-3", "recorded 1 file on TA-3",
                                                      "recorded 3 files on TA-3"}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM task_files WHERE task_id = ?", t.id), 5);
}

TEST_F(WriterUpdateTest, CommitIsLinkedOnce) {
  TaskUpdate u;
  u.commit = CommitInput("abc1234def5678", "Fix login");
  const Task after = apply(u, "claude_code");
  apply(u, "claude_code");
  // The summary shortens the hash to its first seven characters, while the full hash is stored.
  EXPECT_EQ(newSummaries(), std::vector<std::string>{"linked commit abc1234 to TA-3"});
  EXPECT_EQ(newRows()[0].action, ActivityAction::commitLinked);
  const auto commits = database->read([&](SQLite::Database& db) { return Queries::commits(db, t.id); });
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].hash, "abc1234def5678");
  EXPECT_EQ(commits[0].subject, "Fix login");
  EXPECT_EQ(commits[0].source, "agent");
  // No authoring time was given, so the link takes the time of the update that made it.
  EXPECT_EQ(commits[0].authoredAt, after.updatedAt);

  // A hash the git scan linked first is not linked again.
  writer.recordGitCommit(p.id, t.number, "fff0000", "scan", "2025-01-01T00:00:00Z", false);
  baseline = activity().size();
  u.commit = CommitInput("fff0000");
  apply(u);
  EXPECT_TRUE(newRows().empty());
}

TEST_F(WriterUpdateTest, SearchRowFollowsTitleAndDescriptionOnly) {
  TaskUpdate u;
  u.status = TaskStatus::inProgress;
  u.tags = std::vector<std::string>{"zebra"};
  apply(u);
  // Tags are not searchable text, so a word found only there gives no hit.
  EXPECT_TRUE(searchIds("zebra").empty());

  u = TaskUpdate();
  u.description = "mentions walrus";
  apply(u);
  EXPECT_EQ(searchIds("walrus"), std::vector<std::string>{t.id});
}

TEST_F(WriterUpdateTest, BugIsReindexedAsABugWithItsDescription) {
  const Task bug = writer.reportBug(p.id, BugInput("Crash", BugSeverity::low, "steps here"), "human");
  TaskUpdate u;
  u.title = "Crash on save";
  writer.updateTask(bug.id, u, "human");
  const auto hits = database->read([&](SQLite::Database& db) { return Queries::search(db, "crash", std::nullopt, 5); });
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].kind, "bug");
  EXPECT_EQ(hits[0].title, "Crash on save");
  // The bug's steps text stays out of the index after the rename rebuilds its entry.
  EXPECT_TRUE(searchIds("steps").empty());
}

TEST_F(WriterUpdateTest, TrashedTaskStaysOutOfSearchWhenEdited) {
  writer.softDeleteTask(t.id, "human");
  TaskUpdate u;
  u.title = "Renamed while trashed";
  u.description = "octopus";
  // Editing a trashed task succeeds. The new text is stored but becomes searchable only once
  // restoreTask puts the task back in the index.
  apply(u);
  EXPECT_TRUE(searchIds("octopus").empty());
  writer.restoreTask(t.id, "human");
  EXPECT_EQ(searchIds("octopus"), std::vector<std::string>{t.id});
}

TEST_F(WriterUpdateTest, FailingStepRollsBackEverything) {
  TaskUpdate u;
  u.title = "changed";
  u.milestoneName = "New milestone";
  u.addCriteria = std::vector<std::string>{"c"};
  u.filesTouched = std::vector<std::string>{"f"};
  // The one invalid field. The others are valid and write to several tables, so the zero counts
  // below show that all of them share one transaction.
  u.planId = TriState<std::string>::set("no-such-plan");
  EXPECT_THROW(apply(u), SQLite::Exception);
  EXPECT_EQ(task(t.id), t);
  EXPECT_EQ(count("SELECT COUNT(*) FROM milestones"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM task_criteria"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM task_files"), 0);
  EXPECT_TRUE(newRows().empty());
}

}  // namespace
}  // namespace tarnwick::test
