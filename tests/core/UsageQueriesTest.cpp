// The reads of token_usage behind every usage figure, on a real database file.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "UsageFixtures.h"
#include "core/usage/UsageQueries.h"
#include "data/RecordFetch.h"
#include "data/TarnwickDatabase.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

// Runs the usage queries on rows the same test has just written and compares the totals with
// figures worked out by hand or with UsageTotals::from over fully decoded rows. A test writes its
// rows inside database_->write, which hands the generated ids back in a small struct, and then
// queries them inside database_->read. GoogleTest builds a new fixture for each test, so rows do
// not carry over between tests. The price table knows just the model "m"; tokens of another model
// have no price there.
class UsageQueriesTest : public test::TempEnvTest {
 protected:
  UsageQueriesTest() : database_(TarnwickDatabase::open(support() / "tarnwick.sqlite")) {
    // The first rate is for input tokens, per million: 3,000,000 input tokens cost exactly 3.0, so
    // the test can compare doubles with EXPECT_EQ.
    table_.models.emplace("m", ModelPrice{1, 0, 0, 0});
  }

  std::shared_ptr<TarnwickDatabase> database_;
  PricingTable table_;
};

TEST_F(UsageQueriesTest, TotalsPerTaskProjectPlanAndMilestone) {
  struct Ids {
    // Filled by position in the return statement below, so the order of these names matters; all
    // are strings, and a swap would compile.
    std::string project, other, a, b, trashed, plan, milestone;
  };
  Ids ids = database_->write([](SQLite::Database& db) {
    auto project = test::addProject(db, "Tarnwick", "TW");
    auto other = test::addProject(db, "Other", "OT");
    auto plan = test::addPlan(db, project);
    auto milestone = test::addMilestone(db, project);
    auto a = test::addTask(db, project, 1, plan.id, milestone.id);
    auto b = test::addTask(db, project, 2);
    auto trashed = test::addTask(db, project, 3, plan.id, milestone.id, /*trashed=*/true);
    auto otherTask = test::addTask(db, other, 1, std::nullopt, std::nullopt);
    // Task a gets two rows in different phases, so its total of 3,000,000 must also split into
    // 1,000,000 in progress and 2,000,000 follow-up.
    test::addUsage(db, "k1", project, a.id, 1'000'000, "2026-01-01T00:00:00.000Z");
    test::addUsage(db, "k2", project, a.id, 2'000'000, "2026-01-03T00:00:00.000Z", "follow_up");
    test::addUsage(db, "k3", project, b.id, 10, "2026-01-02T00:00:00.000Z", "in_progress", "unpriced");
    test::addUsage(db, "k4", project, trashed.id, 4, "2026-01-04T00:00:00.000Z");
    test::addUsage(db, "k5", project, std::nullopt, 5, "2026-01-05T00:00:00.000Z", "unattributed");
    // Usage of another project's task, filed under this project by a transcript.
    test::addUsage(db, "k6", other, otherTask.id, 6, "2026-01-06T00:00:00.000Z");
    return Ids{project.id, other.id, a.id, b.id, trashed.id, plan.id, milestone.id};
  });

  database_->read([&](SQLite::Database& db) {
    auto task = UsageQueries::taskTotals(db, ids.a, table_);
    EXPECT_EQ(task.input, 3'000'000);
    EXPECT_EQ(task.usd, 3.0);
    EXPECT_EQ(task.inProgressTokens, 1'000'000);
    EXPECT_EQ(task.followUpTokens, 2'000'000);
    // An unknown task id gives zero totals rather than an error.
    EXPECT_EQ(UsageQueries::taskTotals(db, "nope", table_), UsageTotals{});

    auto byTask = UsageQueries::totalsByTask(db, ids.project, table_);
    ASSERT_EQ(byTask.size(), 3u);  // the row without a task is left out
    EXPECT_EQ(byTask.at(ids.a), task);
    // The row of b uses a model without a price, so its 10 tokens are reported as unpriced.
    EXPECT_EQ(byTask.at(ids.b).unpricedTokens, 10);
    EXPECT_EQ(byTask.at(ids.trashed).input, 4);

    auto since = UsageQueries::projectSince(db, ids.project, "2026-01-03T00:00:00.000Z", table_);
    // The bound is inclusive: k2 lies exactly on it and counts. k1 and k3 are earlier, k5 counts
    // although it has no task, and k6 is later but carries the other project's id.
    EXPECT_EQ(since.input, 2'000'000 + 4 + 5);
    EXPECT_EQ(since.firstAt, "2026-01-03T00:00:00.000Z");
    EXPECT_EQ(since.lastAt, "2026-01-05T00:00:00.000Z");

    auto plan = UsageQueries::planTotals(db, ids.plan, table_);
    EXPECT_EQ(plan.input, 3'000'004);  // the trashed task still counts
    // The milestone holds the same two tasks as the plan, a and the trashed one, so the totals
    // must agree in full, timestamps included.
    EXPECT_EQ(UsageQueries::milestoneTotals(db, ids.milestone, table_), plan);
  });
}

