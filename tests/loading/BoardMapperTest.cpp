// The board mapper: cards, column order and the done column's cut, header
// counts, the closed-this-week sentence, agent status lines and the project
// row's active-agent hue.
#include <gtest/gtest.h>

#include "fixture/Clock.h"
#include "fixture/Records.h"
#include "loading/BoardMapper.h"
#include "loading/DrawnText.h"

namespace tarnwick {
namespace {

using test::ago;
using test::at;

// Tests differ mainly in which agents are active and which milestones are known, so the mapper is
// built by a method here and not held as a member.
class BoardMapperTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::pinClockSettings(); }

  const Timestamp::Date now = at("2026-03-04T12:00:00.000Z");

  // Returns a fresh mapper on each call. A test may change its copy, as the project row test does,
  // without affecting another.
  BoardMapper mapper(std::unordered_set<std::string> active = {},
                     std::unordered_map<std::string, std::string> milestones = {}) const {
    return BoardMapper{test::project(),
                       ActorDirectory({test::claudeCode(), test::cursorAgent(), test::gitAgent()}, test::you()),
                       RelativeTime{now, UserCalendar("UTC", "en_US")}, std::move(active), std::move(milestones)};
  }

  // Keys come out in drawn order, so comparing them checks both which cards a column holds and how
  // they are sorted.
  static std::vector<std::string> keys(const ColumnVM& column) {
    std::vector<std::string> out;
    for (const auto& card : column.cards) out.push_back(card.key);
    return out;
  }
};

TEST_F(BoardMapperTest, CardCarriesTheTaskAsDrawn) {
  Task t = test::task("t1", 45, TaskStatus::inProgress);
  t.title = "Fix login";
  // Out of range on purpose: the expected card shows 3 and "P3".
  t.priority = 7;
  t.kind = TaskKind::bug;
  t.severity = BugSeverity::critical;
  // The assignee and the creator are different agents, so the expected actor proves that the
  // assignee wins.
  t.assignee = "claude_code";
  t.createdBy = "cursor";
  t.sortOrder = 2.5;
  t.blocked = true;
  t.tags = {"ui", "auth"};
  t.milestoneId = "m1";
  // The second argument is the file count. The expected card below holds 3 twice, first as the
  // clamped priority and then as this count.
  TaskCardVM card = mapper({"claude_code"}, {{"m1", "Beta"}}).card(t, 3);

  TaskCardVM expected{"t1", "TW-45", "Fix login", 3, "P3", true, "Critical",
                      ActorRef{"claude_code", "Claude Code", "CC", "#6E52CC"},
                      3, TaskStatus::inProgress, true, 2.5, true, {"ui", "auth"}, false, "Beta", std::nullopt};
  EXPECT_EQ(card, expected);
}

// A card carries every tag, each cut far past what it draws: a megabyte tag
// an agent wrote never reaches the GUI thread whole.
TEST_F(BoardMapperTest, ACardHoldsEveryTagCutFarPastWhatItDraws) {
  Task t = test::task("t1", 1);
  // These are plain ASCII letters, so one byte is one grapheme and the string sits exactly on the
  // limit. It must come back untouched, while one letter more is cut to the limit and gains an
  // ellipsis. A cut tag is therefore one grapheme longer than the limit.
  const std::string longest(DrawnText::heldTagGraphemes, 'x');
  t.tags = {"ui", longest, longest + "y", std::string(2 * 1024 * 1024, 'z')};
  const TaskCardVM card = mapper({}, {}).card(t, 0);
  ASSERT_EQ(card.tags.size(), 4u);
  EXPECT_EQ(card.tags[0], "ui");
  EXPECT_EQ(card.tags[1], longest);
  EXPECT_EQ(card.tags[2], longest + "\u2026");
  EXPECT_EQ(card.tags[3], std::string(DrawnText::heldTagGraphemes, 'z') + "\u2026");
}

