// The named reads behind the board, task and plan screens, and the staging
// writes, against a real database file: what each selects, leaves out and in
// which order.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RecordFixtures.h"
#include "data/ActivityLog.h"
#include "data/AgentSession.h"
#include "data/KeyAlias.h"
#include "data/Milestone.h"
#include "data/Plan.h"
#include "data/Queries.h"
#include "data/QueriesBoard.h"
#include "data/QueriesLookup.h"
#include "data/RecordFetch.h"
#include "data/SearchIndex.h"
#include "data/Setting.h"
#include "data/Staging.h"
#include "data/TaskFile.h"

namespace tarnwick {
namespace {

using test::makeProject;
using test::makeTask;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Keeps the order of the rows, so ElementsAre on the result checks the query's sorting as well as
// its selection.
std::vector<std::string> ids(const std::vector<Task>& tasks) {
  std::vector<std::string> out;
  for (const auto& task : tasks) out.push_back(task.id);
  return out;
}

// Every test starts with two active projects, p1 and p2, and adds its own rows through the
// helpers. p2 mostly serves as the neighbour whose rows must stay out of p1's answers, or must
// survive a write aimed at p1.
class QueriesBoardTest : public test::StoreTest {
 protected:
  // The base SetUp has to run before the projects are written, because the write goes to the store
  // it prepares.
  void SetUp() override {
    StoreTest::SetUp();
    write([](SQLite::Database& db) {
      makeProject("p1", "TW", "Tarnwick").insert(db);
      makeProject("p2", "OT", "Other").insert(db);
    });
  }
  // Inserts in list order within one write call. The order is part of the test data where a query
  // sorts by insertion, as doneTaskIdsInInsertOrder does.
  void save(const std::vector<Task>& tasks) {
    write([&](SQLite::Database& db) {
      for (const auto& task : tasks) task.insert(db);
    });
  }
  // The id is passed a second time as the last argument of makeTask, which is why expected
  // NumberedTask rows repeat it, as in {"o7", 7, "o7", ...}. The result is an unsaved copy: tests
  // set archived, deletedAt or a plan on it and then call save.
  static Task task(const std::string& id, const std::string& project, std::int64_t number,
                   TaskStatus status = TaskStatus::todo) {
    Task t = makeTask(id, project, number, id);
    t.status = status;
    return t;
  }
  // Sessions made here differ in id, agent and last seen time alone; the other time is fixed, so
  // it cannot influence an expected order.
  void session(const std::string& id, const std::string& agent, const std::string& seen) {
    write([&](SQLite::Database& db) {
      AgentSession{id, agent, {}, {}, {}, {}, {}, "2026-01-01T00:00:00.000Z", seen, {}}.insert(db);
    });
  }
};

// Membership follows the project that owns the plan, not the one that owns the task: "foreign"
// belongs to p2 but appears under p1's plan, while p1's "elsewhere" sits in p2's plan and is
// absent.
TEST_F(QueriesBoardTest, GroupMembersFlagCountedAndDoneAndCrossProjects) {
  write([](SQLite::Database& db) {
    Plan{"pl1", "p1", "Mine", "", PlanStatus::active, "t", "human", "t", "human"}.insert(db);
    Plan{"pl2", "p2", "Theirs", "", PlanStatus::active, "t", "human", "t", "human"}.insert(db);
    Milestone{"m1", "p1", "Beta", std::nullopt, "t"}.insert(db);
  });
  Task open = task("open", "p1", 1);
  Task done = task("done", "p1", 2, TaskStatus::done);
  Task archivedDone = task("archivedDone", "p1", 3, TaskStatus::done);
  archivedDone.archived = true;
  Task trashed = task("trashed", "p1", 4);
  trashed.deletedAt = "2026-01-02T00:00:00.000Z";
  Task foreign = task("foreign", "p2", 1, TaskStatus::done);  // another project's task in p1's plan
  Task elsewhere = task("elsewhere", "p1", 5);  // p1's task in p2's plan
  // Pointers let the loop change the local tasks themselves. This has to come before save, whose
  // list takes copies of them.
  for (Task* t : {&open, &done, &archivedDone, &trashed, &foreign}) t->planId = "pl1";
  elsewhere.planId = "pl2";
  open.milestoneId = "m1";
  trashed.milestoneId = "m1";
  save({open, done, archivedDone, trashed, foreign, elsewhere});

  read([](SQLite::Database& db) {
    using M = Queries::GroupMember;
    // The first flag is whether the task counts, which archiving or trashing turns off; the second
    // is whether its status is done. They are independent: archivedDone gives {false, true} and
    // trashed gives {false, false}, so neither row is dropped.
    EXPECT_THAT(Queries::planMembers(db, "p1"),
                UnorderedElementsAre(M{"pl1", "open", true, false}, M{"pl1", "done", true, true},
                                     M{"pl1", "archivedDone", false, true}, M{"pl1", "trashed", false, false},
                                     M{"pl1", "foreign", true, true}));
    EXPECT_THAT(Queries::milestoneMembers(db, "p1"),
                UnorderedElementsAre(M{"m1", "open", true, false}, M{"m1", "trashed", false, false}));
    // p2 has tasks and a plan but no milestone, so there is no group to report.
    EXPECT_THAT(Queries::milestoneMembers(db, "p2"), IsEmpty());
    // Archived tasks stay out, trashed ones stay in; status is ordered by its
    // stored text ("done" before "todo"), then by priority and sort order.
    EXPECT_THAT(ids(Queries::planTasks(db, "pl1")), ElementsAre("foreign", "done", "open", "trashed"));
    // Both tasks have the same status, so the later sort keys decide; "open" is number 1 and
    // "trashed" number 4.
    EXPECT_THAT(ids(Queries::milestoneTasks(db, "m1")), ElementsAre("open", "trashed"));
    EXPECT_EQ(Queries::milestone(db, "m1")->name, "Beta");
    // An unknown id gives an empty optional, not an exception.
    EXPECT_EQ(Queries::milestone(db, "nope"), std::nullopt);
    EXPECT_THAT(Queries::milestoneNames(db, "p1"), ElementsAre(Queries::MilestoneName{"m1", "Beta"}));
  });
}

// The archived "Aardvark" and the trashed "Aaa" would both sort before "alpha", so a query that
// failed to filter them out would return the wrong first project.
TEST_F(QueriesBoardTest, ActiveProjectsAndOpenCounts) {
  Project lower = makeProject("p3", "AL", "alpha");
  Project archived = makeProject("p4", "AA", "Aardvark");
  archived.status = ProjectStatus::archived;
  Project trashedProject = makeProject("p5", "AB", "Aaa");
  trashedProject.deletedAt = "2026-01-02T00:00:00.000Z";
  write([&](SQLite::Database& db) {
    for (const Project& p : {lower, archived, trashedProject}) p.insert(db);
  });
  Task archivedTask = task("a", "p1", 4);
  archivedTask.archived = true;
  Task trashedTask = task("t", "p1", 5, TaskStatus::inProgress);
  trashedTask.deletedAt = "2026-01-02T00:00:00.000Z";
  save({task("todo", "p1", 1), task("review", "p1", 2, TaskStatus::inReview), task("done", "p1", 3, TaskStatus::done),
        task("cancelled", "p1", 6, TaskStatus::cancelled), archivedTask, trashedTask, task("x", "p4", 1)});

  read([](SQLite::Database& db) {
    // Case is ignored in the order: "alpha" before "Other" before "Tarnwick".
    EXPECT_EQ(Queries::firstActiveProject(db)->id, "p3");
    EXPECT_THAT(Queries::activeProjectPrefixes(db),
                ElementsAre(Queries::ProjectPrefix{"p3", "AL"}, Queries::ProjectPrefix{"p2", "OT"},
                            Queries::ProjectPrefix{"p1", "TW"}));
    const auto counts = Queries::openTaskCountsByProject(db);
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts.at("p1"), 2);
    EXPECT_EQ(counts.at("p4"), 1);  // an archived project is counted too
    // A project without open tasks has no entry at all, so a reader of the map must take a missing
    // key as zero; at() would throw for p2.
    EXPECT_EQ(counts.count("p2"), 0u);
  });
  // Archiving every project leaves no candidate, and the query answers with an empty optional.
  exec("UPDATE projects SET status = 'archived'");
  read([](SQLite::Database& db) { EXPECT_EQ(Queries::firstActiveProject(db), std::nullopt); });
}

// A key is looked up by the project's present prefix plus the number. Trashed tasks are still
// found, but a prefix in another case or a retired one does not resolve here.
TEST_F(QueriesBoardTest, TaskIdByKeyUsesTheCurrentPrefixExactly) {
  Task trashed = task("t2", "p1", 2);
  trashed.deletedAt = "2026-01-02T00:00:00.000Z";
  save({task("t1", "p1", 1), trashed, task("o1", "p2", 1)});
  // Gives p1 a retired prefix next to its current "TW". retiredPrefixes reports only the former,
  // while allKeyPrefixes joins both kinds across projects.
  write([](SQLite::Database& db) { KeyAlias{"p1", "OLD"}.insert(db); });
  read([](SQLite::Database& db) {
    EXPECT_EQ(Queries::taskIdByKey(db, "TW", 1), "t1");
    EXPECT_EQ(Queries::taskIdByKey(db, "TW", 2), "t2");
    EXPECT_EQ(Queries::taskIdByKey(db, "OT", 1), "o1");
    EXPECT_EQ(Queries::taskIdByKey(db, "tw", 1), std::nullopt);
    EXPECT_EQ(Queries::taskIdByKey(db, "OLD", 1), std::nullopt);
    EXPECT_EQ(Queries::taskIdByKey(db, "TW", 3), std::nullopt);
    // As a LIKE pattern "%" would match any prefix and find a task numbered 1; no result shows
    // that it is compared as plain text.
    EXPECT_EQ(Queries::taskIdByKey(db, "%", 1), std::nullopt);
    EXPECT_THAT(Queries::retiredPrefixes(db, "p1"), ElementsAre("OLD"));
    EXPECT_THAT(Queries::retiredPrefixes(db, "p2"), IsEmpty());
    EXPECT_THAT(Queries::allKeyPrefixes(db), UnorderedElementsAre("TW", "OT", "OLD"));
  });
}

// Three projects each hold a task numbered 7. The archived one is still listed and the trashed one
// is not, so two rows remain whichever project is current.
TEST_F(QueriesBoardTest, TasksByNumberAloneComeCurrentProjectFirst) {
  write([](SQLite::Database& db) { makeProject("p3", "TH", "Third").insert(db); });
  Task trashed = task("t3", "p3", 7);
  trashed.deletedAt = "2026-01-02T00:00:00.000Z";
  Task bug = task("o7", "p2", 7);
  bug.kind = TaskKind::bug;
  Task archived = task("t7", "p1", 7);
  archived.archived = true;
  save({archived, bug, trashed, task("t8", "p1", 8)});
  read([](SQLite::Database& db) {
    using N = Queries::NumberedTask;
    EXPECT_THAT(Queries::tasksNumbered(db, 7, std::string("p2"), 10),
                ElementsAre(N{"o7", 7, "o7", "bug", "p2"}, N{"t7", 7, "t7", "task", "p1"}));
    // With a limit of 1 the current project's task must be the one kept, so the ordering has to be
    // applied before the limit cuts the list.
    EXPECT_THAT(Queries::tasksNumbered(db, 7, std::string("p1"), 1), ElementsAre(N{"t7", 7, "t7", "task", "p1"}));
    // Without a current project there is no preferred row, so only the number of rows is checked,
    // not their order.
    EXPECT_EQ(Queries::tasksNumbered(db, 7, std::nullopt, 10).size(), 2u);
    EXPECT_THAT(Queries::tasksNumbered(db, 9, std::nullopt, 10), IsEmpty());
  });
}

TEST_F(QueriesBoardTest, TaskNumbersAndDoneTasksInTheirOrders) {
  // Inserted out of number order: 5 first, then 2, then 3.
  save({task("t5", "p1", 5, TaskStatus::done), task("t2", "p1", 2, TaskStatus::done), task("t3", "p1", 3),
        task("o1", "p2", 1, TaskStatus::done)});
  read([](SQLite::Database& db) {
    // Every status is included here and the number decides the order, whatever the order of
    // insertion.
    EXPECT_THAT(Queries::taskNumbers(db, "p1"),
                ElementsAre(Queries::TaskNumber{"t2", 2}, Queries::TaskNumber{"t3", 3}, Queries::TaskNumber{"t5", 5}));
    // t5 precedes t2 because it was inserted first, although its number is higher. t3 is not done
    // and o1 belongs to p2, so both are left out.
    EXPECT_THAT(Queries::doneTaskIdsInInsertOrder(db, "p1"), ElementsAre("t5", "t2"));
  });
}

// The read returns nothing while all statuses are known. Once a matching row has a status text
// that cannot be decoded, building the Task throws, so the caller learns of it instead of silently
// missing a task.
TEST_F(QueriesBoardTest, UnknownStatusesFailTheReadInsteadOfVanishing) {
  Task archived = task("a", "p1", 2);
  archived.archived = true;
  save({task("t1", "p1", 1), archived});
  read([](SQLite::Database& db) { EXPECT_THAT(Queries::tasksOfUnknownStatus(db, "p1", 10), IsEmpty()); });
  // An archived task of a newer build's status stays out of the board.
  exec("UPDATE tasks SET status = 'parked' WHERE id = 'a'");
  read([](SQLite::Database& db) { EXPECT_THAT(Queries::tasksOfUnknownStatus(db, "p1", 10), IsEmpty()); });
  // Raw SQL is used to store a text outside the known statuses. Now a task that is not archived
  // carries it, which is what turns the empty answer into an exception.
  exec("UPDATE tasks SET status = 'parked' WHERE id = 't1'");
  read([](SQLite::Database& db) {
    EXPECT_THROW(Queries::tasksOfUnknownStatus(db, "p1", 10), RecordDecodingError);
    // The failure stays within the project that holds the row: reading p2 still succeeds.
    EXPECT_THAT(Queries::tasksOfUnknownStatus(db, "p2", 10), IsEmpty());
  });
}

TEST_F(QueriesBoardTest, SessionsThatAreRecentOrEachAgentsLatest) {
  session("cc-old", "claude_code", "2026-01-05T10:00:00.000Z");
  session("cc-new", "claude_code", "2026-01-05T12:00:00.000Z");
  session("cu-old", "cursor", "2026-01-05T08:00:00.000Z");
  session("cu-new", "cursor", "2026-01-05T09:00:00.000Z");
  session("cx", "codex", "2026-01-05T11:30:00.000Z");
  read([](SQLite::Database& db) {
    std::vector<std::string> found;
    // With the limit at 11:00, cc-new (12:00) and cx (11:30) are recent. cu-new (09:00) is older
    // but is cursor's latest, so it stays, while cc-old and cu-old meet neither condition. A
    // session that meets both conditions appears once, and the newest comes first.
    for (const auto& s : Queries::recentAndLatestSessions(db, "2026-01-05T11:00:00.000Z")) found.push_back(s.id);
    EXPECT_THAT(found, ElementsAre("cc-new", "cx", "cu-new"));
    found.clear();
    // The limit now lies before all five sessions, so each qualifies as recent and only the
    // ordering is left to check.
    for (const auto& s : Queries::recentAndLatestSessions(db, "2026-01-05T07:00:00.000Z")) found.push_back(s.id);
    EXPECT_THAT(found, ElementsAre("cc-new", "cx", "cc-old", "cu-new", "cu-old"));
  });
}

TEST_F(QueriesBoardTest, FileCountsAndATasksOwnHistory) {
  save({task("t1", "p1", 1), task("t2", "p1", 2)});
  write([](SQLite::Database& db) {
    TaskFile{"t1", "a.cpp", "human", "t"}.insert(db);
    TaskFile{"t1", "b.cpp", "human", "t"}.insert(db);
    // The summaries "1" to "3" follow the insertion order, so the expected history can be read
    // directly from them.
    ActivityLog::record(db, "p1", ActivityEntity::task, "t1", ActivityAction::created, "human", "1", std::nullopt,
                        "2026-01-01T00:00:00.000Z");
    ActivityLog::record(db, "p1", ActivityEntity::task, "t1", ActivityAction::moved, "human", "2", std::nullopt,
                        "2026-01-03T00:00:00.000Z");
    ActivityLog::record(db, "p1", ActivityEntity::task, "t1", ActivityAction::moved, "human", "3", std::nullopt,
                        "2026-01-03T00:00:00.000Z");
    ActivityLog::record(db, "p1", ActivityEntity::task, "t2", ActivityAction::moved, "human", "other task",
                        std::nullopt, "2026-01-04T00:00:00.000Z");
    // This entry has the id t1 but a different entity type. It must not show up in the task's
    // history, so the lookup has to match type and id together.
    ActivityLog::record(db, "p1", ActivityEntity::project, "t1", ActivityAction::updated, "human", "a project row",
                        std::nullopt, "2026-01-04T00:00:00.000Z");
  });
  read([](SQLite::Database& db) {
    // t2 exists without files and "nope" does not exist; neither gets an entry, so a missing key
    // stands for zero.
    const auto counts = Queries::fileCounts(db, {"t1", "t2", "nope"});
    EXPECT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts.at("t1"), 2);
    // An empty list of ids is a valid request and gives an empty map.
    EXPECT_THAT(Queries::fileCounts(db, {}), IsEmpty());

    std::vector<std::string> summaries;
    // The limit keeps the newest entries: of three, the oldest, "1", is dropped.
    for (const auto& a : Queries::taskHistory(db, "t1", 2)) summaries.push_back(a.summary);
    EXPECT_THAT(summaries, ElementsAre("3", "2"));  // equal times: newest id first
    EXPECT_EQ(Queries::taskHistory(db, "t1", 20).size(), 3u);
    // Five entries were recorded in a new store, so the highest id is 5. It spans all tasks and
    // entity types, not just t1.
    EXPECT_EQ(Queries::newestActivityId(db), 5);
  });
}

