// The overview's figures, computed from a real database file filled with task
// and usage rows whose times the tests choose.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/overview/OverviewData.h"
#include "core/usage/UsageTotals.h"
#include "data/Milestone.h"
#include "data/Project.h"
#include "data/RecordFetch.h"
#include "data/TarnwickDatabase.h"
#include "data/Task.h"
#include "data/Timestamp.h"
#include "data/TokenUsage.h"
#include "support/TempEnv.h"

namespace tarnwick {

namespace OverviewData {
// The test framework finds this printer by argument-dependent lookup, so it has to sit in the
// namespace of ModelTokens and not in the anonymous namespace below.
void PrintTo(const ModelTokens& value, std::ostream* out) { *out << value.model << ": " << value.tokens; }
}  // namespace OverviewData

namespace {

using OverviewData::Range;
using OverviewData::Snapshot;

// A time that does not parse fails the test without stopping it, because the fatal ASSERT macros
// cannot be used in a function that returns a value. The caller goes on with a default date.
Timestamp::Date at(const std::string& text) {
  auto date = Timestamp::date(text);
  EXPECT_TRUE(date) << text;
  return date.value_or(Timestamp::Date{});
}

// One task row as the test wants it; everything else takes a plain default.
struct TaskFixture {
  explicit TaskFixture(TaskStatus status) : status(status) {}
  // Each setter assigns and then yields *this through the comma operator, so calls can be chained
  // on a temporary and handed straight to addTask. Nothing checks that the fields agree: a done
  // task without a completion time, or an open one with it, is stored as told, and several tests
  // rely on that.
  TaskFixture& createdAt(std::string time) { return created = std::move(time), *this; }
  TaskFixture& startedAt(std::optional<std::string> time) { return started = std::move(time), *this; }
  TaskFixture& completedAt(std::optional<std::string> time) { return completed = std::move(time), *this; }
  TaskFixture& by(std::string actor) { return updatedBy = std::move(actor), *this; }
  TaskFixture& bug() { return kind = TaskKind::bug, *this; }
  TaskFixture& inMilestone(std::string id) { return milestoneId = std::move(id), *this; }
  TaskFixture& archive() { return archived = true, *this; }
  TaskFixture& trash() { return trashed = true, *this; }

  TaskStatus status;
  std::string created = "2025-03-01T00:00:00.000Z";
  std::optional<std::string> started;
  std::optional<std::string> completed;
  // The overview credits a closure to the last updater, so this field decides whether a done task
  // counts for the person or for an agent.
  std::string updatedBy = "human";
  TaskKind kind = TaskKind::task;
  std::optional<std::string> milestoneId;
  bool archived = false;
  bool trashed = false;
};

// One usage row: input tokens of the priced model in phase in_progress unless told.
struct UsageFixture {
  // The parameters hide the members of the same name, so inside the parentheses at and input mean
  // the arguments. The member at also hides the free function at within this struct.
  UsageFixture(std::string at, int64_t input) : at(std::move(at)), input(input) {}
  UsageFixture& task(std::string id) { return taskId = std::move(id), *this; }
  UsageFixture& phase(std::string text) { return phaseText = std::move(text), *this; }
  UsageFixture& model(std::string id) { return modelId = std::move(id), *this; }
  UsageFixture& output(int64_t count) { return outputTokens = count, *this; }

  std::string at;
  int64_t input;
  // Without a call to task() the row belongs to no task, even though its default phase is
  // in_progress. Such a row counts in the token total but in neither the attributed nor the
  // unattributed figure.
  std::optional<std::string> taskId;
  std::string phaseText = "in_progress";
  std::string modelId = "priced";
  int64_t outputTokens = 0;
};

// The test framework builds a new object for each test, so the counters start at zero again and a
// test can write down a key such as "12" for its twelfth task. Rows go in through the add methods;
// load then computes a snapshot from the same database with the prices in pricing_.
class OverviewDataTest : public test::TempEnvTest {
 protected:
  OverviewDataTest() : database_(TarnwickDatabase::open(support() / "tarnwick.sqlite")) {
    pricing_.asOf = "test";
    pricing_.models.emplace("priced", ModelPrice{2, 10, 0, 0});  // $2 per million input, $10 per million output
    // The default project has to exist before a test body runs, since the other add methods fall
    // back on projectId_ when no project is named.
    projectId_ = addProject("p-1", "PR");
  }

  std::string addProject(const std::string& id, const std::string& prefix) {
    return database_->write([&](SQLite::Database& db) {
      Project project;
      project.id = id;
      project.name = "Project " + prefix;
      project.keyPrefix = prefix;
      project.createdAt = project.updatedAt = "2025-01-01T00:00:00.000Z";
      project.createdBy = project.updatedBy = "human";
      project.insert(db);
      return id;
    });
  }

  // An empty projectId selects the fixture's own project. The new task's id is returned so that
  // usage rows can point at it.
  std::string addTask(const TaskFixture& given, const std::string& projectId = {}) {
    return database_->write([&](SQLite::Database& db) {
      Task task;
      // One counter serves every project, so ids and numbers are unique within a test, and a
      // second project does not start again at 1. It is raised here first; number and title below
      // reuse the raised value.
      task.id = "task-" + std::to_string(++taskCount_);
      task.projectId = projectId.empty() ? projectId_ : projectId;
      task.number = taskCount_;
      task.title = "Task " + std::to_string(taskCount_);
      task.kind = given.kind;
      task.status = given.status;
      task.startedAt = given.started;
      task.completedAt = given.completed;
      task.milestoneId = given.milestoneId;
      task.archived = given.archived;
      if (given.trashed) task.deletedAt = "2025-03-09T00:00:00.000Z";
      task.createdAt = given.created;
      task.createdBy = "human";
      // The update time stays at the creation time even for a completed task, so a figure that
      // took it for the completion time would come out wrong.
      task.updatedAt = given.created;
      task.updatedBy = given.updatedBy;
      task.insert(db);
      return task.id;
    });
  }