TEST_F(BoardMapperTest, CardFieldRules) {
  auto m = mapper({"claude_code"}, {{"m1", "Beta"}});

  Task low = test::task("a", 1);
  // Priorities are clamped at both ends, -1 to 0 and 7 to 3, and the number and its label must
  // agree afterwards.
  low.priority = -1;
  EXPECT_EQ(m.card(low, 0).priorityLabel, "P0");
  EXPECT_EQ(m.card(low, 0).priority, 0);
  Task high = test::task("h", 9);
  high.priority = 7;
  EXPECT_EQ(m.card(high, 0).priorityLabel, "P3");
  EXPECT_EQ(m.card(high, 0).priority, 3);

  Task plain = test::task("b", 2);
  plain.severity = BugSeverity::high;  // a task, not a bug
  EXPECT_EQ(m.card(plain, 0).severityLabel, std::nullopt);
  // A bug given no severity has no label; none is made up for it.
  Task bug = test::task("c", 3);
  bug.kind = TaskKind::bug;
  EXPECT_EQ(m.card(bug, 0).severityLabel, std::nullopt);

  Task unknownMilestone = test::task("d", 4);
  // A milestone id that the map lacks leaves the name empty, so the raw id never appears on the
  // card.
  unknownMilestone.milestoneId = "gone";
  EXPECT_EQ(m.card(unknownMilestone, 0).milestoneName, std::nullopt);

  Task byAgent = test::task("e", 5);
  // With no assignee set here, the card's actor falls back to the creator, drawn with the badge
  // for unknown agents.
  byAgent.createdBy = "codex-2";
  TaskCardVM card = m.card(byAgent, 0);
  EXPECT_FALSE(card.createdByHuman);
  EXPECT_EQ(card.actor, (ActorRef{"codex-2", "codex-2", "CO", "4A505C"}));
}

