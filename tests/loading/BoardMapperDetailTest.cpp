// The task detail mapping on hand-made rows: how history runs collapse, how
// the task's key becomes "this", which row decides the status line, and what
// the criteria and the prompt take from the source.
#include <gtest/gtest.h>

#include "fixture/Clock.h"
#include "fixture/Records.h"
#include "loading/BoardMapper.h"

namespace tarnwick {
namespace {

using test::ago;
using test::at;

// The mapper knows three agents and the person, and its last two arguments, the active agents and
// the milestone names, are empty. Ids such as "codex-2" or "ghost-agent" therefore test how an
// unknown actor is drawn.
class BoardMapperDetailTest : public ::testing::Test {
 protected:
  // GoogleTest runs this before it builds the suite's first fixture object, so the members below
  // are created with the clock settings already pinned.
  static void SetUpTestSuite() { test::pinClockSettings(); }

  // Must stay declared above the mapper: members are initialized in declaration order, and the
  // mapper's RelativeTime copies this value.
  const Timestamp::Date now = at("2026-03-04T12:00:00.000Z");
  BoardMapper mapper{test::project(),
                     ActorDirectory({test::claudeCode(), test::cursorAgent(), test::gitAgent()}, test::you()),
                     RelativeTime{now, UserCalendar("UTC", "en_US")},
                     {},
                     {}};

  // Criteria and notes stay empty unless a test adds them to the returned source.
  DetailSource source(Task task, std::vector<Activity> history = {}) {
    DetailSource s;
    s.project = test::project();
    s.task = std::move(task);
    s.history = std::move(history);
    s.you = test::you();
    s.now = now;
    return s;
  }

  // Number 45 gives the key TW-45, which the summaries in the rows must name for the key
  // replacement to have something to find.
  Task task45(TaskStatus status = TaskStatus::inProgress) {
    Task t = test::task("t45", 45, status);
    t.title = "Login";
    return t;
  }

  // Tests pass rows newest first, so secondsAgo grows down each list while the ids fall.
  Activity row(int64_t id, const std::string& actor, ActivityAction action, const std::string& summary,
               double secondsAgo) {
    return test::activity(id, actor, action, summary, ago(now, secondsAgo), "t45");
  }

