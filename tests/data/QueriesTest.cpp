// The named reads against a real database file: filters, fixed orders and
// what each leaves out.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RecordFixtures.h"
#include "data/ActivityLog.h"
#include "data/KeyAlias.h"
#include "data/Milestone.h"
#include "data/RecordFetch.h"
#include "data/Note.h"
#include "data/Plan.h"
#include "data/Queries.h"
#include "data/TaskCommit.h"
#include "data/TaskCriterion.h"
#include "data/TokenUsage.h"

namespace tarnwick {
namespace {

using test::makeProject;
using test::makeTask;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the named reads in Queries against a database file opened anew for each test and seeded
// with project p1. Tasks are built in memory by addTask, changed through the references it hands
// out, and reach the file when saveTasks runs, so a read made before saveTasks does not see them.
// Reads then go through list and its short forms, or call Queries directly inside a read
// transaction. Results are boiled down to titles or ids, so that one comparison checks both which
// rows came back and in what order.
std::vector<std::string> titles(const std::vector<Task>& tasks) {
  std::vector<std::string> out;
  for (const auto& task : tasks) out.push_back(task.title);
  return out;
}

// Keeps a missing project apart from a found one, so a single EXPECT_EQ against an id or nullopt
// covers both outcomes.
std::optional<std::string> idOf(const std::optional<Project>& project) {
  if (!project) return std::nullopt;
  return project->id;
}

// Tasks made through addTask belong to p1 and are numbered from 1, so the third one has id "t3"
// and number 3. Several tests rely on these ids and numbers.
class QueriesTest : public test::StoreTest {
 protected:
  // The base class opens the database, so its SetUp has to run before add can write p1.
  void SetUp() override {
    StoreTest::SetUp();
    add(makeProject("p1", "TW", "Tarnwick"));
  }
  void add(const Project& project) {
    write([&](SQLite::Database& db) { project.insert(db); });
  }
  Task& addTask(const std::string& title) {
    ++number_;
    tasks_.push_back(makeTask("t" + std::to_string(number_), "p1", number_, title));
    return tasks_.back();
  }
  // Inserts the waiting tasks in one transaction, in the order they were added. If one insert
  // throws, the clear below is not reached.
  void saveTasks() {
    write([&](SQLite::Database& db) {
      for (const auto& task : tasks_) task.insert(db);
    });
    // Ends the life of the references addTask gave out. The counter is left alone, so tasks added
    // later in the same test get fresh ids and numbers.
    tasks_.clear();
  }
  // With no arguments no filter is set, and the limit of 50 is well above the 11 tasks of the
  // largest test here, so a missing title means it was left out by a rule and not by the page
  // size.
  std::vector<std::string> list(const std::optional<std::vector<TaskStatus>>& statuses = std::nullopt,
                                std::optional<TaskKind> kind = std::nullopt,
                                std::optional<std::int64_t> priorityMax = std::nullopt,
                                const std::optional<std::string>& assignee = std::nullopt,
                                const std::optional<std::string>& tag = std::nullopt,
                                const std::optional<std::string>& milestoneId = std::nullopt,
                                const std::optional<std::string>& text = std::nullopt,
                                bool includeArchived = false, std::int64_t limit = 50) {
    return read([&](SQLite::Database& db) {
      return titles(Queries::listTasks(db, "p1", statuses, kind, priorityMax, assignee, tag, milestoneId, text,
                                       includeArchived, limit));
    });
  }
  std::vector<std::string> withTag(const std::string& tag) {
    return list(std::nullopt, std::nullopt, std::nullopt, std::nullopt, tag);
  }
  std::vector<std::string> withText(const std::string& text) {
    return list(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, text);
  }
  // Entity id, summary and detail are fixed because the activity reads are told apart by project,
  // action, actor and time. The project need not exist: ActivityReads logs under p2 without adding
  // it.
  void record(const std::string& project, ActivityAction action, const std::string& actor, const std::string& at) {
    write([&](SQLite::Database& db) {
      ActivityLog::record(db, project, ActivityEntity::task, "t", action, actor, "s", std::nullopt, at);
    });
  }