TEST_F(BoardMapperTest, WorkingNeedsAnActiveAgentOnAnInProgressTask) {
  struct Case {
    const char* name;
    TaskStatus status;
    std::optional<std::string> assignee;
    bool working;
  };
  // Each false row breaks one condition: the assignee must be an agent, it must be in the active
  // set, and the task must be in progress. The in-review row has an active agent and still fails.
  const std::vector<Case> cases = {
      {"active agent", TaskStatus::inProgress, "claude_code", true},
      {"person", TaskStatus::inProgress, "human", false},
      {"idle agent", TaskStatus::inProgress, "cursor", false},
      {"unassigned", TaskStatus::inProgress, std::nullopt, false},
      {"in review", TaskStatus::inReview, "claude_code", false},
  };
  // "human" in the active set must still never count.
  auto m = mapper({"claude_code", "human"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Task t = test::task("t", 1, c.status);
    t.assignee = c.assignee;
    EXPECT_EQ(m.card(t, 0).isWorking, c.working);
  }
}

TEST_F(BoardMapperTest, DoneColumnKeepsTheTenLatestCompletions) {
  std::vector<Task> tasks;
  // The day is 1 + i % 3 and the seconds are i, so TW-11 lands on day 3 at second 11 and TW-3 on
  // day 1 at second 3. Input order and completion order differ, so leaving the tasks unsorted
  // would fail. The added zero keeps the seconds at two digits.
  for (int i = 1; i <= 11; ++i) {
    Task t = test::task("d" + std::to_string(i), i, TaskStatus::done);
    t.completedAt = "2026-03-0" + std::to_string(1 + i % 3) + "T10:00:" + (i < 10 ? "0" : "") + std::to_string(i) +
                    ".000Z";
    tasks.push_back(t);
  }
  // This makes twelve done tasks for ten places. A task without a completion time ranks below the
  // dated ones, so it is the first to go.
  Task undated = test::task("u", 99, TaskStatus::done);
  tasks.push_back(undated);

  auto cols = mapper().columns(tasks, {});
  // Has to be fatal, since the done column is read by index right after.
  ASSERT_EQ(cols.size(), 4u);
  const ColumnVM& done = cols[3];
  EXPECT_EQ(done.status, TaskStatus::done);
  ASSERT_EQ(done.cards.size(), 10u);
  // Day 3 (i % 3 == 2), then day 2 (i % 3 == 1), then day 1 (i % 3 == 0), each
  // latest first; TW-3 and the undated TW-99 fall off.
  EXPECT_EQ(keys(done), (std::vector<std::string>{"TW-11", "TW-8", "TW-5", "TW-2", "TW-10", "TW-7", "TW-4", "TW-1",
                                                  "TW-9", "TW-6"}));

  // With fewer than eleven, the undated one is shown last.
  std::vector<Task> few = {tasks[0], undated, tasks[1]};
  EXPECT_EQ(keys(mapper().columns(few, {})[3]), (std::vector<std::string>{"TW-2", "TW-1", "TW-99"}));
}

TEST_F(BoardMapperTest, OpenColumnsSortByPrioritySortOrderThenCreation) {
  auto make = [](const char* id, int number, int priority, double sortOrder, const char* created) {
    Task t = test::task(id, number, TaskStatus::todo);
    t.priority = priority;
    t.sortOrder = sortOrder;
    t.createdAt = created;
    return t;
  };
  // "b" leads through priority 1 despite its sort order of 9. Among the rest, "d" comes next with
  // 0.5, then "c" and "e" from 2 January, and "a" from 3 January is last.
  std::vector<Task> tasks = {
      make("a", 1, 2, 1, "2026-01-03T00:00:00.000Z"), make("b", 2, 1, 9, "2026-01-01T00:00:00.000Z"),
      make("c", 3, 2, 1, "2026-01-02T00:00:00.000Z"), make("d", 4, 2, 0.5, "2026-01-09T00:00:00.000Z"),
      // Fully equal to "c": keeps the input order after it.
      make("e", 5, 2, 1, "2026-01-02T00:00:00.000Z"),
  };
  // With priority 0 and sort order 0 this task would head the column, so its absence shows that
  // archived tasks are dropped.
  Task archived = make("x", 6, 0, 0, "2026-01-01T00:00:00.000Z");
  archived.archived = true;
  tasks.push_back(archived);
  // Backlog and cancelled have no column on the board, so these two must not turn up in another
  // one.
  tasks.push_back(test::task("bl", 7, TaskStatus::backlog));
  tasks.push_back(test::task("cx", 8, TaskStatus::cancelled));

  // File counts are looked up by task id. "c" is third in the sorted column, and a task missing
  // from the map counts 0.
  auto cols = mapper().columns(tasks, {{"c", 4}});
  EXPECT_EQ(keys(cols[0]), (std::vector<std::string>{"TW-2", "TW-4", "TW-3", "TW-5", "TW-1"}));
  EXPECT_EQ(cols[0].cards[2].filesCount, 4);
  EXPECT_EQ(cols[0].cards[0].filesCount, 0);
  for (size_t i = 1; i < 4; ++i) EXPECT_TRUE(cols[i].cards.empty());
}

TEST_F(BoardMapperTest, HeaderCountsOverTheLoadedTasks) {
  // File counts and the weekly closing figures stay empty, so what changes between boards comes
  // from the tasks alone.
  auto board = [&](const std::vector<Task>& tasks) { return mapper().boardVM(tasks, {}, ClosedThisWeekVM{}); };

  BoardVM empty = board({});
  EXPECT_EQ(empty.columns.size(), 4u);
  EXPECT_EQ(empty.openCount + empty.inProgressCount + empty.openBugCount + empty.backlogCount, 0);
  EXPECT_FALSE(empty.hasTasks);
  EXPECT_EQ(empty.closedThisWeekSummary, "Agents closed 0 of 0 tasks this week");
  EXPECT_EQ(empty.weekTokensSummary, std::nullopt);
  EXPECT_EQ(empty.projectName, "Tarnwick");
  EXPECT_EQ(empty.projectKey, "TW");

  // A cancelled task still makes the project non-empty, although it is not open.
  BoardVM cancelled = board({test::task("c", 1, TaskStatus::cancelled)});
  EXPECT_TRUE(cancelled.hasTasks);
  EXPECT_EQ(cancelled.openCount, 0);

  // Backlog tasks count as open even though no column shows them, so the header can exceed the
  // number of visible cards.
  BoardVM backlog = board({test::task("a", 1, TaskStatus::backlog), test::task("b", 2, TaskStatus::backlog)});
  EXPECT_EQ(backlog.backlogCount, 2);
  EXPECT_EQ(backlog.openCount, 2);
  EXPECT_TRUE(backlog.hasTasks);
  for (const auto& column : backlog.columns) EXPECT_TRUE(column.cards.empty());

  Task bug = test::task("bug", 3, TaskStatus::backlog);
  bug.kind = TaskKind::bug;
  Task doneBug = test::task("db", 4, TaskStatus::done);
  doneBug.kind = TaskKind::bug;
  Task archivedBug = test::task("ab", 5, TaskStatus::todo);
  archivedBug.kind = TaskKind::bug;
  archivedBug.archived = true;
  // Open are the backlog bug and the task in progress, which makes 2. The done bug and the
  // archived one count neither as open nor as open bugs, which leaves 1.
  BoardVM mixed = board({bug, doneBug, archivedBug, test::task("ip", 6, TaskStatus::inProgress)});
  EXPECT_EQ(mixed.openBugCount, 1);
  EXPECT_EQ(mixed.openCount, 2);
  EXPECT_EQ(mixed.inProgressCount, 1);
}

TEST_F(BoardMapperTest, ClosedThisWeekCountsEveryoneButThePersonAsAgents) {
  auto m = mapper();
  // Git counts as an agent here; just the person's closings are left out of the first number, and
  // they remain in the total.
  EXPECT_EQ(m.closedSummary(m.closedThisWeek({{"git", 3}})), "Agents closed 3 of 3 tasks this week");
  EXPECT_EQ(m.closedSummary(m.closedThisWeek({{"human", 2}})), "Agents closed 0 of 2 tasks this week");
  // 4 + 1 closed by agents and 2 by the person gives 5 of 7. An id without an agent row, such as
  // "codex-2", counts as an agent too.
  ClosedThisWeekVM closed = m.closedThisWeek({{"claude_code", 4}, {"human", 2}, {"codex-2", 1}});
  EXPECT_EQ(m.closedSummary(closed), "Agents closed 5 of 7 tasks this week");
  // The person keeps a segment although the sentence does not credit them, and segments stay in
  // the order of the input.
  ASSERT_EQ(closed.segments.size(), 3u);
  EXPECT_EQ(closed.segments[0].actor.displayName, "Claude Code");
  EXPECT_EQ(closed.segments[1].actor, test::you());
  EXPECT_EQ(closed.segments[2].id(), "codex-2");
  EXPECT_EQ(closed.segments[2].count, 1);
}

TEST_F(BoardMapperTest, ActivityRowsKeepOrderAndSkipRowsWithoutId) {
  Activity unsaved = test::activity(0, "cursor", ActivityAction::moved, "x", ago(now, 10));
  // The helper takes a number as id, so the missing id of an unsaved row has to be made by
  // clearing it afterwards.
  unsaved.id.reset();
  auto rows = mapper().activityRows({test::activity(9, "claude_code", ActivityAction::moved, "moved TW-1 to Done",
                                                    ago(now, 300)),
                                     unsaved, test::activity(4, "human", ActivityAction::created, "created TW-1",
                                                             ago(now, 30))});
  ASSERT_EQ(rows.size(), 2u);
  // Unlike the task's own history, these rows keep the task key in the text, and they use the
  // short time form: 300 seconds is "5m" and 30 seconds is "now".
  EXPECT_EQ(rows[0], (ActivityRowVM{9, ActorRef{"claude_code", "Claude Code", "CC", "#6E52CC"},
                                    "moved TW-1 to Done", "5m"}));
  EXPECT_EQ(rows[1].actor, test::you());
  EXPECT_EQ(rows[1].timeText, "now");
}

TEST_F(BoardMapperTest, AgentStatusLines) {
  Task working = test::task("t12", 12, TaskStatus::inProgress);
  Task reviewing = test::task("t13", 13, TaskStatus::inReview);
  std::vector<Task> tasks = {working, reviewing};
  // Rows follow this list's order, not that of the sessions. Two of the eight agents get no row:
  // "hid" because it is hidden, even though it is active, and "never" because it has no session.
  std::vector<Agent> agents = {
      test::claudeCode(), test::cursorAgent(), test::agent("codex", "Codex", "CX", "#0E7A6B"),
      test::agent("hid", "Hidden", "HI", "#000000", /*hidden=*/true), test::agent("never", "Never", "NV", "#111111"),
      test::agent("other", "Other", "OT", "#222222"), test::agent("rev", "Rev", "RV", "#333333"),
      test::agent("garbled", "Garbled", "GA", "#444444"),
  };
  std::vector<AgentSession> sessions = {
      // claude_code: the latest session names TW-12; an older one names nothing.
      test::session("claude_code", ago(now, 5), "t12"),
      test::session("claude_code", ago(now, 50)),
      test::session("cursor", ago(now, 3599)),
      test::session("codex", ago(now, 86400)),
      test::session("hid", ago(now, 1)),
      test::session("other", ago(now, 20), "task-of-another-project"),
      test::session("rev", ago(now, 20), "t13"),
      test::session("garbled", "not a time"),
  };
  // Who is active is handed in here, not worked out from the sessions. "other" points to a task
  // that is not loaded and "rev" to one in review, so both read "Active now" without a task key.
  auto rows = mapper({"claude_code", "hid", "other", "rev"}).agentRows(agents, sessions, tasks);
  std::vector<std::pair<std::string, std::string>> lines;
  for (const auto& row : rows) lines.emplace_back(row.id, row.statusLine);
  // "garbled" is idle and its time cannot be parsed, so it keeps its row with a vague text and no
  // number.
  EXPECT_EQ(lines, (std::vector<std::pair<std::string, std::string>>{
                       {"claude_code", "Working on TW-12"},
                       {"cursor", "Idle for 59m"},
                       {"codex", "Idle for 1d"},
                       {"other", "Active now"},
                       {"rev", "Active now"},
                       {"garbled", "Idle for a while"},
                   }));
  EXPECT_EQ(rows[0].actor.hueHex, "#6E52CC");
}

TEST_F(BoardMapperTest, OnlyTheLatestSessionDecidesWhatAnAgentWorksOn) {
  // Falling back to the older session would give "Working on TW-12", and so would trusting the
  // list order, since that session comes first.
  Task t = test::task("t12", 12, TaskStatus::inProgress);
  // The newer session (greater last-seen) names nothing, though it comes second.
  auto rows = mapper({"claude_code"})
                  .agentRows({test::claudeCode()},
                             {test::session("claude_code", ago(now, 100), "t12"),
                              test::session("claude_code", ago(now, 10))},
                             {t});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].statusLine, "Active now");
}