TEST_F(QueriesBoardTest, EmptyStoreAnswersZeroAndNothing) {
  read([](SQLite::Database& db) {
    EXPECT_EQ(Queries::newestActivityId(db), 0);
    EXPECT_THAT(Queries::taskHistory(db, "t1", 20), IsEmpty());
    // The built-in agents are all created at the migration's time.
    const auto times = Queries::agentCreationTimes(db);
    // An assertion that ends the test is needed here, because front() on an empty vector is
    // undefined.
    ASSERT_FALSE(times.empty());
    // The expected number is counted from the list itself, so the test holds however many built-in
    // agents there are. The cast turns the iterator difference type of std::count into the integer
    // type being compared.
    EXPECT_EQ(Queries::agentsCreatedAt(db, times.front()), static_cast<std::int64_t>(
                                                               std::count(times.begin(), times.end(), times.front())));
    EXPECT_EQ(Queries::agentsCreatedAt(db, "never"), 0);
    std::vector<std::string> all;
    for (const Agent& a : Queries::allAgents(db)) all.push_back(a.id);
    // Compared as whole vectors, so agentIds must return the same ids in the same order as
    // allAgents.
    EXPECT_EQ(Queries::agentIds(db), all);
  });
}

// --- Staging writes ----------------------------------------------------------------

