// The board loader against a real database file: the choice of project, the
// 600-second active rule, the week start, the task cap, usage on the board and
// which failures end a load.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fixture/Database.h"
#include "fixture/Records.h"
#include "loading/LiveBoardLoader.h"

namespace tarnwick {
namespace {

using test::ago;
using test::at;

// Each test fills the database, loads a board at the fixed time and compares the result. Ages are
// written relative to now, so limits such as 599 against 600 seconds are hit exactly.
class LiveBoardLoaderIT : public test::LoadingDatabaseTest {
 protected:
  // Wednesday 4 March 2026, noon UTC; weeks start on Monday 2 March.
  const Timestamp::Date now = at("2026-03-04T12:00:00.000Z");
  // Sets the first weekday outright, so the week start does not depend on what the locale brings.
  const UserCalendar calendar = UserCalendar("UTC", "en_GB").withFirstWeekday(2);
  static constexpr const char* weekStart = "2026-03-02T00:00:00.000Z";

  std::optional<LoadedBoard> load(const std::optional<std::string>& projectId, bool showTokens = false) {
    return LiveBoardLoader::load(*db, projectId, test::you(), now, calendar, showTokens);
  }

  // For tests that need a board: a missing one throws, which fails the test before an empty
  // optional is read.
  LoadedBoard loadSome(const std::optional<std::string>& projectId, bool showTokens = false) {
    auto board = load(projectId, showTokens);
    if (!board) throw std::runtime_error("no board");
    return std::move(*board);
  }