TEST_F(BoardMapperTest, IdleTexts) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Each unit is rounded down and changes exactly at its boundary: 3599 seconds is 59 whole
  // minutes, 3600 is 1 hour, 86399 is still 23 hours and 86400 is 1 day. The smallest value is
  // 600, the age at which a session stops counting as active.
  const std::vector<Case> cases = {{600, "Idle for 10m"},    {59 * 60, "Idle for 59m"}, {3599, "Idle for 59m"},
                                   {3600, "Idle for 1h"},    {23 * 3600, "Idle for 23h"},
                                   {86399, "Idle for 23h"},  {86400, "Idle for 1d"},  {10 * 86400 + 5, "Idle for 10d"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    // The mapper's active set is empty, so the agent reads as idle however recent its session is.
    auto rows = mapper().agentRows({test::cursorAgent()}, {test::session("cursor", ago(now, c.seconds))}, {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].statusLine, c.text);
  }
}

TEST_F(BoardMapperTest, ProjectRowTakesTheHueOfRecentNonPersonActivity) {
  auto hue = [&](std::vector<Activity> activity) { return mapper().projectRow({}, activity).activeAgentHueHex; };
  EXPECT_EQ(hue({test::activity(1, "human", ActivityAction::moved, "", ago(now, 10))}), std::nullopt);
  EXPECT_EQ(hue({test::activity(1, "cursor", ActivityAction::moved, "", ago(now, 299))}), "#2F6FC0");
  // The window is open at its far end: 299 seconds still gives a hue and exactly 300 does not.
  EXPECT_EQ(hue({test::activity(1, "cursor", ActivityAction::moved, "", ago(now, 300))}), std::nullopt);
  // The person's newer row is skipped and does not end the search, so the older git row supplies
  // the hue.
  EXPECT_EQ(hue({test::activity(2, "human", ActivityAction::moved, "", ago(now, 1)),
                 test::activity(1, "git", ActivityAction::completed, "", ago(now, 20))}),
            "#6A717C");
  EXPECT_EQ(hue({test::activity(1, "codex-2", ActivityAction::moved, "", ago(now, 20))}), "4A505C");
}

TEST_F(BoardMapperTest, ProjectRowFields) {
  Project p = test::project("übersicht", "UB");
  p.repoPath = "/src/ub";
  // The local mapper's project is swapped in place, so the row's id, name, glyph and path come
  // from the new project.
  BoardMapper m = mapper();
  m.project = p;
  Task archived = test::task("a", 1);
  archived.archived = true;
  // The archived task is left out and the backlog one counts, hence 2.
  ProjectRowVM row = m.projectRow({archived, test::task("b", 2, TaskStatus::backlog), test::task("c", 3)}, {});
  // The glyph is the first letter in upper case. "ü" takes two bytes in UTF-8, so taking the first
  // byte would break it.
  EXPECT_EQ(row, (ProjectRowVM{"p-UB", "übersicht", "Ü", 2, false, std::nullopt, "/src/ub"}));

  // An empty name gives an empty glyph, with no placeholder.
  m.project.name = "";
  EXPECT_EQ(m.projectRow({}, {}).glyph, "");
  // Upper-casing can lengthen the text: "ß" becomes "SS", so a glyph may be two letters wide.
  m.project.name = "ßeta";
  EXPECT_EQ(m.projectRow({}, {}).glyph, "SS");
}

}  // namespace
}  // namespace tarnwick
