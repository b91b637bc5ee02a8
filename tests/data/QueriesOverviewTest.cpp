// The overview's named reads against a real database file: one project or
// every project, what they leave out, and a project id that is only ever a
// value.

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RecordFixtures.h"
#include "data/Milestone.h"
#include "data/QueriesOverview.h"

namespace tarnwick {
namespace {

using test::makeProject;
using test::makeTask;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// p1 holds one ordinary, one archived and one trashed task, and p2 a single ordinary one. Each
// query can therefore be checked for what it filters out and for how far it reaches.
class QueriesOverviewTest : public test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Task open = makeTask("open", "p1", 1, "Open");
    Task archived = makeTask("archived", "p1", 2, "Archived");
    archived.archived = true;
    Task trashed = makeTask("trashed", "p1", 3, "Trashed");
    trashed.deletedAt = "2026-01-02T00:00:00.000Z";
    Task other = makeTask("other", "p2", 1, "Other");
    write([&](SQLite::Database& db) {
      makeProject("p1", "TW", "Tarnwick").insert(db);
      makeProject("p2", "OT", "Other").insert(db);
      for (const Task& task : {open, archived, trashed, other}) task.insert(db);
      Milestone{"m1", "p1", "Beta", std::nullopt, "t"}.insert(db);
      Milestone{"m2", "p2", "Gamma", std::nullopt, "t"}.insert(db);
      usage("k1", "p1", "open").insert(db);
      // Usage that belongs to a project but to no task; it must still be reported for p1, so the
      // read cannot depend on a task being present.
      usage("k2", "p1", std::nullopt).insert(db);
      usage("k3", "p2", "other").insert(db);
    });
  }
  // Only the key, project and task vary, and the tests tell rows apart by the key alone.
  static TokenUsage usage(const std::string& key, const std::string& project,
                          const std::optional<std::string>& task) {
    return TokenUsage{key, project, task, "claude_code", "s1", "m", 1, 2, 3, 4, "2026-01-01T00:00:00.000Z",
                      "unattributed"};
  }
  // forEachUsage hands over rows through a callback instead of returning a list, so the keys are
  // gathered here. An empty project means all projects.
  static std::vector<std::string> usageKeys(SQLite::Database& db, const std::optional<std::string>& project) {
    std::vector<std::string> keys;
    Queries::forEachUsage(db, project, [&](const TokenUsage& row) { keys.push_back(row.messageKey); });
    return keys;
  }
};

// Each read runs once with a project id and once with std::nullopt, which lifts the project filter
// but not the others: archived and trashed tasks stay out of listedTasks either way.
TEST_F(QueriesOverviewTest, ReadOneProjectOrEveryProject) {
  read([](SQLite::Database& db) {
    std::vector<std::string> ids;
    for (const Task& task : Queries::listedTasks(db, "p1")) ids.push_back(task.id);
    EXPECT_THAT(ids, ElementsAre("open"));
    // The vector is reused, so the ids of the first read have to go before the second.
    ids.clear();
    for (const Task& task : Queries::listedTasks(db, std::nullopt)) ids.push_back(task.id);
    EXPECT_THAT(ids, UnorderedElementsAre("open", "other"));

    EXPECT_THAT(usageKeys(db, "p1"), UnorderedElementsAre("k1", "k2"));
    EXPECT_THAT(usageKeys(db, std::nullopt), UnorderedElementsAre("k1", "k2", "k3"));

    EXPECT_THAT(Queries::milestoneNamesOf(db, "p2"), ElementsAre(Queries::MilestoneName{"m2", "Gamma"}));
    EXPECT_THAT(Queries::milestoneNamesOf(db, std::nullopt),
                UnorderedElementsAre(Queries::MilestoneName{"m1", "Beta"}, Queries::MilestoneName{"m2", "Gamma"}));
  });
}

TEST_F(QueriesOverviewTest, AProjectIdHoldingSqlMatchesNothing) {
  read([](SQLite::Database& db) {
    // Pasted between quotes in a statement, this text would become a condition that is true for
    // every row. Bound as a value it is just an id that no project has. SetUp has filled all three
    // tables, so the empty results come from the comparison and not from missing data.
    const std::string hostile = "p1' OR '1'='1";
    EXPECT_THAT(Queries::listedTasks(db, hostile), IsEmpty());
    EXPECT_THAT(usageKeys(db, hostile), IsEmpty());
    EXPECT_THAT(Queries::milestoneNamesOf(db, hostile), IsEmpty());
  });
}

}  // namespace
}  // namespace tarnwick