TEST_F(QueriesBoardTest, SortAheadPutsLateNumbersFirstInTheirColumns) {
  save({task("t1", "p1", 1), task("t2", "p1", 2), task("t3", "p1", 3), task("t4", "p1", 4), task("o5", "p2", 5)});
  // The starting number is inclusive: t3 and t4 change, which gives 2. o5 also has a number above
  // 3 but belongs to p2, so it keeps its sort order of 5.0.
  const int changed = write([](SQLite::Database& db) { return Staging::sortAheadFrom(db, "p1", 3); });
  EXPECT_EQ(changed, 2);
  read([](SQLite::Database& db) {
    // The moved tasks go ahead of the rest but keep their order among themselves.
    EXPECT_THAT(ids(Queries::openTasks(db, "p1")), ElementsAre("t3", "t4", "t1", "t2"));
    EXPECT_EQ(Queries::task(db, "o5")->sortOrder, 5.0);
  });
  // Sets the counter outright, for the named project only. p2 still stands at 1 although it holds
  // task number 5, because inserting a task directly does not advance the counter.
  write([](SQLite::Database& db) { Staging::setNextNumber(db, "p1", 62); });
  EXPECT_EQ(scalar("SELECT next_number FROM projects WHERE id = 'p1'"), "62");
  EXPECT_EQ(scalar("SELECT next_number FROM projects WHERE id = 'p2'"), "1");
}