  // Looks through the board's columns only, so a backlog task gives nullptr even when it was
  // loaded. The pointer leads into the given board and must not be used once that board is
  // replaced.
  static const TaskCardVM* find(const LoadedBoard& board, const std::string& id) {
    for (const auto& column : board.board.columns) {
      for (const auto& card : column.cards) {
        if (card.id == id) return &card;
      }
    }
    return nullptr;
  }
};

TEST_F(LiveBoardLoaderIT, AgentIsActiveStrictlyWithin600Seconds) {
  Project p = addProject("Tarnwick", "TW");
  Task t = makeTask(p, 12, TaskStatus::inProgress);
  t.assignee = "claude_code";
  addTask(t);

  addSession("s1", "claude_code", ago(now, 599), t.id);
  LoadedBoard board = loadSome(p.id);
  ASSERT_NE(find(board, t.id), nullptr);
  EXPECT_TRUE(find(board, t.id)->isWorking);
  ASSERT_EQ(board.agentRows.size(), 1u);
  EXPECT_EQ(board.agentRows[0].statusLine, "Working on TW-12");

  // Moves the single session from 599 to 600 seconds, the first age that no longer counts as
  // active.
  exec("UPDATE agent_sessions SET last_seen_at = '" + ago(now, 600) + "'");
  board = loadSome(p.id);
  // The card is looked up again because the assignment above replaced the board that the earlier
  // pointers led into.
  EXPECT_FALSE(find(board, t.id)->isWorking);
  // 600 seconds are 10 minutes, hence "10m".
  EXPECT_EQ(board.agentRows[0].statusLine, "Idle for 10m");
}

TEST_F(LiveBoardLoaderIT, SessionsOfThePersonOrUnreadableTimesNeverMakeAnyoneActive) {
  Project p = addProject("Tarnwick", "TW");
  Task mine = makeTask(p, 1, TaskStatus::inProgress);
  mine.assignee = "human";
  addTask(mine);
  Task theirs = makeTask(p, 2, TaskStatus::inProgress);
  theirs.assignee = "cursor";
  addTask(theirs);
  // One second old and tied to the task, so the age rule alone would make this session active. It
  // is left out because it belongs to the person.
  addSession("s1", "human", ago(now, 1), mine.id);
  // The time cannot be parsed, so there is no age to compare with the limit. The agent still gets
  // a row, with a vague idle text in place of a duration.
  addSession("s2", "cursor", "yesterday", theirs.id);

  LoadedBoard board = loadSome(p.id);
  EXPECT_FALSE(find(board, mine.id)->isWorking);
  EXPECT_FALSE(find(board, theirs.id)->isWorking);
  // The person never gets an agent row; cursor is idle for an unreadable time.
  ASSERT_EQ(board.agentRows.size(), 1u);
  EXPECT_EQ(board.agentRows[0].id, "cursor");
  EXPECT_EQ(board.agentRows[0].statusLine, "Idle for a while");
}

TEST_F(LiveBoardLoaderIT, WithoutAnIdTheFirstOpenProjectByNameIsShown) {
  EXPECT_EQ(load(std::nullopt), std::nullopt);

  // Both names sort ahead of "Alpha", so either project would be chosen below if archived or
  // trashed ones were not skipped.
  addProject("Aardvark", "AA", ProjectStatus::archived);
  Project trashed = addProject("Aaron", "AR");
  exec("UPDATE projects SET deleted_at = '2026-03-01T00:00:00.000Z' WHERE id = '" + trashed.id + "'");
  EXPECT_EQ(load(std::nullopt), std::nullopt);

  // Added before "Alpha" and written in lower case, so neither insertion order nor a plain byte
  // comparison gives the expected list; by bytes "Paused" would come before "beta".
  addProject("beta", "BE");
  Project alpha = addProject("Alpha", "AL");
  addProject("Paused", "PA", ProjectStatus::paused);
  LoadedBoard board = loadSome(std::nullopt);
  EXPECT_EQ(board.project.id, alpha.id);
  std::vector<std::string> names;
  for (const auto& row : board.allProjectRows) names.push_back(row.name);
  // A paused project still counts as open and is listed.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "Paused"}));
}

TEST_F(LiveBoardLoaderIT, AnIdNamesItsProjectWhateverItsStateAndNothingElse) {
  Project open = addProject("Open", "OP");
  Project trashed = addProject("Trashed", "TR");
  exec("UPDATE projects SET deleted_at = '2026-03-01T00:00:00.000Z' WHERE id = '" + trashed.id + "'");
  Project archived = addProject("Archived", "AR", ProjectStatus::archived);

  // Asking by id skips the filter for open projects, but the list of project rows keeps it. The
  // loaded project is therefore missing from its own board's list.
  for (const Project& p : {trashed, archived}) {
    SCOPED_TRACE(p.name);
    LoadedBoard board = loadSome(p.id);
    EXPECT_EQ(board.project.id, p.id);
    EXPECT_EQ(board.board.projectName, p.name);
    ASSERT_EQ(board.allProjectRows.size(), 1u);
    EXPECT_EQ(board.allProjectRows[0].id, open.id);
  }
  // An unknown id does not fall back to the first open project, although "Open" is there to be
  // chosen.
  EXPECT_EQ(load(std::string("no-such-project")), std::nullopt);
}

TEST_F(LiveBoardLoaderIT, ProjectRowsCountOpenTasksAndTheCurrentRowIsTheMappersOwn) {
  Project a = addProject("Alpha", "AL");
  Project b = addProject("Beta", "BE");
  addTask(makeTask(a, 1, TaskStatus::backlog));
  addTask(makeTask(a, 2, TaskStatus::done));
  addTask(makeTask(b, 1, TaskStatus::todo));
  addTask(makeTask(b, 2, TaskStatus::inReview));
  Task archived = makeTask(b, 3);
  archived.archived = true;
  addTask(archived);
  Task trashed = makeTask(b, 4);
  trashed.deletedAt = "2026-03-01T00:00:00.000Z";
  addTask(trashed);
  // Activity from 100 seconds ago is enough to give Alpha's row the agent's hue; no session exists
  // in this test.
  addActivity(a.id, "cursor", ActivityAction::moved, "moved AL-1 to Backlog", ago(now, 100));

  LoadedBoard board = loadSome(a.id);
  ASSERT_EQ(board.allProjectRows.size(), 2u);
  // The current project's entry in the list must equal the separately held projectRow, so the two
  // cannot show different counts or hues.
  EXPECT_EQ(board.allProjectRows[0], board.projectRow);
  EXPECT_EQ(board.projectRow.activeAgentHueHex, "#2F6FC0");
  EXPECT_EQ(board.projectRow.openCount, 1);
  // Beta has no recent agent activity, so its row carries no hue.
  EXPECT_EQ(board.allProjectRows[1], (ProjectRowVM{b.id, "Beta", "B", 2, false, std::nullopt, std::nullopt}));
}

TEST_F(LiveBoardLoaderIT, AThousandTasksAtMost) {
  Project p = addProject("Big", "BG");
  write([&](SQLite::Database& c) {
    for (int i = 1; i <= 1001; ++i) makeTask(p, i, TaskStatus::todo).insert(c);
  });
  LoadedBoard board = loadSome(p.id);
  // The open count comes from the capped tasks, so it says 1000 although the table holds 1001.
  EXPECT_EQ(board.board.openCount, 1000);
  EXPECT_EQ(board.board.columns[0].cards.size(), 1000u);
  EXPECT_EQ(find(board, "BG-1001"), nullptr);
  EXPECT_NE(find(board, "BG-1000"), nullptr);
}

TEST_F(LiveBoardLoaderIT, TheCapKeepsStatusRankThenPriorityAndSortOrder) {
  Project p = addProject("Big", "BG");
  // Written in the reverse of list order: in review first, backlog last.
  const TaskStatus statuses[] = {TaskStatus::inReview, TaskStatus::inProgress, TaskStatus::todo, TaskStatus::backlog};
  write([&](SQLite::Database& c) {
    int number = 0;
    for (TaskStatus status : statuses) {
      for (int i = 0; i < 300; ++i) {
        Task t = makeTask(p, ++number, status);
        // The number is i + 1, so even numbers get priority 1 and odd ones priority 3.
        t.priority = i % 2 == 0 ? 3 : 1;
        // Sort order falls as the number rises, so within a priority the highest numbers come
        // first.
        t.sortOrder = 1000 - i;
        t.insert(c);
      }
    }
  });
  LoadedBoard board = loadSome(p.id);
  ASSERT_EQ(board.board.columns.size(), 4u);
  // Backlog tasks are held apart from the four columns but use up places under the same cap.
  EXPECT_EQ(board.backlogCards.size(), 300u);
  EXPECT_EQ(board.board.columns[0].cards.size(), 300u);
  EXPECT_EQ(board.board.columns[1].cards.size(), 300u);
  // The hundred in review that make up the thousand: priority 1 first, then
  // the lowest sort orders.
  ASSERT_EQ(board.board.columns[2].cards.size(), 100u);
  // The kept ones are the even numbers from 300 down to 102, exactly 100 of them. BG-100 would be
  // the 101st, and BG-1 has priority 3.
  EXPECT_NE(find(board, "BG-300"), nullptr);
  EXPECT_NE(find(board, "BG-102"), nullptr);
  EXPECT_EQ(find(board, "BG-100"), nullptr);
  EXPECT_EQ(find(board, "BG-1"), nullptr);
}

TEST_F(LiveBoardLoaderIT, OnlyEachAgentsLatestAndRecentSessionsCount) {
  Project p = addProject("Tarnwick", "TW");
  Task t = makeTask(p, 7, TaskStatus::inProgress);
  t.assignee = "cursor";
  addTask(t);
  // Long histories behind each agent's latest session.
  for (int i = 0; i < 40; ++i) {
    // The older claude_code sessions name the task while its latest one does not, so reading an
    // old session would show up in the result. The older cursor sessions start at 900 seconds,
    // already past the active limit.
    addSession("claude-" + std::to_string(i), "claude_code", ago(now, 7200 + 60 * i), t.id);
    addSession("cursor-" + std::to_string(i), "cursor", ago(now, 900 + 60 * i));
  }
  addSession("latest", "claude_code", ago(now, 3600));
  addSession("recent", "cursor", ago(now, 599), t.id);

  LoadedBoard board = loadSome(p.id);
  EXPECT_TRUE(find(board, t.id)->isWorking);
  ASSERT_EQ(board.agentRows.size(), 2u);
  // The latest session is 3600 seconds old, which reads as "1h"; the next one, at 7200 seconds,
  // would give two hours.
  EXPECT_EQ(board.agentRows[0].statusLine, "Idle for 1h");
  EXPECT_EQ(board.agentRows[1].statusLine, "Working on TW-7");
}

TEST_F(LiveBoardLoaderIT, ClosedThisWeekCountsFromTheWeekStartOn) {
  Project p = addProject("Tarnwick", "TW");
  // The week start itself is included, while the row one millisecond earlier falls in the week
  // before.
  addActivity(p.id, "claude_code", ActivityAction::completed, "completed TW-1", weekStart);
  addActivity(p.id, "claude_code", ActivityAction::completed, "completed TW-2", "2026-03-01T23:59:59.999Z");
  addActivity(p.id, "human", ActivityAction::completed, "completed TW-3", "2026-03-03T09:00:00.000Z");
  addActivity(p.id, "human", ActivityAction::completed, "completed TW-4", "2026-03-03T10:00:00.000Z");
  // Moving a task to Done is not a completed action, so this row adds neither a segment nor a
  // count.
  addActivity(p.id, "git", ActivityAction::moved, "moved TW-5 to Done", "2026-03-03T10:00:00.000Z");

  LoadedBoard board = loadSome(p.id);
  ASSERT_EQ(board.closed.segments.size(), 2u);
  EXPECT_EQ(board.closed.segments[0].actor, test::you());
  EXPECT_EQ(board.closed.segments[0].count, 2);
  EXPECT_EQ(board.closed.segments[1].actor.displayName, "Claude Code");
  EXPECT_EQ(board.closed.segments[1].count, 1);
  // Two completions by the person and one by an agent make three.
  EXPECT_EQ(board.board.closedThisWeekSummary, "Agents closed 1 of 3 tasks this week");

  // With a Sunday week start the Sunday completion counts too.
  auto sundays = LiveBoardLoader::load(*db, p.id, test::you(), now, UserCalendar("UTC", "en_US"), false);
  // The en_US week begins on Sunday 1 March, so the completion at 23:59:59.999 that day joins in:
  // two by agents out of four.
  EXPECT_EQ(sundays->board.closedThisWeekSummary, "Agents closed 2 of 4 tasks this week");
}

TEST_F(LiveBoardLoaderIT, WeekUsageAndCardUsage) {
  Project p = addProject("Tarnwick", "TW");
  Task a = addTask(makeTask(p, 1, TaskStatus::todo));
  Task b = addTask(makeTask(p, 2, TaskStatus::backlog));
  Task c = addTask(makeTask(p, 3, TaskStatus::done));
  addUsage("u1", p.id, a.id, 1500, "2026-03-03T10:00:00.000Z");
  addUsage("u2", p.id, b.id, 2000, "2026-03-03T10:00:00.000Z");
  addUsage("u3", p.id, c.id, 0, "2026-03-03T10:00:00.000Z");
  // Dated before the week start, so it is missing from the week's total but still counts on its
  // card.
  addUsage("old", p.id, a.id, 7000, "2026-02-20T10:00:00.000Z");

  LoadedBoard shown = loadSome(p.id, /*showTokens=*/true);
  // 1500 + 2000 + 0 gives 3.5k, with the backlog task's tokens included.
  EXPECT_EQ(shown.board.weekTokensSummary, "This week 3.5k tokens · ~$3.50");
  // A card adds up usage of any date: 1500 + 7000 gives 8.5k.
  EXPECT_EQ(find(shown, a.id)->usageText, "8.5k · ~$8.50");
  EXPECT_EQ(find(shown, c.id)->usageText, std::nullopt);  // zero tokens
  ASSERT_EQ(shown.backlogCards.size(), 1u);
  // Backlog cards carry no usage text, even though this task has 2000 tokens and showTokens is on.
  EXPECT_EQ(shown.backlogCards[0].usageText, std::nullopt);

  LoadedBoard hidden = loadSome(p.id, /*showTokens=*/false);
  // The switch hides usage on the cards only; the week's summary stays.
  EXPECT_EQ(hidden.board.weekTokensSummary, "This week 3.5k tokens · ~$3.50");
  EXPECT_EQ(find(hidden, a.id)->usageText, std::nullopt);
}

TEST_F(LiveBoardLoaderIT, WeekSummaryLeavesOutAZeroCostAndIsAbsentWithoutTokens) {
  Project p = addProject("Tarnwick", "TW");
  EXPECT_EQ(loadSome(p.id, true).board.weekTokensSummary, std::nullopt);
  // Usage tied to no task still counts for the project's week. The model has no price, so the cost
  // is zero and the text ends after the tokens.
  addUsage("u1", p.id, std::nullopt, 1500, "2026-03-03T10:00:00.000Z", "unpriced-model");
  EXPECT_EQ(loadSome(p.id, true).board.weekTokensSummary, "This week 1.5k tokens");
}

TEST_F(LiveBoardLoaderIT, PlansAndMilestones) {
  Project p = addProject("Tarnwick", "TW");
  // Added before the older plan, so the expected order, oldest first, has to come from the
  // creation time.
  addPlan("plan-new", p.id, "Newer", PlanStatus::active, "2026-02-02T00:00:00.000Z");
  addPlan("plan-old", p.id, "Older", PlanStatus::active, "2026-02-01T00:00:00.000Z");
  addPlan("plan-draft", p.id, "Draft", PlanStatus::draft);
  addMilestone("m-zeta", p.id, "Zeta");
  addMilestone("m-alpha", p.id, "alpha");
  addMilestone("m-cancel", p.id, "Beta");
  addMilestone("m-archived", p.id, "Gone");
  addMilestone("m-empty", p.id, "Empty");

  // A null plan or milestone leaves that field unset on the task.
  auto task = [&](int n, TaskStatus status, const char* plan, const char* milestone) {
    Task t = makeTask(p, n, status);
    if (plan) t.planId = plan;
    if (milestone) t.milestoneId = milestone;
    return t;
  };
  addTask(task(1, TaskStatus::done, "plan-old", "m-zeta"));
  addTask(task(2, TaskStatus::cancelled, "plan-old", "m-cancel"));
  addTask(task(3, TaskStatus::todo, "plan-old", "m-alpha"));
  Task archived = task(4, TaskStatus::done, "plan-old", "m-archived");
  archived.archived = true;
  addTask(archived);
  Task trashed = task(5, TaskStatus::todo, "plan-old", "m-zeta");
  trashed.deletedAt = "2026-03-01T00:00:00.000Z";
  addTask(trashed);
  // The usage belongs to the archived task, which the plan's task counts leave out but its token
  // total keeps.
  addUsage("u1", p.id, "TW-4", 1000, "2026-03-03T10:00:00.000Z");

  LoadedBoard board = loadSome(p.id);
  ASSERT_EQ(board.planRows.size(), 2u);
  EXPECT_EQ(board.planRows[0].id, "plan-old");
  EXPECT_EQ(board.planRows[0].doneCount, 1);
  EXPECT_EQ(board.planRows[0].totalCount, 3);
  ASSERT_TRUE(board.planRows[0].usage.has_value());
  EXPECT_EQ(board.planRows[0].usage->totalTokens(), 1000);
  EXPECT_EQ(board.planRows[1], (PlanRowVM{"plan-new", "Newer", PlanStatus::active, 0, 0, std::nullopt}));

  std::vector<std::tuple<std::string, int, int>> rows;
  for (const auto& row : board.milestoneRows) rows.emplace_back(row.name, row.doneCount, row.totalCount);
  // Upper case sorts before lower case here, unlike in the project list. "Gone" has just an
  // archived task and "Empty" has none, so neither gets a row.
  EXPECT_EQ(rows, (std::vector<std::tuple<std::string, int, int>>{{"Beta", 0, 1}, {"Zeta", 1, 1}, {"alpha", 0, 1}}));
  EXPECT_EQ(find(board, "TW-1")->milestoneName, "Zeta");
}

TEST_F(LiveBoardLoaderIT, AFailingUsageReadStillGivesTheWholeBoard) {
  Project p = addProject("Tarnwick", "TW");
  addPlan("plan", p.id, "Plan");
  addMilestone("m", p.id, "M1");
  Task t = makeTask(p, 1, TaskStatus::todo);
  t.planId = "plan";
  t.milestoneId = "m";
  addTask(t);
  addUsage("u1", p.id, t.id, 1500, "2026-03-03T10:00:00.000Z");
  addActivity(p.id, "cursor", ActivityAction::created, "created TW-1", ago(now, 30));
  // From here on a query on token_usage fails, although the rest of the schema is intact.
  exec("ALTER TABLE token_usage RENAME TO token_usage_away");

  // Tokens are switched on, so a card without usage text is down to the failed read and not to the
  // setting.
  LoadedBoard board = loadSome(p.id, /*showTokens=*/true);
  EXPECT_EQ(board.board.columns[0].cards.size(), 1u);
  EXPECT_EQ(board.board.columns[0].cards[0].usageText, std::nullopt);
  EXPECT_EQ(board.board.weekTokensSummary, std::nullopt);
  ASSERT_EQ(board.planRows.size(), 1u);
  EXPECT_EQ(board.planRows[0].usage, std::nullopt);
  // Task counts for plans do not depend on the usage read and stay correct.
  EXPECT_EQ(board.planRows[0].totalCount, 1);
  ASSERT_EQ(board.milestoneRows.size(), 1u);
  EXPECT_EQ(board.milestoneRows[0].usage, std::nullopt);
  EXPECT_EQ(board.activity.size(), 1u);
}

TEST_F(LiveBoardLoaderIT, AnyOtherFailingReadFailsTheLoad) {
  Project p = addProject("Tarnwick", "TW");
  // Sessions are not optional the way usage is: their failed read must reach the caller as an
  // exception rather than give a board without agents.
  exec("ALTER TABLE agent_sessions RENAME TO sessions_away");
  EXPECT_THROW(load(p.id), SQLite::Exception);
}

TEST_F(LiveBoardLoaderIT, ActivityFeedAndBacklog) {
  Project p = addProject("Tarnwick", "TW");
  for (int i = 0; i < 55; ++i) {
    // Higher numbers are newer. Row 54 is 4000 - 54 = 3946 seconds old, which reads as "1h", and
    // the five oldest rows fall outside the feed's fifty.
    addActivity(p.id, "claude_code", ActivityAction::updated, "row " + std::to_string(i), ago(now, 4000 - i));
  }
  // Inserted first but with the higher sort order, so the backlog must list TW-2 ahead of it.
  Task late = makeTask(p, 1, TaskStatus::backlog);
  late.sortOrder = 5;
  addTask(late);
  Task early = makeTask(p, 2, TaskStatus::backlog);
  early.sortOrder = 1;
  addTask(early);
  addFile(early.id, "src/a.cpp");
  addFile(early.id, "src/b.cpp");

  LoadedBoard board = loadSome(p.id);
  ASSERT_EQ(board.activity.size(), 50u);
  EXPECT_EQ(board.activity.front().text, "row 54");
  EXPECT_EQ(board.activity.front().timeText, "1h");
  ASSERT_EQ(board.backlogCards.size(), 2u);
  EXPECT_EQ(board.backlogCards[0].key, "TW-2");
  EXPECT_EQ(board.backlogCards[0].filesCount, 2);
  EXPECT_EQ(board.board.backlogCount, 2);
  EXPECT_EQ(board.actorDirectory.actor("claude_code").displayName, "Claude Code");
  EXPECT_EQ(board.actorDirectory.actor("human"), test::you());
}

TEST_F(LiveBoardLoaderIT, EachLoadSeesOneSnapshotWhileTheWriterCarriesOn) {
  Project p = addProject("Tarnwick", "TW");
  // Has to stay at or below the feed's limit of fifty rows. Beyond that the activity list would
  // stop growing while the open count went on, and the comparison below would fail on a sound
  // snapshot.
  constexpr int taskTotal = 40;
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    for (int i = 1; i <= taskTotal; ++i) {
      // Each task arrives together with its activity row, in one transaction.
      write([&](SQLite::Database& c) {
        makeTask(p, i, TaskStatus::todo).insert(c);
        Activity a;
        a.projectId = p.id;
        a.entityId = p.keyPrefix + "-" + std::to_string(i);
        a.action = ActivityAction::created;
        a.actor = "human";
        a.summary = "created " + a.entityId;
        a.createdAt = Timestamp::string(now);
        a.insert(c);
      });
    }
    // Cleared after the last commit, which lets the readers finish their current round and stop.
    writing = false;
  });

  std::atomic<int> mismatches{0};
  std::atomic<int> loads{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 4; ++r) {
    readers.emplace_back([&] {
      // Checking the flag after the load gives each of the four readers at least one load, even if
      // the writer is already done. The final check for four loads rests on this.
      do {
        auto board = LiveBoardLoader::load(*db, p.id, test::you(), now, calendar, false);
        // Every task is committed with one activity row, so within one snapshot the two counts are
        // equal. A difference would mean that the load read its tables at different moments.
        if (!board || board->board.openCount != static_cast<int>(board->activity.size())) ++mismatches;
        ++loads;
      } while (writing);
    });
  }
  writer.join();
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_GE(loads.load(), 4);
  // Once the threads are joined, a fresh load must see all the writes.
  EXPECT_EQ(loadSome(p.id).board.openCount, taskTotal);
}

}  // namespace
}  // namespace tarnwick