  std::string addMilestone(const std::string& name, const std::string& projectId = {}) {
    return database_->write([&](SQLite::Database& db) {
      Milestone milestone;
      // The id is made from the name alone, so two milestones in one test need different names
      // even when they belong to different projects.
      milestone.id = "ms-" + name;
      milestone.projectId = projectId.empty() ? projectId_ : projectId;
      milestone.name = name;
      milestone.createdAt = "2025-01-01T00:00:00.000Z";
      milestone.insert(db);
      return milestone.id;
    });
  }

  void addUsage(const UsageFixture& given, const std::string& projectId = {}) {
    database_->write([&](SQLite::Database& db) {
      // The fields are filled by position, so their order must match the declaration of
      // TokenUsage. The two zeros are counts that no UsageFixture sets, which leaves input plus
      // output as the row's tokens.
      TokenUsage row{"msg-" + std::to_string(++usageCount_),
                     projectId.empty() ? projectId_ : projectId,
                     given.taskId,
                     "claude_code",
                     "session",
                     given.modelId,
                     given.input,
                     given.outputTokens,
                     0,
                     0,
                     given.at,
                     given.phaseText};
      row.insert(db);
    });
  }

  // An empty string means the fixture's project and nullopt means no project filter. The detour
  // through the empty string is needed because a default argument cannot name the non-static
  // member projectId_.
  Snapshot load(const Range& range, const std::string& now, std::optional<std::string> projectId = "") {
    if (projectId && projectId->empty()) projectId = projectId_;
    return database_->read(
        [&](SQLite::Database& db) { return OverviewData::load(db, projectId, range, at(now), pricing_); });
  }

  // Reduces the burn-up to the open count of each day. A point with 3 tasks created and 2
  // completed gives 1.
  static std::vector<int64_t> open(const Snapshot& snapshot) {
    std::vector<int64_t> values;
    for (const auto& point : snapshot.burnUp) values.push_back(point.open());
    return values;
  }

  static std::vector<int64_t> bucketCounts(const Snapshot& snapshot) {
    std::vector<int64_t> counts;
    for (const auto& bucket : snapshot.cycle) counts.push_back(bucket.count);
    return counts;
  }