TEST_F(QueriesBoardTest, SessionPlacementsSetSeenTimesAndCurrentTasks) {
  save({task("t1", "p1", 1)});
  session("s1", "claude_code", "2026-01-05T10:00:00.000Z");
  session("s2", "cursor", "2026-01-05T10:00:00.000Z");
  write([](SQLite::Database& db) {
    // One session gets a current task and the other is placed without one, covering both forms of
    // the optional argument.
    Staging::placeSession(db, "s1", "2026-01-06T00:00:00.000Z", std::string("t1"));
    Staging::placeSession(db, "s2", "2026-01-04T00:00:00.000Z", std::nullopt);
  });
  read([](SQLite::Database& db) {
    EXPECT_EQ(Queries::session(db, "s1")->currentTaskId, "t1");
    EXPECT_EQ(Queries::session(db, "s1")->lastSeenAt, "2026-01-06T00:00:00.000Z");
    EXPECT_EQ(Queries::session(db, "s2")->currentTaskId, std::nullopt);
  });
  // Applies to every session, returns how many rows it changed, and clears the current task too:
  // s1 had t1 before this call and has none after it.
  const int changed =
      write([](SQLite::Database& db) { return Staging::setAllSessionsSeen(db, "2026-01-01T09:00:00.000Z"); });
  EXPECT_EQ(changed, 2);
  read([](SQLite::Database& db) {
    for (const char* id : {"s1", "s2"}) {
      EXPECT_EQ(Queries::session(db, id)->lastSeenAt, "2026-01-01T09:00:00.000Z");
      EXPECT_EQ(Queries::session(db, id)->currentTaskId, std::nullopt);
    }
  });
}