  // Goes through the full detail mapping, so the texts returned have been through both the
  // collapsing of runs and the replacement of the key.
  std::vector<std::string> texts(const std::vector<Activity>& history) {
    std::vector<std::string> out;
    for (const auto& item : mapper.detailVM(source(task45(), history)).history) out.push_back(item.text);
    return out;
  }
};

TEST_F(BoardMapperDetailTest, RunsOfOneActorAndActionCollapse) {
  using A = ActivityAction;
  // A collapsed run keeps the id and time of its newest row: ids 9 to 7 become item 9 at 100
  // seconds, shown as 1 min, and the two commits become item 6 at 200 seconds, shown as 3 min.
  auto detail = mapper.detailVM(source(
      task45(), {row(9, "claude_code", A::criteriaChecked, "checked a criterion on TW-45", 100),
                 row(8, "claude_code", A::criteriaChecked, "checked a criterion on TW-45", 105),
                 row(7, "claude_code", A::criteriaChecked, "checked a criterion on TW-45", 110),
                 row(6, "git", A::commitLinked, "linked commit 1a2b3c4 to TW-45", 200),
                 row(5, "git", A::commitLinked, "linked commit 5d6e7f8 to TW-45", 300)}));
  ASSERT_EQ(detail.history.size(), 2u);
  EXPECT_EQ(detail.history[0], (HistoryItemVM{9, ActorRef{"claude_code", "Claude Code", "CC", "#6E52CC"},
                                              "checked 3 criteria", "1 min ago"}));
  EXPECT_EQ(detail.history[1].text, "linked 2 commits");
  EXPECT_EQ(detail.history[1].id, 6);
  EXPECT_EQ(detail.history[1].timeText, "3 min ago");
}

TEST_F(BoardMapperDetailTest, OtherRunsShowTheirNewestRowWithTheKeyReplaced) {
  using A = ActivityAction;
  struct Case {
    const char* name;
    std::vector<Activity> rows;
    std::vector<std::string> texts;
  };
  // Only runs of checked criteria or linked commits turn into a count, and a single checked
  // criterion keeps its own sentence. Elsewhere the newest summary speaks for the run, apart from
  // created rows, which get a fixed text.
  const std::vector<Case> cases = {
      {"two moves by one actor",
       {row(2, "cursor", A::moved, "moved TW-45 to In review", 10), row(1, "cursor", A::moved, "started TW-45", 20)},
       {"moved this to In review"}},
      {"a row between breaks the run",
       {row(3, "cursor", A::moved, "moved TW-45 to In review", 10),
        row(2, "claude_code", A::moved, "moved TW-45 to Todo", 15), row(1, "cursor", A::moved, "started TW-45", 20)},
       {"moved this to In review", "moved this to Todo", "started this"}},
      {"single summaries",
       {row(5, "git", A::completed, "closed TW-45 from commit 1a2b3c4", 10),
        row(4, "cursor", A::bugReported, "reported bug TW-45", 20),
        row(3, "cursor", A::updated, "picked up TW-45", 30),
        row(2, "human", A::criteriaChecked, "checked a criterion on TW-45", 40)},
       {"closed this from commit 1a2b3c4", "reported bug this", "picked this up", "checked a criterion on this"}},
      {"created rows whatever their summary",
       {row(2, "human", A::created, "made TW-45", 10), row(1, "human", A::created, "created TW-45", 20)},
       {"created this task"}},
      {"an old key stays, every current key goes",
       {row(3, "human", A::updated, "set TW-45 branch to feature/TW-45-login", 10),
        row(2, "cursor", A::updated, "renamed OLD-45", 20)},
       {"set this branch to feature/this-login", "renamed OLD-45"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(texts(c.rows), c.texts);
  }
}

TEST_F(BoardMapperDetailTest, RowsWithoutIdAreLeftOutBeforeRunsAreCut) {
  Activity unsaved = row(0, "human", ActivityAction::moved, "moved TW-45 to Todo", 15);
  // The unsaved row sits between two git rows on purpose. If runs were cut before it was dropped,
  // it would split them and give two items in place of "linked 2 commits".
  unsaved.id.reset();
  EXPECT_EQ(texts({row(2, "git", ActivityAction::commitLinked, "linked", 10), unsaved,
                   row(1, "git", ActivityAction::commitLinked, "linked", 20)}),
            (std::vector<std::string>{"linked 2 commits"}));
}

TEST_F(BoardMapperDetailTest, StatusLineTakesTheNewestStatusRow) {
  using A = ActivityAction;
  struct Case {
    const char* name;
    TaskStatus status;
    std::vector<Activity> rows;
    std::optional<std::string> assignee;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"started by an agent",
       TaskStatus::inProgress,
       {row(3, "claude_code", A::criteriaChecked, "", 30), row(2, "claude_code", A::moved, "started TW-45", 300),
        row(1, "human", A::created, "created TW-45", 7200)},
       "claude_code",
       "Started 5 minutes ago by Claude Code"},
      {"added", TaskStatus::todo, {row(1, "human", A::created, "", 3600)}, std::nullopt, "Added 1 hour ago by You"},
      {"reported bug in todo",
       TaskStatus::todo,
       {row(1, "cursor", A::bugReported, "", 120)},
       std::nullopt,
       "Moved to Todo 2 minutes ago by Cursor"},
      {"created into the backlog",
       TaskStatus::backlog,
       {row(1, "codex-2", A::created, "", 30)},
       std::nullopt,
       "Moved to Backlog just now by codex-2"},
      {"in review", TaskStatus::inReview, {row(1, "git", A::moved, "", 60)}, std::nullopt,
       "Moved to In review 1 minute ago by Git"},
      {"completed", TaskStatus::done, {row(1, "git", A::completed, "", 7200)}, std::nullopt,
       "Completed 2 hours ago by Git"},
      {"cancelled", TaskStatus::cancelled, {row(1, "human", A::moved, "", 86400 * 2)}, std::nullopt,
       "Cancelled 2 Mar by You"},
      {"reopened", TaskStatus::todo, {row(1, "cursor", A::reopened, "", 600)}, std::nullopt,
       "Moved to Todo 10 minutes ago by Cursor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Task t = task45(c.status);
    // Most cases have no assignee yet still name an agent, which shows that the name comes from
    // the deciding row's actor.
    t.assignee = c.assignee;
    EXPECT_EQ(mapper.detailVM(source(t, c.rows)).startedText, c.line);
  }
}

TEST_F(BoardMapperDetailTest, StatusLineFallsBackToTheTasksOwnTimes) {
  // The one history row is a checked criterion, so no row can decide the line. The task's start
  // time is used first, ahead of its newer update time, and with no assignee the name falls to the
  // person.
  Task t = task45(TaskStatus::inProgress);
  t.startedAt = ago(now, 3 * 3600);
  t.updatedAt = ago(now, 60);
  std::vector<Activity> ticks = {row(1, "cursor", ActivityAction::criteriaChecked, "", 10)};
  EXPECT_EQ(mapper.detailVM(source(t, ticks)).startedText, "Started 3 hours ago by You");

  t.assignee = "cursor";
  // Without a start time the update time steps in: 60 seconds gives "1 minute ago".
  t.startedAt.reset();
  EXPECT_EQ(mapper.detailVM(source(t, ticks)).startedText, "Started 1 minute ago by Cursor");

  // A time that cannot be parsed yields empty text, not an error. The words around it stay, hence
  // the two spaces in the expected line.
  t.updatedAt = "garbled";
  EXPECT_EQ(mapper.detailVM(source(t, ticks)).startedText, "Started  by Cursor");
}

TEST_F(BoardMapperDetailTest, CriteriaAndPrompt) {
  Task t = task45(TaskStatus::inProgress);
  t.description = "\n  Make it work.  \n";
  t.assignee = "claude_code";
  DetailSource s = source(t);
  auto criterion = [](std::string id, std::string text, int64_t position, bool done,
                      std::optional<std::string> doneBy) {
    return TaskCriterion{std::move(id), "t45", std::move(text), done, std::move(doneBy), std::nullopt, position};
  };
  // Criteria are sorted by position. c2 and c0 share position 1 and keep their input order, which
  // gives c1, c2, c0, c3.
  s.criteria = {criterion("c3", "Third", 2, false, "cursor"), criterion("c1", "First", 0, true, "human"),
                criterion("c2", "Second", 1, true, "ghost-agent"), criterion("c0", "Zeroth", 1, false, std::nullopt)};
  // Notes run from newest to oldest, and there is one more than the prompt takes, so the cut at
  // three is visible.
  for (int i = 0; i < 4; ++i) {
    s.notes.push_back(Note{"n" + std::to_string(i), "p-TW", "t45", "line a\nline b " + std::to_string(i),
                           ago(now, i * 60.0), "cursor"});
  }
  TaskDetailVM detail = mapper.detailVM(s);

  std::vector<std::string> order;
  for (const auto& c : detail.criteria) order.push_back(c.id);
  EXPECT_EQ(order, (std::vector<std::string>{"c1", "c2", "c0", "c3"}));
  // A tick by the person names no agent. An id missing from the directory still gets a badge: the
  // id as name, its first two letters in capitals, and a neutral hue written without a leading
  // "#".
  EXPECT_EQ(detail.criteria[0].checkedByAgent, std::nullopt);
  EXPECT_EQ(detail.criteria[1].checkedByAgent, (ActorRef{"ghost-agent", "ghost-agent", "GH", "4A505C"}));
  EXPECT_EQ(detail.criteria[3].checkedByAgent, std::nullopt);  // open, whatever done_by says
  EXPECT_EQ(detail.doneCount(), 2);
  EXPECT_EQ(detail.workingHueHex, std::nullopt);  // not active

  // The prompt lists just the open criteria, trims the description, and joins the first three
  // notes with each line break turned into a space.
  EXPECT_EQ(detail.promptText,
            "Work on TW-45 in the Tarnwick project: Login.\n\nMake it work.\n\nAcceptance criteria:\n- Zeroth\n- "
            "Third\n\nNotes: line a line b 0 · line a line b 1 · line a line b 2\n\nWhen done, call update_task with "
            "status in_review and the commit hash.");
  // The limit of three and the flattened line breaks belong to the prompt alone; the detail keeps
  // all four notes as written.
  EXPECT_EQ(detail.notes.size(), 4u);
  EXPECT_EQ(detail.notes[0].body, "line a\nline b 0");
  EXPECT_EQ(detail.notes[0].timeText, "just now");
}

TEST_F(BoardMapperDetailTest, RelativeTimesMakeTwoLoadsDiffer) {
  Task t = task45(TaskStatus::inProgress);
  // At 59 seconds the row is one second short of a full minute, so the smallest step of the clock
  // changes its text.
  std::vector<Activity> history = {row(1, "cursor", ActivityAction::moved, "started TW-45", 59)};
  TaskDetailVM first = mapper.detailVM(source(t, history));
  BoardMapper later = mapper;
  // Only the copy's clock moves. The source still carries the old time, so the difference comes
  // from the mapper's own RelativeTime.
  later.time.now = now + std::chrono::seconds(1);
  TaskDetailVM second = later.detailVM(source(t, history));
  EXPECT_NE(first, second);
  // The same mapper and input give an equal result, so the inequality above is due to time alone.
  EXPECT_EQ(first, mapper.detailVM(source(t, history)));
}

}  // namespace
}  // namespace tarnwick