  std::shared_ptr<TarnwickDatabase> database_;
  PricingTable pricing_;
  std::string projectId_;
  int64_t taskCount_ = 0;
  int64_t usageCount_ = 0;
};

// Noon, not midnight, so that a window ends in the middle of its last day and the tests can place
// rows on that day both before and after now.
const std::string tenth = "2025-03-10T12:00:00.000Z";

// With no data at all a range of days keeps its full length and ends today, here 4 to 10 March,
// while the all-time range shrinks to today alone. Both differ from a project whose data lies only
// in the future, which gets no days.
TEST_F(OverviewDataTest, EmptyProjectHasZeroFiguresOverTheRange) {
  Snapshot week = load(Range::days(7), tenth);

  ASSERT_EQ(week.burnUp.size(), 7u);
  ASSERT_EQ(week.tokensPerDay.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    // Days below 10 need a leading zero: i = 0 gives 2025-03-04 and i = 6 gives 2025-03-10.
    std::string day = "2025-03-" + std::string(i + 4 < 10 ? "0" : "") + std::to_string(i + 4);
    EXPECT_EQ(week.burnUp[i], (OverviewData::DayPoint{day, 0, 0}));
    EXPECT_EQ(week.tokensPerDay[i], (OverviewData::TokenDay{day, 0, 0, 0}));
  }
  EXPECT_EQ(week.burnUpTitle, "Open work held at 0 tasks");
  EXPECT_TRUE(week.whoClosed.empty());
  EXPECT_EQ(week.agentShareText, "No tasks closed yet");
  // All five buckets are present even when empty, in rising order. The flag is true for the three
  // that lie below one day.
  EXPECT_EQ(week.cycle, (std::vector<OverviewData::CycleBucket>{{"< 1h", 0, true},
                                                                {"1\u20134h", 0, true},
                                                                {"4h\u20131d", 0, true},
                                                                {"1\u20133d", 0, false},
                                                                {"> 3d", 0, false}}));
  EXPECT_EQ(week.cycleMedianText, "No completed tasks yet");
  EXPECT_EQ(week.kpis, (OverviewData::KPIs{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(week.expensive.empty());
  EXPECT_TRUE(week.milestones.empty());
  EXPECT_TRUE(week.modelMix.empty());
  EXPECT_EQ(week.attributedFraction(), 0);

  Snapshot all = load(Range::all(), tenth);
  ASSERT_EQ(all.burnUp.size(), 1u);
  EXPECT_EQ(all.burnUp[0].day, "2025-03-10");
  ASSERT_EQ(all.tokensPerDay.size(), 1u);
  // All time has no earlier window to compare with, so the change is absent rather than zero.
  EXPECT_EQ(all.kpis.completedDelta, std::nullopt);
}

// A snapshot that was never loaded has empty texts and no buckets, unlike one loaded from an empty
// project, which carries its "nothing yet" sentences and five zero buckets.
TEST_F(OverviewDataTest, EmptySnapshotHasNoDelta) {
  Snapshot empty;
  EXPECT_EQ(empty.kpis.completedDelta, std::nullopt);
  EXPECT_EQ(empty.totalTokens(), 0);
  EXPECT_TRUE(empty.cycle.empty());
  EXPECT_TRUE(empty.burnUpTitle.empty());
}

// Three tasks: one open, one closed by an agent in 30 minutes, one closed by
// the person after 27 hours; seen from several points in time and ranges.
TEST_F(OverviewDataTest, ThreeTasksSeenThroughSeveralWindows) {
  // Open work by day follows from these rows. The second task opens on the 4th (1), this one joins
  // on the 5th (2), the second closes on the 6th (1), the third opens on the 7th (2) and closes on
  // the 8th (1). That is the series 1, 2, 1, 2, 1, 1, 1 of the week case.
  addTask(TaskFixture(TaskStatus::todo).createdAt("2025-03-05T09:00:00.000Z"));
  addTask(TaskFixture(TaskStatus::done)
              .createdAt("2025-03-04T10:00:00.000Z")
              .startedAt("2025-03-06T10:00:00.000Z")
              .completedAt("2025-03-06T10:30:00.000Z")
              .by("claude-code"));
  addTask(TaskFixture(TaskStatus::done)
              .createdAt("2025-03-07T08:00:00.000Z")
              .startedAt("2025-03-07T09:00:00.000Z")
              .completedAt("2025-03-08T12:00:00.000Z")
              .by("human"));

  struct Case {
    const char* name;
    Range range;
    std::string now;
    std::string firstDay;
    std::vector<int64_t> open;
    std::string title;
    std::string agents;
    std::string median;
    std::vector<int64_t> buckets;
    int64_t completed;
    std::optional<int64_t> delta;
  };
  // The cycle times are 30 minutes and 27 hours. With both in the window the upper one is the
  // median, and 27 / 24 = 1.125 days is shown as 1 day. In the two-day case the window runs from
  // the 9th at midnight to the 10th at noon, so the window before it goes back to the 7th at noon.
  // It holds the closure of the 8th and not that of the 6th, hence 0 - 1 = -1.
  const std::vector<Case> cases{
      {"week",
       Range::days(7),
       tenth,
       "2025-03-04",
       {1, 2, 1, 2, 1, 1, 1},
       "Open work held at 1 tasks",
       "Agents closed 50% of the work",
       "Median cycle time 1 day",
       {1, 0, 0, 1, 0},
       2,
       2},
      {"month starts on the first day with data",
       Range::days(30),
       tenth,
       "2025-03-04",
       {1, 2, 1, 2, 1, 1, 1},
       "Open work held at 1 tasks",
       "Agents closed 50% of the work",
       "Median cycle time 1 day",
       {1, 0, 0, 1, 0},
       2,
       2},
      {"all",
       Range::all(),
       tenth,
       "2025-03-04",
       {1, 2, 1, 2, 1, 1, 1},
       "Open work held at 1 tasks",
       "Agents closed 50% of the work",
       "Median cycle time 1 day",
       {1, 0, 0, 1, 0},
       2,
       std::nullopt},
      {"two days: both closures fall before the window",
       Range::days(2),
       tenth,
       "2025-03-09",
       {1, 1},
       "Open work held at 1 tasks",
       "No tasks closed yet",
       "No completed tasks yet",
       {0, 0, 0, 0, 0},
       0,
       -1},
      {"before the person's task existed",
       Range::days(7),
       "2025-03-06T12:00:00.000Z",
       "2025-03-04",
       {1, 2, 1},
       "Open work held at 1 tasks",
       "Agents closed 100% of the work",
       "Median cycle time 30 min",
       {1, 0, 0, 0, 0},
       1,
       1},
      {"open work grows",
       Range::days(1),
       "2025-03-05T12:00:00.000Z",
       "2025-03-05",
       {2},
       "Open work held at 2 tasks",
       "No tasks closed yet",
       "No completed tasks yet",
       {0, 0, 0, 0, 0},
       0,
       0},
      {"open work falls",
       Range::days(3),
       "2025-03-08T12:00:00.000Z",
       "2025-03-06",
       {1, 2, 1},
       "Open work held at 1 tasks",
       "Agents closed 50% of the work",
       "Median cycle time 1 day",
       {1, 0, 0, 1, 0},
       2,
       2},
  };
  // In the one-day case the first and last points are the same, so the headline says held even
  // though open work was 1 the day before. In the last case a closure falls exactly on now and
  // still counts.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot s = load(c.range, c.now);
    // Fatal, because front() on an empty vector in the next check would be undefined.
    ASSERT_FALSE(s.burnUp.empty());
    EXPECT_EQ(s.burnUp.front().day, c.firstDay);
    EXPECT_EQ(open(s), c.open);
    EXPECT_EQ(s.burnUpTitle, c.title);
    EXPECT_EQ(s.agentShareText, c.agents);
    EXPECT_EQ(s.cycleMedianText, c.median);
    EXPECT_EQ(bucketCounts(s), c.buckets);
    EXPECT_EQ(s.kpis.completed, c.completed);
    EXPECT_EQ(s.kpis.completedDelta, c.delta);
    // Open tasks are counted by their present status and not as of the given time. The result is 1
    // in every case, even on 5 March when the burn-up shows 2.
    EXPECT_EQ(s.kpis.openNow, 1);
    // Both series cover the same days, although no usage row exists here.
    EXPECT_EQ(s.tokensPerDay.size(), s.burnUp.size());
  }

  Snapshot week = load(Range::days(7), tenth);
  // The counts are cumulative: three tasks created and two completed up to the end of the day.
  EXPECT_EQ(week.burnUp.back(), (OverviewData::DayPoint{"2025-03-10", 3, 2}));
  ASSERT_EQ(week.whoClosed.size(), 2u);
  EXPECT_EQ(week.whoClosed[0].count, 1);
  EXPECT_EQ(week.whoClosed[0].fraction, 0.5);
  EXPECT_EQ(week.whoClosed[1].fraction, 0.5);
}

// The headline compares only the first and last points of the range, so the same rows can read as
// held over two days and as grown over all time.
TEST_F(OverviewDataTest, HeadlineNamesTheDirectionOfOpenWork) {
  addTask(TaskFixture(TaskStatus::todo).createdAt("2025-03-08T09:00:00.000Z"));
  addTask(TaskFixture(TaskStatus::done)
              .createdAt("2025-03-09T09:00:00.000Z")
              .completedAt("2025-03-10T09:00:00.000Z")
              .by("agent"));
  addTask(TaskFixture(TaskStatus::todo).createdAt("2025-03-10T09:00:00.000Z"));
  // The 9th has two tasks open. On the 10th a third is created and one is closed, so 3 - 1 is
  // again 2. All time starts on the 8th, when only one task existed, and so reads 1 to 2.
  EXPECT_EQ(load(Range::days(2), tenth).burnUpTitle, "Open work held at 2 tasks");
  EXPECT_EQ(load(Range::all(), tenth).burnUpTitle, "Open work grew from 1 to 2 tasks");
  // A day's point counts its whole day, even the part after now.
  EXPECT_EQ(load(Range::days(2), "2025-03-10T08:00:00.000Z").burnUpTitle, "Open work held at 2 tasks");

  addTask(TaskFixture(TaskStatus::done)
              .createdAt("2025-03-08T10:00:00.000Z")
              .completedAt("2025-03-10T10:00:00.000Z")
              .by("agent"));
  addTask(TaskFixture(TaskStatus::done)
              .createdAt("2025-03-08T10:00:00.000Z")
              .completedAt("2025-03-10T10:00:00.000Z")
              .by("agent"));
  // The two new tasks were open on the 9th and closed on the 10th: 4 created and none closed gives
  // 4, then 5 created and 3 closed gives 2.
  EXPECT_EQ(load(Range::days(2), tenth).burnUpTitle, "Open work fell from 4 to 2 tasks");
}

// One of eight is 12.5% and one of two hundred is 0.5%. Rounding halves to the even number would
// show 12 and 0 instead of 13 and 1.
TEST_F(OverviewDataTest, AgentShareIsRoundedHalfAwayFromZero) {
  struct Case {
    int agents;
    int people;
    std::string text;
  };
  const std::vector<Case> cases{{1, 7, "Agents closed 13% of the work"},
                                {2, 1, "Agents closed 67% of the work"},
                                {1, 199, "Agents closed 1% of the work"},
                                {0, 3, "Agents closed 0% of the work"},
                                {3, 0, "Agents closed 100% of the work"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Every case gets its own project so that the closures of one do not change the share of the
    // next. The ids and prefixes differ too: 1 and 199 give share-1-199 and S199.
    std::string project = addProject("share-" + std::to_string(c.agents) + "-" + std::to_string(c.people),
                                     "S" + std::to_string(c.agents) + std::to_string(c.people % 100));
    for (int i = 0; i < c.agents + c.people; ++i) {
      // The git scanner closes work as an agent does; only "human" is the person.
      addTask(TaskFixture(TaskStatus::done)
                  .createdAt("2025-03-09T00:00:00.000Z")
                  .completedAt("2025-03-10T00:00:00.000Z")
                  .by(i < c.agents ? (i % 2 ? "git" : "agent-1") : "human"),
              project);
    }
    EXPECT_EQ(load(Range::days(7), tenth, project).agentShareText, c.text);
  }
}

TEST_F(OverviewDataTest, WhoClosedGroupsByLastUpdaterLargestFirst) {
  // The actors come in mixed order, so neither the grouping nor the order of the result can be an
  // accident of insertion. Five of the six closures are by agents, and 5 / 6 rounds to 83%.
  for (const char* actor : {"agent-b", "human", "agent-a", "agent-a", "agent-b", "agent-a"}) {
    addTask(TaskFixture(TaskStatus::done)
                .createdAt("2025-03-09T00:00:00.000Z")
                .completedAt("2025-03-10T00:00:00.000Z")
                .by(actor));
  }
  // Not done any more: its completion no longer counts as a closure.
  addTask(TaskFixture(TaskStatus::inReview)
              .createdAt("2025-03-09T00:00:00.000Z")
              .completedAt("2025-03-10T00:00:00.000Z")
              .by("agent-c"));
  Snapshot s = load(Range::days(7), tenth);
  EXPECT_EQ(s.whoClosed, (std::vector<OverviewData::ActorShare>{
                             {"agent-a", 3, 0.5}, {"agent-b", 2, 2.0 / 6}, {"human", 1, 1.0 / 6}}));
  EXPECT_EQ(s.agentShareText, "Agents closed 83% of the work");
}

// The unit is chosen from the unrounded seconds and the number is rounded afterwards. So 3599
// seconds stay in minutes and read 60 min, and 86399 read 24 hr. Halves go up: 5400 seconds are
// 1.5 hours and read 2 hr. Only days take a plural form.
TEST_F(OverviewDataTest, DurationsInWords) {
  struct Case {
    double seconds;
    const char* text;
  };
  const std::vector<Case> cases{{0, "0 min"},     {29, "0 min"},     {30, "1 min"},      {3599, "60 min"},
                                {3600, "1 hr"},   {5399, "1 hr"},    {5400, "2 hr"},     {86399, "24 hr"},
                                {86400, "1 day"}, {129599, "1 day"}, {129600, "2 days"}, {10 * 86400.0, "10 days"}};
  for (const auto& c : cases) EXPECT_EQ(OverviewData::humanDuration(c.seconds), c.text) << c.seconds;
}

TEST_F(OverviewDataTest, CycleBucketsMedianAndExcludedTasks) {
  const std::string start = "2025-03-01T00:00:00.000Z";
  // A missing start falls back to the shared one, so this helper cannot make a task that was never
  // started; the last excluded task is therefore added directly.
  auto done = [&](const std::string& completed, std::optional<std::string> started = std::nullopt) {
    addTask(TaskFixture(TaskStatus::done)
                .createdAt("2025-02-28T00:00:00.000Z")
                .startedAt(started ? started : start)
                .completedAt(completed));
  };
  done("2025-03-01T00:59:59.999Z");  // just short of an hour
  done("2025-03-01T01:00:00.000Z");  // 1 h
  done("2025-03-01T03:00:00.000Z");  // 3 h
  done("2025-03-01T04:00:00.000Z");  // 4 h
  done("2025-03-02T00:00:00.000Z");  // 1 d
  done("2025-03-04T00:00:00.000Z");  // 3 d
  // Left out: completed before it started, a start that does not parse, no start.
  done("2025-03-01T00:00:00.000Z", "2025-03-01T06:00:00.000Z");
  done("2025-03-01T05:00:00.000Z", "later");
  addTask(TaskFixture(TaskStatus::done).createdAt(start).completedAt("2025-03-02T00:00:00.000Z"));

  Snapshot s = load(Range::all(), tenth);
  // A duration equal to a limit belongs to the bucket above it: 1 h is in the second, 4 h in the
  // third, 1 d in the fourth and 3 d in the fifth. The second also holds 3 h, which makes it 2.
  EXPECT_EQ(bucketCounts(s), (std::vector<int64_t>{1, 2, 1, 1, 1}));
  // Six durations: the upper middle one is 4 h.
  EXPECT_EQ(s.cycleMedianText, "Median cycle time 4 hr");
}

// With two durations of 1 and 3 hours the median is the one at index 2 / 2 = 1, not their average
// of 2 hours.
TEST_F(OverviewDataTest, EvenCountTakesTheUpperMiddleDuration) {
  for (const char* completed : {"2025-03-09T01:00:00.000Z", "2025-03-09T03:00:00.000Z"}) {
    addTask(TaskFixture(TaskStatus::done)
                .createdAt("2025-03-09T00:00:00.000Z")
                .startedAt("2025-03-09T00:00:00.000Z")
                .completedAt(completed));
  }
  EXPECT_EQ(load(Range::days(7), tenth).cycleMedianText, "Median cycle time 3 hr");
}

// Usage alone, without a single task, is enough to set the first day. The thirty-day range is cut
// to the 8th, 9th and 10th, and both series are cut alike.
TEST_F(OverviewDataTest, WindowStartsOnTheFirstDayWithData) {
  addUsage(UsageFixture("2025-03-08T15:00:00.000Z", 5).phase("unattributed"));
  Snapshot s = load(Range::days(30), tenth);
  ASSERT_EQ(s.burnUp.size(), 3u);
  EXPECT_EQ(s.burnUp.front().day, "2025-03-08");
  ASSERT_EQ(s.tokensPerDay.size(), 3u);
  EXPECT_EQ(s.tokensPerDay[0].unattributed, 5);
}

// The first day with data lies after today, so the range is empty and the headline changes to its
// no-activity text. Open work does not depend on the window and still counts the task.
TEST_F(OverviewDataTest, DataOnlyAfterTodayLeavesNoDays) {
  addTask(TaskFixture(TaskStatus::todo).createdAt("2025-03-12T00:00:00.000Z"));
  addUsage(UsageFixture("2025-03-13T00:00:00.000Z", 5));
  for (Range range : {Range::days(7), Range::all()}) {
    Snapshot s = load(range, tenth);
    EXPECT_TRUE(s.burnUp.empty());
    EXPECT_TRUE(s.tokensPerDay.empty());
    EXPECT_EQ(s.burnUpTitle, "No activity yet");
    EXPECT_EQ(s.kpis.tokens, 0);
    EXPECT_EQ(s.kpis.openNow, 1);
  }
}

TEST_F(OverviewDataTest, LongHistoryIsCutAfter1001Days) {
  const Timestamp::Date now = at(tenth);
  const Timestamp::Date first = now - std::chrono::days{1500};
  addTask(TaskFixture(TaskStatus::todo).createdAt(Timestamp::string(first)));
  // Rows fall on days 0, 7 and so on up to 1498, which makes 1500 / 7 + 1 = 215 rows of one token
  // each.
  for (int day = 0; day <= 1500; day += 7) {
    addUsage(UsageFixture(Timestamp::string(first + std::chrono::days{day}), 1).phase("unattributed"));
  }
  Snapshot s = load(Range::all(), tenth);
  // The cut keeps the oldest days and drops the newest: the last point is day 1000, 500 days
  // before now. Of the 215 usage rows 143 fall on a shown day, and the other 72 appear only in the
  // totals below.
  ASSERT_EQ(s.burnUp.size(), 1001u);
  ASSERT_EQ(s.tokensPerDay.size(), 1001u);
  EXPECT_EQ(s.burnUp.front().day, Timestamp::string(first).substr(0, 10));
  EXPECT_EQ(s.burnUp.back().day, Timestamp::string(first + std::chrono::days{1000}).substr(0, 10));
  EXPECT_EQ(s.tokensPerDay.back().day, s.burnUp.back().day);
  // Usage after the last point still counts in the window's totals.
  EXPECT_EQ(s.kpis.tokens, 1500 / 7 + 1);
  EXPECT_EQ(s.unattributedTokens, 1500 / 7 + 1);
}

TEST_F(OverviewDataTest, WindowEndsAreIncluded) {
  // The week starts 2025-03-04T00:00; the previous week runs back to
  // 2025-02-25T12:00.
  addTask(TaskFixture(TaskStatus::done).createdAt("2025-02-01T00:00:00.000Z").completedAt("2025-03-04T00:00:00.000Z"));
  addTask(TaskFixture(TaskStatus::done).createdAt("2025-02-01T00:00:00.000Z").completedAt(tenth));
  addTask(TaskFixture(TaskStatus::done).createdAt("2025-02-01T00:00:00.000Z").completedAt("2025-02-25T12:00:00.000Z"));
  addTask(TaskFixture(TaskStatus::done).createdAt("2025-02-01T00:00:00.000Z").completedAt("2025-02-25T11:59:59.999Z"));
  addTask(TaskFixture(TaskStatus::done).createdAt("2025-02-01T00:00:00.000Z").completedAt("2025-03-10T12:00:00.001Z"));
  // The window from the 4th at midnight to now is 6.5 days long, and the window before it has the
  // same length. Both include their limits, so the task completed exactly on the 4th at midnight
  // is counted in each. The tasks one millisecond outside are counted in neither.
  Snapshot s = load(Range::days(7), tenth);
  EXPECT_EQ(s.kpis.completed, 2);          // at the window's start and at now
  EXPECT_EQ(s.kpis.completedPrevious, 2);  // at the window's start and the previous window's start
  EXPECT_EQ(s.kpis.completedDelta, 0);
}

// Half a second past 23:59:59 is beyond the end of the 8th as the burn-up sees it, so the second
// task first shows on the 9th. It is moved to the next day, not lost.
TEST_F(OverviewDataTest, ADayEndsAtItsLastWholeSecond) {
  addTask(TaskFixture(TaskStatus::todo).createdAt("2025-03-08T23:59:59.000Z"));
  addTask(TaskFixture(TaskStatus::todo).createdAt("2025-03-08T23:59:59.500Z"));
  Snapshot s = load(Range::days(3), tenth);
  EXPECT_EQ(s.burnUp,
            (std::vector<OverviewData::DayPoint>{{"2025-03-08", 1, 0}, {"2025-03-09", 2, 0}, {"2025-03-10", 2, 0}}));
}

TEST_F(OverviewDataTest, StatusesDecideOpenWorkAndTheBurnUpScope) {
  const std::string created = "2025-03-09T00:00:00.000Z";
  const std::string completed = "2025-03-09T12:00:00.000Z";
  addTask(TaskFixture(TaskStatus::backlog).createdAt(created));
  addTask(TaskFixture(TaskStatus::todo).createdAt(created).bug());
  addTask(TaskFixture(TaskStatus::inProgress).createdAt(created));
  addTask(TaskFixture(TaskStatus::inReview).createdAt(created).bug());
  addTask(TaskFixture(TaskStatus::done).createdAt(created).completedAt(completed).bug());
  addTask(TaskFixture(TaskStatus::cancelled).createdAt(created).completedAt(completed));
  addTask(TaskFixture(TaskStatus::backlog).createdAt(created).bug());
  // Reopened: it kept its completion time, which the burn-up still counts.
  addTask(TaskFixture(TaskStatus::todo).createdAt(created).completedAt(completed));
  // Neither archived nor trashed tasks are listed.
  addTask(TaskFixture(TaskStatus::todo).createdAt(created).archive());
  addTask(TaskFixture(TaskStatus::todo).createdAt(created).trash());

  Snapshot s = load(Range::days(2), tenth);
  EXPECT_EQ(s.kpis.openNow, 4);
  EXPECT_EQ(s.kpis.openBugs, 2);
  // Needs both the done status and a completion time in the window, so the cancelled and the
  // reopened task do not count although they have such a time.
  EXPECT_EQ(s.kpis.completed, 1);
  // Backlog and cancelled tasks are outside the burn-up, which leaves five created. The done and
  // the reopened task are the two completed, so the burn-up shows 3 open where the figure above
  // says 4.
  EXPECT_EQ(s.burnUp.back(), (OverviewData::DayPoint{"2025-03-10", 5, 2}));
}

// One bad time drops a row only from the figures that need that time. The first task is still open
// work, and the second still counts as created on the 9th although its completion is unreadable.
TEST_F(OverviewDataTest, TimesThatDoNotParseAreLeftOutOnly) {
  addTask(TaskFixture(TaskStatus::todo).createdAt("yesterday"));
  addTask(TaskFixture(TaskStatus::done).createdAt("2025-03-09T00:00:00.000Z").completedAt("soon").by("a"));
  addUsage(UsageFixture("", 1000));
  // A date without a time of day does not parse either. If it did, the first day would move back
  // to January and the tokens would no longer be 0.
  addUsage(UsageFixture("2025-01-01", 1000));
  Snapshot s = load(Range::all(), tenth);
  // Neither the unparsable creation nor the usage rows move the first day.
  EXPECT_EQ(s.burnUp.front(), (OverviewData::DayPoint{"2025-03-09", 1, 0}));
  EXPECT_EQ(s.kpis.openNow, 1);
  EXPECT_EQ(s.agentShareText, "No tasks closed yet");
  EXPECT_EQ(s.kpis.tokens, 0);
  EXPECT_TRUE(s.modelMix.empty());
}

// Each row is there for a different combination of task, phase, model and time, and the token
// counts are chosen so that a sum shows which rows went into it.
TEST_F(OverviewDataTest, UsageFiguresOverTheWindow) {
  std::string listed = addTask(TaskFixture(TaskStatus::inProgress).createdAt("2025-03-01T00:00:00.000Z"));
  std::string other = addTask(TaskFixture(TaskStatus::done).createdAt("2025-03-01T00:00:00.000Z"));
  std::string trashed = addTask(TaskFixture(TaskStatus::todo).createdAt("2025-03-01T00:00:00.000Z").trash());

  addUsage(UsageFixture("2025-03-09T10:00:00.000Z", 1'000'000).task(listed).phase("in_progress"));
  addUsage(UsageFixture("2025-03-10T10:00:00.000Z", 500).task(listed).phase("follow_up").output(100));
  addUsage(UsageFixture("2025-03-10T11:00:00.000Z", 2000).task(other).phase("in_progress").model("free"));
  addUsage(UsageFixture("2025-03-10T11:00:00.000Z", 70).task(trashed));
  addUsage(UsageFixture("2025-03-09T11:00:00.000Z", 300).phase("unattributed"));
  addUsage(UsageFixture("2025-03-09T12:00:00.000Z", 4000).phase("untracked"));
  // A task's phase without a task id (its task was purged).
  addUsage(UsageFixture("2025-03-10T09:00:00.000Z", 9).phase("follow_up").model("free"));
  // Outside the window.
  addUsage(UsageFixture("2025-03-01T10:00:00.000Z", 123456).task(listed));
  addUsage(UsageFixture("2025-03-10T12:00:00.001Z", 123456).task(listed));

  Snapshot s = load(Range::days(2), tenth);
  // Every row in the window counts except the untracked one. The usage of the trashed task is
  // included, though that task is missing from the list of expensive ones.
  EXPECT_EQ(s.kpis.tokens, 1'000'000 + 600 + 2000 + 70 + 300 + 9);
  // The model named free has no price and adds nothing, so its 2000 and 9 tokens are missing from
  // the dollars but not from the token count.
  EXPECT_DOUBLE_EQ(s.kpis.usd, 2.0 + 500 * 2e-6 + 100 * 10e-6 + 70 * 2e-6 + 300 * 2e-6);
  EXPECT_EQ(s.attributedTokens, 1'000'000 + 600 + 2000 + 70);
  EXPECT_EQ(s.followUpTokens, 600 + 9);
  EXPECT_EQ(s.unattributedTokens, 300);
  EXPECT_EQ(s.untrackedTokens, 4000);
  // Tracked tokens are the attributed 1,002,670 plus the 300 unattributed. The 9 tokens of the row
  // without a task id are in neither, which is why this is 9 less than the token figure above. The
  // follow-up count does include them.
  EXPECT_EQ(s.trackedTokens(), 1'002'970);
  EXPECT_EQ(s.totalTokens(), 1'006'970);
  EXPECT_DOUBLE_EQ(s.attributedFraction(), 1'002'670.0 / 1'002'970.0);

  // The model mix is wider than the token figure because it also takes in the 4000 untracked
  // tokens: 1,000,000 + 600 + 70 + 300 + 4000 = 1,004,970.
  EXPECT_EQ(s.modelMix, (std::vector<OverviewData::ModelTokens>{{"priced", 1'004'970}, {"free", 2009}}));

  ASSERT_EQ(s.tokensPerDay.size(), 2u);
  EXPECT_EQ(s.tokensPerDay[0].day, "2025-03-09");
  EXPECT_EQ(s.tokensPerDay[0].onTask, 1'000'000);
  EXPECT_EQ(s.tokensPerDay[0].unattributed, 300);
  EXPECT_DOUBLE_EQ(s.tokensPerDay[0].usd, 2.0 + 300 * 2e-6);  // the untracked row is not priced in
  EXPECT_EQ(s.tokensPerDay[0].total(), 1'000'300);
  EXPECT_EQ(s.tokensPerDay[1].onTask, 600 + 2000 + 70);
  // The row without a task id falls on this day too, and neither of the day's two counts includes
  // its 9 tokens.
  EXPECT_EQ(s.tokensPerDay[1].unattributed, 0);

  ASSERT_EQ(s.expensive.size(), 2u);  // the trashed task's usage is not listed
  EXPECT_EQ(s.expensive[0].taskId, listed);
  // The key here is the bare task number, without the project's prefix.
  EXPECT_EQ(s.expensive[0].key, "1");
  EXPECT_EQ(s.expensive[0].title, "Task 1");
  EXPECT_EQ(s.expensive[0].tokens, 1'000'600);
  EXPECT_DOUBLE_EQ(s.expensive[0].usd, 2.0 + 500 * 2e-6 + 100 * 10e-6);
  EXPECT_EQ(s.expensive[0].followUpTokens, 600);
  EXPECT_EQ(s.expensive[1], (OverviewData::ExpensiveTask{other, "2", "Task 2", 2000, 0, 0}));
}

// The overview's dollars must equal what every other screen shows for the same
// rows, to the last bit: awkward prices, many rows, an unpriced model.
TEST_F(OverviewDataTest, DollarsEqualTheUsageTotalsOfTheSameRows) {
  pricing_.models["awkward"] = ModelPrice{3.0, 15.0, 3.75, 0.3};
  pricing_.models["tiny"] = ModelPrice{0.1, 0.7, 0.13, 0.011};
  std::string task = addTask(TaskFixture(TaskStatus::inProgress).createdAt("2025-03-01T00:00:00.000Z"));
  const char* phases[] = {"in_progress", "follow_up", "unattributed", "untracked"};
  const char* models[] = {"awkward", "tiny", "priced", "nobody-prices-this"};
  // The 400 rows go in through one write call. Phase and model depend on i % 4 and i / 4 % 4, so
  // each of the 16 pairs occurs. Leaving out the task on every third row cuts across these pairs.
  database_->write([&](SQLite::Database& db) {
    // The counter must be 64 bits wide, since 399 * 15485863 is more than six thousand million.
    for (int64_t i = 0; i < 400; ++i) {
      TokenUsage row{"k" + std::to_string(i),
                     projectId_,
                     i % 3 == 0 ? std::optional<std::string>() : std::optional<std::string>(task),
                     "agent",
                     "s",
                     models[(i / 4) % 4],
                     1 + i * 7919 % 100003,
                     i * 104729 % 7001,
                     i * 1299709 % 50021,
                     i * 15485863 % 900007,
                     "2025-03-" + std::string(i % 2 ? "09" : "10") + "T0" + std::to_string(i % 10) + ":00:00.000Z",
                     phases[i % 4]};
      row.insert(db);
    }
  });

  Snapshot s = load(Range::days(2), tenth);
  auto rows = database_->read([&](SQLite::Database& db) {
    return RecordFetch::fetchAll<TokenUsage>(db, "SELECT * FROM token_usage WHERE project_id = ?", projectId_);
  });
  // Filters the fetched rows and leaves their order alone, because a sum of floating-point numbers
  // can change in its last bits when the order of the terms changes.
  auto totalsWhere = [&](auto keep) {
    std::vector<TokenUsage> kept;
    for (const auto& row : rows) {
      if (keep(row)) kept.push_back(row);
    }
    return UsageTotals::from(kept, pricing_);
  };
  // Compared with EXPECT_EQ and not EXPECT_DOUBLE_EQ, which would let a difference of a few last
  // bits pass. The untracked rows are left out here and in the daily sums.
  EXPECT_EQ(s.kpis.usd, totalsWhere([](const TokenUsage& r) { return r.phase != "untracked"; }).usd);
  ASSERT_EQ(s.tokensPerDay.size(), 2u);
  for (const auto& day : s.tokensPerDay) {
    EXPECT_EQ(day.usd, totalsWhere([&](const TokenUsage& r) {
                         return r.phase != "untracked" && r.at.substr(0, 10) == day.day;
                       }).usd)
        << day.day;
  }
  ASSERT_EQ(s.expensive.size(), 1u);
  // No phase is left out this time: a task's own cost includes its untracked rows as well. A row
  // without a task id compares unequal to the task and is dropped.
  UsageTotals ofTask = totalsWhere([&](const TokenUsage& r) { return r.taskId == task; });
  EXPECT_EQ(s.expensive[0].usd, ofTask.usd);
  EXPECT_EQ(s.expensive[0].tokens, ofTask.totalTokens());
  EXPECT_EQ(s.expensive[0].followUpTokens, ofTask.followUpTokens);
}

TEST_F(OverviewDataTest, ExpensiveKeepsTheTenLargest) {
  // Task i gets i * 100 tokens and, as the counter starts at zero, the number i. The two smallest,
  // with 100 and 200 tokens, fall off, so the list runs from 12 down to 3.
  for (int i = 1; i <= 12; ++i) {
    std::string task = addTask(TaskFixture(TaskStatus::todo).createdAt("2025-03-09T00:00:00.000Z"));
    addUsage(UsageFixture("2025-03-10T00:00:00.000Z", i * 100).task(task));
  }
  Snapshot s = load(Range::days(7), tenth);
  ASSERT_EQ(s.expensive.size(), 10u);
  EXPECT_EQ(s.expensive.front().key, "12");
  EXPECT_EQ(s.expensive.front().tokens, 1200);
  EXPECT_EQ(s.expensive.back().key, "3");
}

TEST_F(OverviewDataTest, MilestonesWithListedTasks) {
  std::string release = addMilestone("Release");
  std::string hidden = addMilestone("Only archived");
  std::string empty = addMilestone("Empty");
  addMilestone("Elsewhere", addProject("p-2", "OT"));
  (void)empty;
  // The done tasks have no completion time and the creation dates lie before the week, so the
  // progress must come from status alone, whatever the range. Backlog and cancelled tasks count in
  // the total: 2 of 4.
  for (TaskStatus status : {TaskStatus::done, TaskStatus::backlog, TaskStatus::cancelled, TaskStatus::done}) {
    addTask(TaskFixture(status).inMilestone(release));
  }
  addTask(TaskFixture(TaskStatus::done).inMilestone(release).trash());
  addTask(TaskFixture(TaskStatus::done).inMilestone(hidden).archive());
  addTask(TaskFixture(TaskStatus::todo).inMilestone(hidden).trash());

  Snapshot s = load(Range::days(7), tenth);
  // A milestone is left out when no listed task belongs to it, whether it has none at all or only
  // archived and trashed ones. The one in the other project is left out by the project filter.
  EXPECT_EQ(s.milestones, (std::vector<OverviewData::MilestoneProgress>{{"Release", 2, 4}}));
}

TEST_F(OverviewDataTest, ProjectIdIsMatchedExactlyEvenWithQuotes) {
  // The quotes must be compared as part of the id. The counts 1, 3 and 1 and the tokens 11 and 99
  // differ enough to show if rows of another project slipped in.
  std::string quoted = addProject("it's' OR '1'='1", "QU");
  std::string plain = addProject("its", "PL");
  addTask(TaskFixture(TaskStatus::todo).createdAt("2025-03-09T00:00:00.000Z"), quoted);
  addUsage(UsageFixture("2025-03-09T00:00:00.000Z", 11).phase("unattributed"), quoted);
  addMilestone("Quoted", quoted);
  for (int i = 0; i < 3; ++i) addTask(TaskFixture(TaskStatus::todo).createdAt("2025-03-09T00:00:00.000Z"), plain);
  addUsage(UsageFixture("2025-03-09T00:00:00.000Z", 99).phase("unattributed"), plain);
  addTask(TaskFixture(TaskStatus::todo).createdAt("2025-03-09T00:00:00.000Z"));

  Snapshot quotedView = load(Range::days(7), tenth, quoted);
  EXPECT_EQ(quotedView.kpis.openNow, 1);
  EXPECT_EQ(quotedView.kpis.tokens, 11);
  Snapshot plainView = load(Range::days(7), tenth, plain);
  EXPECT_EQ(plainView.kpis.openNow, 3);
  EXPECT_EQ(plainView.kpis.tokens, 99);

  // Without a project every project counts.
  Snapshot everything = load(Range::days(7), tenth, std::nullopt);
  // The sum of the three projects is 1 + 3 + 1 = 5 open tasks and 11 + 99 = 110 tokens.
  EXPECT_EQ(everything.kpis.openNow, 5);
  EXPECT_EQ(everything.kpis.tokens, 110);
}

TEST_F(OverviewDataTest, MilestonesWithoutAProjectCoverEveryProject) {
  std::string second = addProject("p-2", "OT");
  std::string mine = addMilestone("Mine");
  std::string theirs = addMilestone("Theirs", second);
  addTask(TaskFixture(TaskStatus::done).inMilestone(mine));
  addTask(TaskFixture(TaskStatus::todo).inMilestone(theirs), second);
  Snapshot s = load(Range::all(), tenth, std::nullopt);
  // Only the number of milestones is checked without a project, so their order across projects is
  // left open.
  ASSERT_EQ(s.milestones.size(), 2u);
  EXPECT_EQ(load(Range::all(), tenth).milestones, (std::vector<OverviewData::MilestoneProgress>{{"Mine", 1, 1}}));
}

TEST_F(OverviewDataTest, DatabaseErrorsReachTheCaller) {
  // A new in-memory database has no tables, so a query on it fails. load has to let the exception
  // through instead of returning an empty snapshot that looks like a project without data.
  SQLite::Database bare(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  EXPECT_THROW(OverviewData::load(bare, std::string("p"), Range::all(), at(tenth), pricing_), SQLite::Exception);
}

}  // namespace
}  // namespace tarnwick