// Both projects get a task, a search entry and an activity entry, so each check can show that p1's
// row is gone and p2's is still there.
TEST_F(QueriesBoardTest, RemovingAProjectForGoodLeavesNothingFindable) {
  save({task("t1", "p1", 1), task("o1", "p2", 1)});
  write([](SQLite::Database& db) {
    // The two entries share the word "zebra", so one search would find both if p1's entry were
    // left behind.
    SearchIndex::insertNew(db, SearchIndex::Kind::task, "t1", "p1", "zebra crossing", "");
    SearchIndex::insertNew(db, SearchIndex::Kind::task, "o1", "p2", "zebra stripes", "");
    ActivityLog::record(db, "p1", ActivityEntity::task, "t1", ActivityAction::created, "human", "s", std::nullopt,
                        "t");
    ActivityLog::record(db, "p2", ActivityEntity::task, "o1", ActivityAction::created, "human", "s", std::nullopt,
                        "t");
    // A setting whose value merely happens to be the project's id is not part of the project and
    // has to outlive it.
    Setting{"kept", "p1"}.upsert(db);
  });
  write([](SQLite::Database& db) { Staging::removeProjectForGood(db, "p1"); });
  read([](SQLite::Database& db) {
    EXPECT_EQ(Queries::project(db, "p1"), std::nullopt);
    EXPECT_EQ(Queries::task(db, "t1"), std::nullopt);
    const auto hits = Queries::search(db, "zebra", std::nullopt, -1);
    // Stops the test unless there is exactly one hit, since front() below needs an element.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front().refId, "o1");
    EXPECT_THAT(Queries::recentActivity(db, "p1", 10), IsEmpty());
    EXPECT_EQ(Queries::recentActivity(db, "p2", 10).size(), 1u);
    EXPECT_EQ(Setting::fetch(db, "kept")->value, "p1");
  });
  write([](SQLite::Database& db) {
    Setting::remove(db, "kept");
    // Removing a key that was never stored must pass quietly; an exception would fail the test.
    Setting::remove(db, "never there");
  });
  read([](SQLite::Database& db) { EXPECT_EQ(Setting::fetch(db, "kept"), std::nullopt); });
}

}  // namespace
}  // namespace tarnwick
