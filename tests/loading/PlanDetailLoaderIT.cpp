// Plan and milestone detail against a real database file: which tasks are
// listed and in what order, the counts, usage and the five most expensive.
#include <set>

#include <gtest/gtest.h>

#include "fixture/Database.h"
#include "fixture/Records.h"
#include "loading/PlanDetailLoader.h"

namespace tarnwick {
namespace {

using test::ago;
using test::at;

// Members initialise in order, so the clock and the project exist before the constructor body
// attaches a plan and a milestone to project.id. Tests then hang tasks on "plan" or "m1" through
// planId and milestoneId and read the result back through the loader.
class PlanDetailLoaderIT : public test::LoadingDatabaseTest {
 protected:
  // A fixed instant passed to the loader, so session ages such as 599 and 600 seconds are exact
  // and do not depend on the wall clock.
  const Timestamp::Date now = at("2026-03-04T12:00:00.000Z");
  Project project = addProject("Tarnwick", "TW");

  PlanDetailLoaderIT() {
    addPlan("plan", project.id, "Ship it");
    addMilestone("m1", project.id, "Beta");
  }

  // Puts a task on the plan. With the default sortOrder of 0, tasks of the same status and
  // priority tie on all three values, so a test that needs a definite order among them must pass
  // rising sort orders.
  Task planTask(int number, TaskStatus status, int priority = 2, double sortOrder = 0) {
    Task t = makeTask(project, number, status);
    t.planId = "plan";
    t.priority = priority;
    t.sortOrder = sortOrder;
    return addTask(t);
  }

  // Reads the database afresh on each call, so a test can change rows and call it again. A missing
  // plan becomes a std::runtime_error, which does not satisfy the EXPECT_THROW for
  // SQLite::Exception further down.
  PlanDetailVM plan() {
    auto detail = PlanDetailLoader::loadPlan(*db, "plan", test::you(), now);
    if (!detail) throw std::runtime_error("no plan detail");
    return *detail;
  }