TEST_F(UsageQueriesTest, ProjectWhoseRowsLackTasksHasNoPerTaskEntries) {
  auto projectId = database_->write([](SQLite::Database& db) {
    auto project = test::addProject(db, "Solo", "SO");
    test::addUsage(db, "k1", project, std::nullopt, 7, "2026-01-01T00:00:00.000Z", "untracked");
    return project.id;
  });
  database_->read([&](SQLite::Database& db) {
    EXPECT_TRUE(UsageQueries::totalsByTask(db, projectId, table_).empty());
    // An empty start sorts before any timestamp text, so it sets no lower bound.
    EXPECT_EQ(UsageQueries::projectSince(db, projectId, "", table_).input, 7);
  });
}

// The reads fold rows as they come instead of building whole records; each
// must give exactly (doubles bit for bit) what the whole records of the same
// statement give through UsageTotals::from. Prices with awkward fractions
// make the cost sums depend on the order the rows are added in.
TEST_F(UsageQueriesTest, EveryReadEqualsTheTotalsOfItsWholeRows) {
  // A table of its own, because the whole-number rate in the fixture would hide differences in
  // rounding. The model "unpriced" is left out on purpose.
  PricingTable table;
  table.models.emplace("awkward", ModelPrice{3.1, 15.7, 3.75, 0.31});
  table.models.emplace("tiny", ModelPrice{0.1, 0.7, 0.13, 0.011});
  struct Ids {
    std::string project, plan, milestone;
    std::vector<std::string> tasks;
  };
  Ids ids = database_->write([](SQLite::Database& db) {
    auto project = test::addProject(db, "Tarnwick", "TW");
    auto other = test::addProject(db, "Other", "OT");
    auto plan = test::addPlan(db, project);
    auto otherPlan = test::addPlan(db, project);
    auto milestone = test::addMilestone(db, project);
    // The positions matter to the loop below: 0 to 2 are in the first plan, 0, 2 and 3 in the
    // milestone, 4 in neither, and 5 belongs to the other project.
    std::vector<std::string> tasks = {
        test::addTask(db, project, 1, plan.id, milestone.id).id,
        test::addTask(db, project, 2, plan.id).id,
        test::addTask(db, project, 3, plan.id, milestone.id, /*trashed=*/true).id,
        test::addTask(db, project, 4, otherPlan.id, milestone.id).id,
        test::addTask(db, project, 5).id,
        test::addTask(db, other, 1).id,
    };
    // Matches one task, the second of the first project, since the other project has just a number
    // 1. Archived usage must still count towards the plan.
    db.exec("UPDATE tasks SET archived = 1 WHERE number = 2");
    const char* models[] = {"awkward", "tiny", "unpriced", "awkward", "tiny"};
    const char* phases[] = {"in_progress", "follow_up", "unattributed", "untracked"};
    const char* sessions[] = {"s1", "s2", "", "s3"};
    // The cycles below have different lengths, so tasks, models, phases and sessions meet in many
    // combinations while the data stays the same on each run. The counter is 64 bits wide because
    // the largest product, 299 * 15485863, does not fit in 32.
    for (int64_t i = 0; i < 300; ++i) {
      std::optional<std::string> task;
      // Every seventh row has no task. The others step through all six, as 5 and 6 share no
      // factor: i = 1 takes tasks[5], i = 2 takes tasks[4].
      if (i % 7 != 0) task = tasks[(i * 5) % tasks.size()];
      // Some rows are filed under another project than their task's.
      const Project& owner = i % 11 == 0 ? other : project;
      // Days run from 10 to 28, always two digits, so text order is time order. They jump about (i
      // = 1 gives 23, i = 3 gives 11), so insertion order is not time order. Every 37th row has an
      // empty time.
      std::string at = i % 37 == 0 ? "" : "2026-01-" + std::to_string(10 + (i * 13) % 19) + "T00:00:00.000Z";
      TokenUsage row{"k" + std::to_string(i), owner.id, task, "claude_code", sessions[(i / 3) % 4],
                     models[i % 5], 1 + i * 7919 % 100003, i * 104729 % 7001, i * 1299709 % 50021,
                     i * 15485863 % 900007, at, phases[(i / 2) % 4]};
      row.insert(db);
    }
    return Ids{project.id, plan.id, milestone.id, tasks};
  });

  database_->read([&](SQLite::Database& db) {
    auto whole = [&](const char* sql, const std::string& argument, const std::string& second = "") {
      SQLite::Statement statement(db, sql);
      statement.bind(1, argument);
      // Binding an index the statement does not have is an error in SQLite, so the second value is
      // bound only where there is a second placeholder.
      if (statement.getBindParameterCount() > 1) statement.bind(2, second);
      std::vector<TokenUsage> rows;
      while (statement.executeStep()) rows.push_back(TokenUsage::fromRow(statement));
      return rows;
    };

    struct Case {
      const char* name;
      std::vector<TokenUsage> rows;
      UsageTotals read;
    };
    const std::string since = "2026-01-20T00:00:00.000Z";
    // These statements spell out which rows count: none filters on archived or trashed tasks, and
    // plan and milestone select through the task, whatever project the row is filed under. They
    // have no ORDER BY, so the exact match of the sums relies on both sides visiting rows in the
    // same order. Changing a query on one side alone can shift the last bits of a cost.
    std::vector<Case> cases = {
        {"task", whole("SELECT * FROM token_usage WHERE task_id = ?", ids.tasks[0]),
         UsageQueries::taskTotals(db, ids.tasks[0], table)},
        {"since", whole("SELECT * FROM token_usage WHERE project_id = ? AND at >= ?", ids.project, since),
         UsageQueries::projectSince(db, ids.project, since, table)},
        {"plan",
         whole("SELECT tu.* FROM token_usage tu JOIN tasks t ON t.id = tu.task_id WHERE t.plan_id = ?", ids.plan),
         UsageQueries::planTotals(db, ids.plan, table)},
        {"milestone",
         whole("SELECT tu.* FROM token_usage tu JOIN tasks t ON t.id = tu.task_id WHERE t.milestone_id = ?",
               ids.milestone),
         UsageQueries::milestoneTotals(db, ids.milestone, table)},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Without this, a case that selects nothing would pass by comparing two empty totals.
      ASSERT_FALSE(c.rows.empty());
      EXPECT_EQ(c.read, UsageTotals::from(c.rows, table));
    }

    std::map<std::string, std::vector<TokenUsage>> groups;
    for (auto& row : whole("SELECT * FROM token_usage WHERE project_id = ?", ids.project)) {
      // Rows without a task form no group, matching what totalsByTask returns. Appending keeps the
      // statement's row order inside each group.
      if (row.taskId) groups[*row.taskId].push_back(row);
    }
    auto byTask = UsageQueries::totalsByTask(db, ids.project, table);
    // Equal sizes, together with finding each expected key below, rule out extra entries. It has
    // to be a fatal check, as at() throws on a missing key.
    ASSERT_EQ(byTask.size(), groups.size());
    for (const auto& [taskId, rows] : groups) EXPECT_EQ(byTask.at(taskId), UsageTotals::from(rows, table));
  });
}

