// The reads of token_usage behind every usage figure, on a real database file.
#include <gtest/gtest.h>

#include "UsageFixtures.h"
#include "core/usage/UsageQueries.h"
#include "data/TarnwickDatabase.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

class UsageQueriesTest : public test::TempEnvTest {
 protected:
  UsageQueriesTest() : database_(TarnwickDatabase::open(support() / "tarnwick.sqlite")) {
    table_.models.emplace("m", ModelPrice{1, 0, 0, 0});
  }

  std::shared_ptr<TarnwickDatabase> database_;
  PricingTable table_;
};

TEST_F(UsageQueriesTest, TotalsPerTaskProjectPlanAndMilestone) {
  struct Ids {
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
    EXPECT_EQ(UsageQueries::taskTotals(db, "nope", table_), UsageTotals{});

    auto byTask = UsageQueries::totalsByTask(db, ids.project, table_);
    ASSERT_EQ(byTask.size(), 3u);  // the row without a task is left out
    EXPECT_EQ(byTask.at(ids.a), task);
    EXPECT_EQ(byTask.at(ids.b).unpricedTokens, 10);
    EXPECT_EQ(byTask.at(ids.trashed).input, 4);

    auto since = UsageQueries::projectSince(db, ids.project, "2026-01-03T00:00:00.000Z", table_);
    EXPECT_EQ(since.input, 2'000'000 + 4 + 5);
    EXPECT_EQ(since.firstAt, "2026-01-03T00:00:00.000Z");
    EXPECT_EQ(since.lastAt, "2026-01-05T00:00:00.000Z");

    auto plan = UsageQueries::planTotals(db, ids.plan, table_);
    EXPECT_EQ(plan.input, 3'000'004);  // the trashed task still counts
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
    EXPECT_EQ(UsageQueries::projectSince(db, projectId, "", table_).input, 7);
  });
}

}  // namespace
}  // namespace tarnwick