  // Keeps the loader's order, which is what the tests compare. It serves milestones too, as their
  // detail has the same type.
  static std::vector<std::string> keys(const PlanDetailVM& detail) {
    std::vector<std::string> out;
    for (const auto& card : detail.tasks) out.push_back(card.key);
    return out;
  }
};

// Nine tasks are added in an order unlike the expected one, so insertion order cannot pass for
// sorting. Tasks 8 and 9 are both done, but 8 is archived and 9 has a deletion time, which
// separates the two rules.
TEST_F(PlanDetailLoaderIT, ListsTasksByStatusTextThenPriorityAndCountsThem) {
  planTask(1, TaskStatus::todo);
  planTask(2, TaskStatus::inReview);
  planTask(3, TaskStatus::inProgress, 2);
  planTask(4, TaskStatus::inProgress, 0);
  planTask(5, TaskStatus::done);
  planTask(6, TaskStatus::cancelled);
  planTask(7, TaskStatus::backlog);
  Task archived = makeTask(project, 8, TaskStatus::done);
  archived.planId = "plan";
  archived.archived = true;
  addTask(archived);
  Task trashed = makeTask(project, 9, TaskStatus::done);
  trashed.planId = "plan";
  trashed.deletedAt = "2026-03-01T00:00:00.000Z";
  addTask(trashed);

  PlanDetailVM detail = plan();
  EXPECT_EQ(detail.title, "Ship it");
  EXPECT_EQ(detail.bodyMarkdown, "Body of Ship it");
  EXPECT_EQ(detail.status, PlanStatus::active);
  // backlog, cancelled, done (two: the trashed one too), in_progress (P0 first), in_review, todo.
  std::vector<std::string> got = keys(detail);
  // Nine tasks less the archived TW-8.
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[0], "TW-7");
  EXPECT_EQ(got[1], "TW-6");
  // The two done tasks hold positions 2 and 3. Comparing them as a set leaves their order towards
  // each other open.
  EXPECT_EQ(std::set<std::string>(got.begin() + 2, got.begin() + 4), (std::set<std::string>{"TW-5", "TW-9"}));
  // Both TW-4 and TW-3 are in progress; priority 0 goes ahead of priority 2 although TW-3 was
  // added first.
  EXPECT_EQ(std::vector<std::string>(got.begin() + 4, got.end()),
            (std::vector<std::string>{"TW-4", "TW-3", "TW-2", "TW-1"}));
  // TW-5 and the trashed TW-9. The cancelled TW-6 adds to the total but not to the done count.
  EXPECT_EQ(detail.doneCount, 2);
  EXPECT_EQ(detail.totalCount, 8);
}

TEST_F(PlanDetailLoaderIT, FiveMostExpensiveWithTiesInListOrder) {
  // All todo with rising sort order, so the list order is by number.
  const std::vector<int64_t> tokens = {100, 5000, 300, 5000, 0, 200, 4000};
  for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
    // Index i becomes task number i + 1, so the two 5000s belong to TW-2 and TW-4 and the zero to
    // TW-5.
    Task t = planTask(i + 1, TaskStatus::todo, 2, i);
    addUsage("u" + std::to_string(i), project.id, t.id, tokens[static_cast<size_t>(i)], "2026-03-03T10:00:00.000Z");
  }
  PlanDetailVM detail = plan();
  std::vector<std::string> expensive;
  for (const auto& row : detail.mostExpensive) expensive.push_back(row.key);
  // By tokens this is 5000, 5000, 4000, 300, 200. TW-2 precedes TW-4 because it is earlier in the
  // list, and TW-1 with 100 is the sixth and drops out.
  EXPECT_EQ(expensive, (std::vector<std::string>{"TW-2", "TW-4", "TW-7", "TW-3", "TW-6"}));
  EXPECT_EQ(detail.mostExpensive[0], (ExpensiveTaskVM{"TW-2", "TW-2", "Task 2", "5k · ~$5.00"}));
  ASSERT_TRUE(detail.usage.has_value());
  // The sum over all seven tasks, 100 + 5000 + 300 + 5000 + 0 + 200 + 4000, not just over the five
  // that are shown.
  EXPECT_EQ(detail.usage->totalTokens(), 14600);
  // Plan cards carry no usage text, even for tasks that have usage recorded.
  for (const auto& card : detail.tasks) EXPECT_EQ(card.usageText, std::nullopt);
}

TEST_F(PlanDetailLoaderIT, AnEmptyPlanStillShowsTheUsageOfItsArchivedTasks) {
  // With no usage rows the usage is absent rather than a total of zero.
  EXPECT_EQ(plan(),
            (PlanDetailVM{"plan", "Ship it", "Body of Ship it", PlanStatus::active, 0, 0, {}, std::nullopt, {}}));

  Task archived = makeTask(project, 1, TaskStatus::done);
  archived.planId = "plan";
  archived.archived = true;
  addTask(archived);
  // These tokens count towards the plan's total although their task is neither listed nor ranked
  // among the expensive ones.
  addUsage("u1", project.id, archived.id, 1200, "2026-03-03T10:00:00.000Z");
  PlanDetailVM detail = plan();
  EXPECT_TRUE(detail.tasks.empty());
  EXPECT_TRUE(detail.mostExpensive.empty());
  ASSERT_TRUE(detail.usage.has_value());
  EXPECT_EQ(detail.usage->totalTokens(), 1200);
}

TEST_F(PlanDetailLoaderIT, CardsShowWorkingAgentsButNoMilestone) {
  Task t = makeTask(project, 1, TaskStatus::inProgress);
  t.planId = "plan";
  t.milestoneId = "m1";
  t.assignee = "claude_code";
  addTask(t);
  addFile(t.id, "a.txt");
  // The session belongs to the agent the task is assigned to and was last seen 599 seconds before
  // now, one second inside the limit for counting as working.
  addSession("s1", "claude_code", ago(now, 599));
  PlanDetailVM detail = plan();
  ASSERT_EQ(detail.tasks.size(), 1u);
  EXPECT_TRUE(detail.tasks[0].isWorking);
  EXPECT_EQ(detail.tasks[0].milestoneName, std::nullopt);
  EXPECT_EQ(detail.tasks[0].filesCount, 1);

  // At exactly 600 seconds the agent no longer counts as working, so the limit itself is excluded.
  // The update needs no condition because the test has a single session.
  exec("UPDATE agent_sessions SET last_seen_at = '" + ago(now, 600) + "'");
  EXPECT_FALSE(plan().tasks[0].isWorking);
}