// A value of the wrong type fails the read as a whole record would, rather
// than counting as 0; the loaders then show no usage instead of a wrong one.
TEST_F(UsageQueriesTest, AMalformedRowFailsTheRead) {
  struct Ids {
    std::string project, task, plan;
  };
  Ids ids = database_->write([](SQLite::Database& db) {
    auto project = test::addProject(db, "Tarnwick", "TW");
    auto plan = test::addPlan(db, project);
    // The task is linked to the plan so that the one bad row is reached by task, by project and by
    // plan.
    auto task = test::addTask(db, project, 1, plan.id);
    test::addUsage(db, "k1", project, task.id, 5, "2026-01-01T00:00:00.000Z");
    // SQLite keeps text that does not look like a number as text even in an integer column, so the
    // update succeeds and the wrong type surfaces on reading.
    db.exec("UPDATE token_usage SET cache_read = 'lots'");
    return Ids{project.id, task.id, plan.id};
  });
  database_->read([&](SQLite::Database& db) {
    EXPECT_THROW(UsageQueries::taskTotals(db, ids.task, table_), RecordDecodingError);
    EXPECT_THROW(UsageQueries::totalsByTask(db, ids.project, table_), RecordDecodingError);
    EXPECT_THROW(UsageQueries::planTotals(db, ids.plan, table_), RecordDecodingError);
  });
}

}  // namespace
}  // namespace tarnwick