 private:
  // Raised before use, so the first task gets number 1.
  std::int64_t number_ = 0;
  std::deque<Task> tasks_;  // references handed out stay valid
};

// --- Projects ---------------------------------------------------------------------

TEST_F(QueriesTest, ResolveProjectByIdPrefixOrName) {
  // Trashed but still stored, which lets the cases show that its id resolves while its prefix and
  // its name do not.
  Project trashed = makeProject("p2", "OLD", "Graveyard");
  trashed.deletedAt = "2026-02-01T00:00:00.000Z";
  add(trashed);
  add(makeProject("p3", "AB", "Alpha Beta"));
  write([](SQLite::Database& db) { KeyAlias{"p3", "ZZ"}.insert(db); });

  struct Case {
    std::string token;
    std::optional<std::string> expected;
  };
  // Surrounding white space is dropped, including tabs, line breaks, the no-break space and
  // U+2028, but a space inside a token stays, so "T W" finds nothing. Prefix, retired prefix and
  // name ignore case. A token that is empty after trimming gives no project.
  const std::vector<Case> cases = {
      {" tw ", "p1"},          {"\t\nTW\n", "p1"},      {"p1", "p1"},       {"tarnwick", "p1"},
      {"p2", "p2"},            {"old", std::nullopt},  {"Graveyard", std::nullopt},
      {"zz", "p3"},            {"ALPHA BETA", "p3"},   {"   ", std::nullopt}, {"", std::nullopt},
      {"\u00a0tw\u2028", "p1"}, {"T W", std::nullopt},
  };
  read([&](SQLite::Database& db) {
    for (const auto& c : cases) {
      EXPECT_EQ(idOf(Queries::resolveProject(db, c.token)), c.expected) << "token: [" << c.token << "]";
    }
  });
}

TEST_F(QueriesTest, RetiredPrefixLeadsToItsProjectUntilTrashed) {
  // p1 now answers to two prefixes, its current TW and the retired TK.
  write([](SQLite::Database& db) { KeyAlias{"p1", "TK"}.insert(db); });
  read([](SQLite::Database& db) {
    EXPECT_EQ(idOf(Queries::projectByPrefix(db, "tk")), "p1");
    EXPECT_EQ(idOf(Queries::projectByPrefix(db, "TW")), "p1");
    // Bound unchanged: no trimming at this level.
    EXPECT_EQ(Queries::projectByPrefix(db, " TW"), std::nullopt);
  });
  // There is no WHERE, but p1 is the sole project in this test. The alias row stays in place, so
  // the reads below show that the project's trash time is what stops both prefixes.
  exec("UPDATE projects SET deleted_at = '2026-02-01T00:00:00.000Z'");
  read([](SQLite::Database& db) {
    EXPECT_EQ(Queries::projectByPrefix(db, "TK"), std::nullopt);
    EXPECT_EQ(Queries::projectByPrefix(db, "TW"), std::nullopt);
    // Lookup by id pays no heed to the trash time.
    EXPECT_EQ(idOf(Queries::project(db, "p1")), "p1");
  });
}

TEST_F(QueriesTest, ProjectListsAndFolderLookup) {
  Project paused = makeProject("p2", "BB", "beta");
  paused.status = ProjectStatus::paused;
  paused.repoPath = "/src/Beta";
  Project archived = makeProject("p3", "CC", "Archived");
  archived.status = ProjectStatus::archived;
  // Added before the later one and with the lower id, so neither insertion order nor id order
  // gives the expected newest-first list.
  Project trashedEarly = makeProject("p4", "DD", "Early");
  trashedEarly.deletedAt = "2026-01-01T00:00:00.000Z";
  Project trashedLate = makeProject("p5", "EE", "Late");
  trashedLate.deletedAt = "2026-03-01T00:00:00.000Z";
  trashedLate.repoPath = "/src/late";
  for (const auto& p : {paused, archived, trashedEarly, trashedLate}) add(p);

  read([](SQLite::Database& db) {
    std::vector<std::string> active;
    for (const auto& p : Queries::activeProjects(db)) active.push_back(p.name);
    // A paused project counts as active, while archived and trashed ones are left out. Comparing
    // raw bytes would put "Tarnwick" first, since 'T' is 0x54 and 'b' is 0x62, so the list does
    // not follow byte order of the names.
    EXPECT_THAT(active, ElementsAre("beta", "Tarnwick"));
    std::vector<std::string> deleted;
    for (const auto& p : Queries::deletedProjects(db)) deleted.push_back(p.id);
    // The latest trash time comes first: March, then January.
    EXPECT_THAT(deleted, ElementsAre("p5", "p4"));
    EXPECT_EQ(idOf(Queries::projectByRepoPath(db, "/src/Beta")), "p2");
    // Folder paths are compared with case, unlike prefixes and names.
    EXPECT_EQ(Queries::projectByRepoPath(db, "/src/beta"), std::nullopt);
    // The folder is stored on p5, but a trashed project is not found by it.
    EXPECT_EQ(Queries::projectByRepoPath(db, "/src/late"), std::nullopt);
  });
}

// --- Task lists ------------------------------------------------------------------------

TEST_F(QueriesTest, ListTasksOrdersByStatusPriorityPlaceAndAge) {
  addTask("done").status = TaskStatus::done;
  addTask("cancelled").status = TaskStatus::cancelled;
  addTask("review").status = TaskStatus::inReview;
  // Shares priority 1 and place 5 with the next task, so creation time has to decide. It is added
  // first yet created a day later, which keeps insertion order from passing by luck.
  Task& lateTodo = addTask("todo p1 late");
  lateTodo.priority = 1;
  lateTodo.sortOrder = 5;
  lateTodo.createdAt = "2026-01-02T00:00:00.000Z";
  Task& earlyTodo = addTask("todo p1 early");
  earlyTodo.priority = 1;
  earlyTodo.sortOrder = 5;
  addTask("todo p2").priority = 2;
  Task& urgent = addTask("todo p0 high place");
  urgent.priority = 0;
  urgent.sortOrder = 100;
  addTask("progress").status = TaskStatus::inProgress;
  addTask("backlog").status = TaskStatus::backlog;
  addTask("archived").archived = true;
  addTask("trashed").deletedAt = "2026-02-01T00:00:00.000Z";
  saveTasks();

  EXPECT_THAT(list(), ElementsAre("backlog", "todo p0 high place", "todo p1 early", "todo p1 late", "todo p2",
                                  "progress", "review", "done", "cancelled"));
  EXPECT_THAT(list(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                   std::nullopt, false, 3),
              ElementsAre("backlog", "todo p0 high place", "todo p1 early"));
  // includeArchived brings back trashed tasks too.
  EXPECT_EQ(list(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                 true)
                .size(),
            11u);
  // An empty list of statuses acts like no status filter and does not mean "match nothing".
  EXPECT_EQ(list(std::vector<TaskStatus>{}).size(), 9u);
  // The statuses are named in reverse here, yet the rows keep the column order.
  EXPECT_THAT(list(std::vector<TaskStatus>{TaskStatus::done, TaskStatus::backlog}), ElementsAre("backlog", "done"));
  // The bound includes its own value: a maximum of 0 still returns the task with priority 0 and
  // drops those at 1 and 2.
  EXPECT_THAT(list(std::nullopt, std::nullopt, 0), ElementsAre("todo p0 high place"));

  // Pages that end inside a later column, no page, no limit, a status named twice.
  const auto limited = [&](std::int64_t limit) {
    // The limit comes last, so the eight arguments before it are spelled out with their default
    // values.
    return list(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                false, limit);
  };
  EXPECT_THAT(limited(6), ElementsAre("backlog", "todo p0 high place", "todo p1 early", "todo p1 late", "todo p2",
                                      "progress"));
  // Zero is a real limit and returns no rows, whereas a negative one lifts the limit, as SQLite
  // does for LIMIT.
  EXPECT_THAT(limited(0), IsEmpty());
  EXPECT_EQ(limited(-1).size(), 9u);
  // Naming a status twice must not return its tasks twice.
  EXPECT_THAT(list(std::vector<TaskStatus>{TaskStatus::inReview, TaskStatus::backlog, TaskStatus::inReview}),
              ElementsAre("backlog", "review"));

  read([](SQLite::Database& db) {
    const auto open = Queries::openTasks(db, "p1");
    EXPECT_THAT(titles(open), ElementsAre("backlog", "todo p0 high place", "todo p1 early", "todo p1 late",
                                          "todo p2", "progress", "review"));
    // The card read must match cards built from the full tasks, in both content and order, so the
    // two reads cannot drift apart unnoticed.
    std::vector<TaskCard> cards;
    for (const auto& task : open) cards.push_back(TaskCard::of(task));
    EXPECT_EQ(Queries::openTaskCards(db, "p1"), cards);
  });

  // A status no build writes sorts after every known one: a page that stops
  // before it never decodes it.
  write([](SQLite::Database& db) { db.exec("UPDATE tasks SET status = 'parked' WHERE title = 'review'"); });
  // The parked task is now ninth of nine, so a page of eight ends just before it and "review" is
  // simply absent.
  EXPECT_THAT(limited(8), ElementsAre("backlog", "todo p0 high place", "todo p1 early", "todo p1 late", "todo p2",
                                      "progress", "done", "cancelled"));
  // One row more reaches the unknown status, and the whole read fails instead of skipping that
  // row.
  EXPECT_THROW(limited(9), tarnwick::RecordDecodingError);
}

TEST_F(QueriesTest, ListTasksKindAssigneeAndMilestoneFilters) {
  write([](SQLite::Database& db) { Milestone{"m1", "p1", "Beta", std::nullopt, "t"}.insert(db); });
  // Each task differs from the defaults in one filtered field, so a filter that looked at the
  // wrong column would return nothing or the wrong title.
  addTask("bug").kind = TaskKind::bug;
  addTask("mine").assignee = "codex";
  addTask("in beta").milestoneId = "m1";
  saveTasks();
  EXPECT_THAT(list(std::nullopt, TaskKind::bug), ElementsAre("bug"));
  EXPECT_THAT(list(std::nullopt, std::nullopt, std::nullopt, std::string("codex")), ElementsAre("mine"));
  // Assignees are matched with case, unlike tags and text.
  EXPECT_THAT(list(std::nullopt, std::nullopt, std::nullopt, std::string("Codex")), IsEmpty());
  EXPECT_THAT(list(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::string("m1")),
              ElementsAre("in beta"));
}

TEST_F(QueriesTest, TagFilterMatchesWholeElementsLiterally) {
  addTask("ui").tags = {"ui"};
  addTask("build-ui").tags = {"build-ui"};
  // Tags are stored as JSON that writes this one as a\/b, so the filter has to look for the
  // escaped form to find it.
  addTask("slash").tags = {"a/b"};
  addTask("quoted").tags = {"say \"hi\""};
  addTask("percent").tags = {"100%"};
  addTask("underscore").tags = {"a_b"};
  // Would turn up in a search for a_b if the underscore were taken as the LIKE wildcard for one
  // character.
  addTask("axb").tags = {"axb"};
  addTask("empty tag").tags = {""};
  addTask("second element").tags = {"x", "ui", "y"};
  addTask("no tags");
  saveTasks();

  struct Case {
    std::string tag;
    std::vector<std::string> expected;
  };
  // A tag has to match a whole element: "ui" misses "build-ui", and "hi" misses the element that
  // merely contains it. A lone "%" is plain text and finds nothing. The empty tag finds the task
  // that holds an empty element, not the task without tags.
  const std::vector<Case> cases = {
      {"ui", {"ui", "second element"}},
      {"UI", {"ui", "second element"}},  // LIKE ignores ASCII case
      {"y", {"second element"}},
      {"hi", {}},
      {"a/b", {"slash"}},
      {"say \"hi\"", {"quoted"}},
      {"100%", {"percent"}},
      {"%", {}},
      {"a_b", {"underscore"}},
      {"", {"empty tag"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(withTag(c.tag), c.expected) << "tag: " << c.tag;
  }
}

TEST_F(QueriesTest, TextFilterMatchesTitleOrDescriptionLiterally) {
  addTask("Cut costs by 50%");
  // Holds "50" but no percent sign, so it would wrongly match "50%" if the sign acted as a
  // wildcard.
  addTask("Cut costs by 50 percent");
  addTask("Rename foo_bar");
  addTask("Rename fooXbar");
  // The word is found in the description alone and in capitals, so the search for "login" proves
  // both that the description is searched and that ASCII case is ignored.
  addTask("Plain").description = "mentions LOGIN somewhere";
  addTask("Back\\slash");
  saveTasks();

  struct Case {
    std::string text;
    std::vector<std::string> expected;
  };
  // Wildcards and the backslash stand for themselves. Empty text matches all six tasks, which
  // differs from the empty tag above.
  const std::vector<Case> cases = {
      {"50%", {"Cut costs by 50%"}},
      {"foo_bar", {"Rename foo_bar"}},
      {"login", {"Plain"}},
      {"\\", {"Back\\slash"}},
      {"%", {"Cut costs by 50%"}},
      {"", {"Cut costs by 50%", "Cut costs by 50 percent", "Rename foo_bar", "Rename fooXbar", "Plain",
            "Back\\slash"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(withText(c.text), c.expected) << "text: " << c.text;
  }
}

TEST_F(QueriesTest, OtherTaskListsAndCounts) {
  // Added before the more urgent bug, so openBugs has to sort by priority to put "bug p1" first.
  Task& bugLow = addTask("bug p3");
  bugLow.kind = TaskKind::bug;
  bugLow.priority = 3;
  Task& bugHigh = addTask("bug p1");
  bugHigh.kind = TaskKind::bug;
  bugHigh.priority = 1;
  bugHigh.status = TaskStatus::inProgress;
  bugHigh.updatedAt = "2026-01-05T00:00:00.000Z";
  Task& bugDone = addTask("bug done");
  bugDone.kind = TaskKind::bug;
  bugDone.status = TaskStatus::done;
  bugDone.completedAt = "2026-01-03T00:00:00.000Z";
  Task& doneLater = addTask("done later");
  doneLater.status = TaskStatus::done;
  doneLater.completedAt = "2026-01-04T00:00:00.000Z";
  addTask("backlog").status = TaskStatus::backlog;
  Task& trashed = addTask("trashed in progress");
  trashed.status = TaskStatus::inProgress;
  // Higher than the place of 2 held by the other in-progress task of p1, so a result of 7 from
  // maxSortOrder can come from this trashed task alone.
  trashed.sortOrder = 7;
  trashed.deletedAt = "2026-01-06T00:00:00.000Z";
  saveTasks();
  add(makeProject("p2", "XX", "Other"));
  Task elsewhere = makeTask("o1", "p2", 1, "elsewhere");
  elsewhere.status = TaskStatus::inProgress;
  // Newer than the update time of "bug p1", so this task leads the list that spans projects.
  elsewhere.updatedAt = "2026-01-09T00:00:00.000Z";
  write([&](SQLite::Database& db) { elsewhere.insert(db); });

  read([](SQLite::Database& db) {
    // Counts "bug p3", "bug p1" and "backlog". Done and trashed tasks are left out, and so is the
    // task of the other project.
    EXPECT_EQ(Queries::openTaskCount(db, "p1"), 3);
    EXPECT_EQ(Queries::openBugCount(db, "p1"), 2);
    EXPECT_EQ(Queries::inProgressCount(db, "p1"), 1);
    // An unknown project counts as zero and is not an error.
    EXPECT_EQ(Queries::openTaskCount(db, "none"), 0);
    EXPECT_THAT(titles(Queries::openBugs(db, "p1")), ElementsAre("bug p1", "bug p3"));
    // Ordered by completion time, newest first; "bug done" was added earlier and finished a day
    // earlier.
    EXPECT_THAT(titles(Queries::recentDoneTasks(db, "p1", 10)), ElementsAre("done later", "bug done"));
    EXPECT_THAT(titles(Queries::recentDoneTasks(db, "p1", 1)), ElementsAre("done later"));
    EXPECT_THAT(titles(Queries::inProgressAcrossProjects(db, 10)), ElementsAre("elsewhere", "bug p1"));
    EXPECT_THAT(titles(Queries::deletedTasks(db, "p1")), ElementsAre("trashed in progress"));
    // The trashed task still counts towards the column's highest place.
    EXPECT_DOUBLE_EQ(Queries::maxSortOrder(db, "p1", TaskStatus::inProgress), 7);
    // A column without tasks gives 0 and no error.
    EXPECT_DOUBLE_EQ(Queries::maxSortOrder(db, "p1", TaskStatus::inReview), 0);
    // Both single-task lookups, by number and by id, return trashed tasks too.
    EXPECT_EQ(Queries::task(db, "p1", 6)->title, "trashed in progress");
    EXPECT_EQ(Queries::task(db, "t6")->number, 6);
    // Numbers belong to a project: 6 exists in p1, while p2 has only number 1.
    EXPECT_EQ(Queries::task(db, "p2", 6), std::nullopt);
  });
}

// --- Parts of a task, plans, milestones -------------------------------------------

TEST_F(QueriesTest, PartsOfATaskComeInTheirOrder) {
  addTask("parent");
  saveTasks();
  // Criteria and commits are written out of order on purpose, so reads that merely followed
  // insertion order would fail.
  write([](SQLite::Database& db) {
    TaskCriterion{"c2", "t1", "second", false, {}, {}, 1}.insert(db);
    TaskCriterion{"c1", "t1", "first", false, {}, {}, 0}.insert(db);
    TaskCommit{"t1", "bbb", "later", "2026-01-02T00:00:00.000Z", "git_scan"}.insert(db);
    TaskCommit{"t1", "aaa", "earlier", "2026-01-01T00:00:00.000Z", "git_scan"}.insert(db);
    TaskCommit{"t1", "ccc", "unknown time", std::nullopt, "agent"}.insert(db);
    // Gives note 0 to note 2 the dates January 1 to 3, so the newest has the highest number.
    for (int i = 0; i < 3; ++i) {
      Note{"n" + std::to_string(i), "p1", std::string("t1"), "note " + std::to_string(i),
           "2026-01-0" + std::to_string(i + 1) + "T00:00:00.000Z", "human"}
          .insert(db);
    }
    Note{"np", "p1", std::nullopt, "project note", "2026-01-09T00:00:00.000Z", "human"}.insert(db);
  });
  read([](SQLite::Database& db) {
    std::vector<std::string> texts;
    for (const auto& c : Queries::criteria(db, "t1")) texts.push_back(c.text);
    EXPECT_THAT(texts, ElementsAre("first", "second"));
    std::vector<std::string> hashes;
    for (const auto& c : Queries::commits(db, "t1")) hashes.push_back(c.hash);
    // SQLite sorts NULL before other values in ascending order, so the commit of unknown time
    // leads.
    EXPECT_THAT(hashes, ElementsAre("ccc", "aaa", "bbb"));
    std::vector<std::string> bodies;
    for (const auto& n : Queries::notes(db, "t1", 2)) bodies.push_back(n.body);
    // The limit keeps the newest two, and the project note stays out because it has no task.
    EXPECT_THAT(bodies, ElementsAre("note 2", "note 1"));
    bodies.clear();
    for (const auto& n : Queries::recentNotes(db, "p1", 10)) bodies.push_back(n.body);
    // The project-wide read mixes notes on the project itself with notes on its tasks.
    EXPECT_THAT(bodies, ElementsAre("project note", "note 2", "note 1", "note 0"));
  });
}

TEST_F(QueriesTest, PlansProgressAndMilestoneNames) {
  write([](SQLite::Database& db) {
    // Created a day after pl1 but inserted first, so creation time has to set the order.
    Plan{"pl2", "p1", "Second", "", PlanStatus::active, "2026-01-02T00:00:00.000Z", "human", "t", "human"}.insert(db);
    Plan{"pl1", "p1", "First", "", PlanStatus::active, "2026-01-01T00:00:00.000Z", "human", "t", "human"}.insert(db);
    Plan{"pl3", "p1", "Draft", "", PlanStatus::draft, "2026-01-01T00:00:00.000Z", "human", "t", "human"}.insert(db);
    Milestone{"m1", "p1", "Beta One", std::nullopt, "t"}.insert(db);
  });
  Task& done = addTask("done");
  done.planId = "pl1";
  done.status = TaskStatus::done;
  Task& cancelled = addTask("cancelled");
  cancelled.planId = "pl1";
  cancelled.status = TaskStatus::cancelled;
  Task& archived = addTask("archived");
  archived.planId = "pl1";
  archived.archived = true;
  saveTasks();
  read([](SQLite::Database& db) {
    std::vector<std::string> plans;
    for (const auto& p : Queries::activePlans(db, "p1")) plans.push_back(p.id);
    // The draft is missing here but can still be read by its id below.
    EXPECT_THAT(plans, ElementsAre("pl1", "pl2"));
    EXPECT_EQ(Queries::plan(db, "pl3")->title, "Draft");
    EXPECT_EQ(Queries::planProgress(db, "pl1"), (Queries::PlanProgress{1, 2}));
    EXPECT_EQ(Queries::planProgress(db, "pl2"), (Queries::PlanProgress{0, 0}));
    // The name ignores case but is not trimmed, and it counts only within the project asked for.
    EXPECT_EQ(Queries::milestoneByName(db, "p1", "beta one")->id, "m1");
    EXPECT_EQ(Queries::milestoneByName(db, "p1", " Beta One"), std::nullopt);
    EXPECT_EQ(Queries::milestoneByName(db, "p2", "Beta One"), std::nullopt);
  });
}

// --- Agents, sessions, activity ----------------------------------------------------------

TEST_F(QueriesTest, AgentsAndTheirHistory) {
  read([](SQLite::Database& db) {
    // No test code adds agents, so these six come with a freshly opened database. The managed list
    // is a subset that leaves out "git".
    EXPECT_EQ(Queries::allAgents(db).size(), 6u);
    std::vector<std::string> managed;
    for (const auto& a : Queries::managedAgents(db)) managed.push_back(a.id);
    EXPECT_THAT(managed, ElementsAre("claude_code", "cursor", "codex", "claude_desktop"));
    EXPECT_EQ(Queries::agent(db, "git")->displayName, "Git");
    EXPECT_EQ(Queries::session(db, "none"), std::nullopt);
    EXPECT_FALSE(Queries::agentHasHistory(db, "cursor"));
  });
  // Three agents now get history in three different ways: cursor by a task, codex by an activity
  // entry and claude_desktop by a usage row. A trashed task is enough.
  Task& trashed = addTask("trashed");
  trashed.assignee = "cursor";
  trashed.deletedAt = "2026-01-01T00:00:00.000Z";
  saveTasks();
  record("p1", ActivityAction::commented, "codex", "2026-01-01T00:00:00.000Z");
  write([](SQLite::Database& db) {
    TokenUsage{"k", "p1", std::nullopt, "claude_desktop", "s", "m", 1, 1, 1, 1, "t", "untracked"}.insert(db);
  });
  read([](SQLite::Database& db) {
    EXPECT_TRUE(Queries::agentHasHistory(db, "cursor"));
    EXPECT_TRUE(Queries::agentHasHistory(db, "codex"));
    EXPECT_TRUE(Queries::agentHasHistory(db, "claude_desktop"));
    // Still untouched by all three, so the check does not simply turn true for everyone.
    EXPECT_FALSE(Queries::agentHasHistory(db, "claude_code"));
  });
}

TEST_F(QueriesTest, ActivityReads) {
  // The file is new, so the entries get ids 1 to 9 in the order written, and the expectations name
  // them by id. Inserting an entry in between shifts all later ids.
  record("p1", ActivityAction::completed, "human", "2026-01-01T00:00:00.000Z");
  record("p1", ActivityAction::completed, "codex", "2026-01-01T00:00:00.000Z");
  record("p2", ActivityAction::bugReported, "cursor", "2026-01-02T00:00:00.000Z");
  record("p1", ActivityAction::completed, "git", "2026-01-02T00:00:00.000Z");
  record("p1", ActivityAction::moved, "codex", "2026-01-03T00:00:00.000Z");
  record("p1", ActivityAction::completed, "cursor", "2026-01-03T00:00:00.000Z");
  record("p1", ActivityAction::completed, "cursor", "2026-01-03T00:00:00.000Z");
  record("p1", ActivityAction::completed, "codex", "2026-01-04T00:00:00.000Z");
  // Written last but dated earliest, so it tells reads by id from reads by time: id 9 is in the
  // completions after 0, but not among the recent entries or the week's closings.
  record("p1", ActivityAction::completed, "claude_code", "2025-12-01T00:00:00.000Z");

  read([](SQLite::Database& db) {
    std::vector<std::int64_t> ids;
    for (const auto& a : Queries::agentCompletionsSince(db, 0, 10)) ids.push_back(*a.id);
    // Left out are 1 (human), 4 (git) and 5 (a move). Entry 3 stays, so bug reports count as well,
    // and so do other projects.
    EXPECT_THAT(ids, ElementsAre(2, 3, 6, 7, 8, 9));
    ids.clear();
    for (const auto& a : Queries::agentCompletionsSince(db, 3, 2)) ids.push_back(*a.id);
    // The starting id itself is not included: after 3 the next matches are 6 and 7, and the limit
    // of 2 stops there.
    EXPECT_THAT(ids, ElementsAre(6, 7));

    ids.clear();
    for (const auto& a : Queries::recentActivity(db, "p1", 4)) ids.push_back(*a.id);
    // Newest time first. Entries 5, 6 and 7 share one time, and the higher id comes first among
    // them.
    EXPECT_THAT(ids, ElementsAre(8, 7, 6, 5));

    // codex and cursor tie at 2 and are listed by actor id.
    EXPECT_THAT(Queries::closedThisWeek(db, "p1", "2026-01-01T00:00:00.000Z"),
                ElementsAre(Queries::ClosedByActor{"codex", 2}, Queries::ClosedByActor{"cursor", 2},
                            Queries::ClosedByActor{"git", 1}, Queries::ClosedByActor{"human", 1}));
  });
}

}  // namespace
}  // namespace tarnwick