TEST_F(PlanDetailLoaderIT, MilestoneDetail) {
  Task done = makeTask(project, 1, TaskStatus::done);
  done.milestoneId = "m1";
  addTask(done);
  Task cancelled = makeTask(project, 2, TaskStatus::cancelled);
  cancelled.milestoneId = "m1";
  addTask(cancelled);
  // A model without a price leaves the cost out of the summary: 1500 tokens read "1.5k", with no
  // dollar part as in "5k · ~$5.00".
  addUsage("u1", project.id, done.id, 1500, "2026-03-03T10:00:00.000Z", "unpriced-model");

  auto detail = PlanDetailLoader::loadMilestone(*db, "m1", test::you(), now);
  ASSERT_TRUE(detail.has_value());
  EXPECT_EQ(detail->id, "m1");
  EXPECT_EQ(detail->title, "Beta");
  EXPECT_EQ(detail->bodyMarkdown, "");
  EXPECT_EQ(detail->status, PlanStatus::active);
  EXPECT_EQ(detail->doneCount, 1);
  EXPECT_EQ(detail->totalCount, 2);
  // Status text decides here as it does for plans: "cancelled" sorts before "done", so TW-2 leads
  // despite its higher number.
  EXPECT_EQ(keys(*detail), (std::vector<std::string>{"TW-2", "TW-1"}));
  // TW-2 has no usage and is therefore not ranked, even though there is room for it.
  ASSERT_EQ(detail->mostExpensive.size(), 1u);
  EXPECT_EQ(detail->mostExpensive[0].summary, "1.5k");

  EXPECT_EQ(PlanDetailLoader::loadMilestone(*db, "nope", test::you(), now), std::nullopt);
}

TEST_F(PlanDetailLoaderIT, AnyPlanLoadsAndAMissingOneGivesNothing) {
  addPlan("draft", project.id, "Draft plan", PlanStatus::draft);
  auto draft = PlanDetailLoader::loadPlan(*db, "draft", test::you(), now);
  ASSERT_TRUE(draft.has_value());
  EXPECT_EQ(draft->status, PlanStatus::draft);

  // Marking the project as deleted does not hide its plan; an unknown id is what gives nullopt.
  exec("UPDATE projects SET deleted_at = '2026-03-01T00:00:00.000Z'");
  EXPECT_TRUE(PlanDetailLoader::loadPlan(*db, "plan", test::you(), now).has_value());
  EXPECT_EQ(PlanDetailLoader::loadPlan(*db, "no-such-plan", test::you(), now), std::nullopt);
}

TEST_F(PlanDetailLoaderIT, UsageReadFailuresLeaveOnlyUsageOut) {
  Task t = planTask(1, TaskStatus::todo);
  addUsage("u1", project.id, t.id, 1500, "2026-03-03T10:00:00.000Z");
  // Renaming the table makes the usage query fail. The loader absorbs that error and still returns
  // the task list, with the usage and the ranking empty.
  exec("ALTER TABLE token_usage RENAME TO token_usage_away");
  PlanDetailVM detail = plan();
  EXPECT_EQ(detail.tasks.size(), 1u);
  EXPECT_EQ(detail.usage, std::nullopt);
  EXPECT_TRUE(detail.mostExpensive.empty());

  // The file counts belong to the cards themselves, so a failure to read them is passed on to the
  // caller instead of giving a partial plan.
  exec("ALTER TABLE task_files RENAME TO files_away");
  EXPECT_THROW(plan(), SQLite::Exception);
}

}  // namespace
}  // namespace tarnwick
