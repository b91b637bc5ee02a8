/*
 * Exercises two Writer operations against a real database: nextTask, which offers or claims a
 * project's next task, and recordGitCommit, which links a commit to a task number and can close
 * that task. Tests create tasks through addTasks, push them into the state they need with plain
 * SQL, then compare the returned record with the rows read back. The last argument of nextTask
 * chooses between looking (false) and claiming (true); the last argument of recordGitCommit says
 * whether to close the task.
 */
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "WriterFixture.h"
#include "data/AgentSession.h"

namespace tarnwick::test {
namespace {

class WriterClaimTest : public WriterFixture {
 protected:
  // Numbering starts at 1, so the first task added is TA-1, which the expected summaries rely on.
  void SetUp() override { p = makeProject("TA", 1); }

  // Lower numbers are more urgent. The default of 2 leaves room for tests to put a task ahead with
  // 0 or 1.
  Task add(const std::string& title, int64_t priority = 2) {
    TaskInput input(title);
    input.priority = priority;
    return writer.addTasks(p.id, {input}, "human").front();
  }
  // Only peeks, so a test can ask repeatedly without using up the task it is offered.
  std::optional<std::string> offered(const std::string& agent = "claude_code") {
    auto t = writer.nextTask(p.id, agent, std::nullopt, false);
    return t ? std::optional<std::string>(t->title) : std::nullopt;
  }

  Project p;
};

TEST_F(WriterClaimTest, OrderIsPrioritySortOrderThenAge) {
  const Task low = add("low priority first in column", 1);
  add("most urgent but later in column", 0);
  EXPECT_EQ(offered(), "most urgent but later in column");
  // Priority 0 won above although this task came first in the column, so priority is compared
  // before sort order.
  EXPECT_GT(low.sortOrder, 0);

  exec("DELETE FROM tasks");
  const Task a = add("a");
  const Task b = add("b");
  // Priorities are equal here, so sort order decides. This holds only while addTasks gives b a
  // position below 10.
  exec("UPDATE tasks SET sort_order = 10 WHERE id = ?", {a.id});
  EXPECT_EQ(offered(), "b");

  // Priority and sort order now tie, leaving age to decide. The dates are written by hand because
  // two quick adds could get the same timestamp.
  exec("UPDATE tasks SET sort_order = 1, created_at = '2025-01-02T00:00:00.000Z' WHERE id = ?", {b.id});
  exec("UPDATE tasks SET sort_order = 1, created_at = '2025-01-01T00:00:00.000Z' WHERE id = ?", {a.id});
  EXPECT_EQ(offered(), "a");
}

TEST_F(WriterClaimTest, OnlyFreeTodoTasksOfTheProjectAreOffered) {
  const Task mine = add("assigned to me");
  const Task theirs = add("assigned to another", 0);
  exec("UPDATE tasks SET assignee = 'codex' WHERE id = ?", {theirs.id});
  exec("UPDATE tasks SET assignee = 'claude_code' WHERE id = ?", {mine.id});
  for (const char* setup : {"UPDATE tasks SET blocked = 1 WHERE id = ?", "UPDATE tasks SET archived = 1 WHERE id = ?",
                            "UPDATE tasks SET deleted_at = '2025-01-01T00:00:00.000Z' WHERE id = ?",
                            "UPDATE tasks SET status = 'backlog' WHERE id = ?",
                            "UPDATE tasks SET status = 'in_review' WHERE id = ?"}) {
    // Each hidden task has priority 0, so a filter that let one through would offer it ahead of
    // "assigned to me", which has priority 2.
    exec(setup, {add("hidden", 0).id});
  }
  const Project other = makeProject("OT");
  writer.addTasks(other.id, {TaskInput("elsewhere", "", 0)}, "human");

  EXPECT_EQ(offered("claude_code"), "assigned to me");
  EXPECT_EQ(offered("codex"), "assigned to another");
  // Both visible tasks now belong to claude_code, so codex gets an empty result, not an error.
  exec("UPDATE tasks SET assignee = 'claude_code' WHERE id = ?", {theirs.id});
  EXPECT_EQ(offered("codex"), std::nullopt);

  // The caller's own task is claimed again without complaint.
  const auto claimed = writer.nextTask(p.id, "claude_code", std::nullopt, true);
  ASSERT_TRUE(claimed);
  EXPECT_EQ(claimed->status, TaskStatus::inProgress);
}

TEST_F(WriterClaimTest, PeekingWritesNothing) {
  const Task t = add("t");
  // Counted after the add, so that only rows caused by the peek could make a difference.
  const auto before = activity().size();
  const auto peeked = writer.nextTask(p.id, "claude_code", std::nullopt, false);
  EXPECT_EQ(peeked, t);
  EXPECT_EQ(task(t.id), t);
  EXPECT_EQ(activity().size(), before);
}

TEST_F(WriterClaimTest, ClaimMovesAssignsAndRecords) {
  const Task t = add("t");
  // Plants an old start time that the claim has to replace: startedAt must end up equal to the
  // claim's own updatedAt.
  exec("UPDATE tasks SET started_at = '2020-01-01T00:00:00.000Z' WHERE id = ?", {t.id});
  const auto claimed = writer.nextTask(p.id, "claude_code", std::nullopt, true);
  ASSERT_TRUE(claimed);
  EXPECT_EQ(claimed->status, TaskStatus::inProgress);
  EXPECT_EQ(claimed->assignee, "claude_code");
  EXPECT_EQ(claimed->startedAt, claimed->updatedAt);
  EXPECT_EQ(claimed->updatedBy, "claude_code");
  EXPECT_EQ(task(t.id), claimed);

  const auto row = activity().back();
  EXPECT_EQ(row.action, ActivityAction::moved);
  EXPECT_EQ(row.actor, "claude_code");
  EXPECT_EQ(row.summary, "started TA-1");
  EXPECT_EQ(row.detail, R"({"from":"todo","to":"in_progress"})");
  // The only task is in progress now, and such a task is not offered again, even to its own
  // assignee.
  EXPECT_EQ(writer.nextTask(p.id, "claude_code", std::nullopt, true), std::nullopt);
}

TEST_F(WriterClaimTest, ClaimUpdatesTheSessionWhenGiven) {
  const Task t = add("t");
  const std::string then = "2020-01-01T00:00:00.000Z";
  // The session starts with no current task and an old last-seen time, so both changes made by the
  // claim are visible.
  database->write([&](SQLite::Database& db) {
    AgentSession{"s1", "claude_code", std::nullopt, std::nullopt, std::nullopt, std::nullopt, p.id, then, then,
                 std::nullopt}
        .insert(db);
  });
  const auto claimed = writer.nextTask(p.id, "claude_code", std::string("s1"), true);
  const auto session = database->read([&](SQLite::Database& db) { return Queries::session(db, "s1"); });
  EXPECT_EQ(session->currentTaskId, t.id);
  EXPECT_EQ(session->lastSeenAt, claimed->updatedAt);

  // The first task is taken, so a second one is needed to show that an unknown session id does not
  // stop a claim.
  add("u");
  EXPECT_TRUE(writer.nextTask(p.id, "claude_code", std::string("no-such-session"), true));
}

TEST_F(WriterClaimTest, ThreadsClaimingAtOnceNeverShareATask) {
  // Each claim is chosen in a read and confirmed under the write lock; the
  // threads keep picking the same first candidate, so most confirmations
  // fail and fall back to choosing again inside the write.
  constexpr int taskCount = 120;
  // Priorities cycle through 0, 1 and 2, giving 40 tasks of each.
  for (int i = 0; i < taskCount; ++i) add("work " + std::to_string(i), i % 3);
  const std::vector<std::string> agents{"claude_code", "cursor", "codex", "claude_desktop"};
  std::vector<std::vector<std::string>> claimed(agents.size());
  std::vector<std::thread> threads;
  for (size_t a = 0; a < agents.size(); ++a) {
    // The index is captured by value because the loop changes it. The rest is captured by
    // reference and outlives the threads, which are joined below. Each thread appends only to its
    // own list, so the lists need no lock.
    threads.emplace_back([&, a] {
      const Writer mine = writer;
      while (auto task = mine.nextTask(p.id, agents[a], std::nullopt, true)) {
        EXPECT_EQ(task->status, TaskStatus::inProgress);
        EXPECT_EQ(task->assignee, agents[a]);
        claimed[a].push_back(task->id);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::string> all;
  for (size_t a = 0; a < agents.size(); ++a) {
    for (const auto& id : claimed[a]) {
      EXPECT_TRUE(all.insert(id).second) << "claimed twice: " << id;
      EXPECT_EQ(task(id)->assignee, agents[a]);
    }
  }
  // 120 distinct ids mean no task was lost, and 120 "started" rows mean that a failed confirmation
  // logs nothing.
  EXPECT_EQ(all.size(), static_cast<size_t>(taskCount));
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity WHERE summary LIKE 'started %'"), taskCount);
}

TEST_F(WriterClaimTest, ClaimReturnsTheRowAsWrittenAfterAnEditSinceTheLook) {
  const Task first = add("first", 0);
  add("second", 1);
  // Edited after it was last read: the claim must not write back old fields.
  exec("UPDATE tasks SET title = 'first, renamed', updated_at = '2030-01-01T00:00:00.000Z' WHERE id = ?", {first.id});
  auto claimed = writer.nextTask(p.id, "claude_code", std::nullopt, true);
  ASSERT_TRUE(claimed);
  EXPECT_EQ(claimed->title, "first, renamed");
  EXPECT_EQ(task(first.id)->title, "first, renamed");
  EXPECT_EQ(task(first.id)->status, TaskStatus::inProgress);
}

// Even a peek throws for an unknown project, whereas recordGitCommit just returns false.
TEST_F(WriterClaimTest, UnknownProjectFails) {
  EXPECT_THROW(writer.nextTask("nope", "claude_code", std::nullopt, false), TarnwickError);
}

TEST_F(WriterClaimTest, GitCommitLinksOnceAndClosesAsTheGitActor) {
  // Moves the counter so that the task's number, 5, differs from its place as the first task in
  // the project.
  exec("UPDATE projects SET next_number = 5 WHERE id = ?", {p.id});
  const Task t = add("t");
  ASSERT_EQ(t.number, 5);
  const auto before = activity().size();

  EXPECT_TRUE(writer.recordGitCommit(p.id, 5, "abc1234567", "Fix TA-5", "2025-03-04T09:05:07Z", true));
  const auto rows = activity();
  // One call writes two rows, the link first and then the closing. Summaries shorten the hash to
  // seven characters: abc1234567 becomes abc1234.
  ASSERT_EQ(rows.size(), before + 2);
  EXPECT_EQ(rows[before].summary, "linked commit abc1234 to TA-5");
  EXPECT_EQ(rows[before].action, ActivityAction::commitLinked);
  EXPECT_EQ(rows[before].actor, "git");
  EXPECT_EQ(rows[before + 1].summary, "closed TA-5 from commit abc1234");
  EXPECT_EQ(rows[before + 1].action, ActivityAction::completed);
  EXPECT_EQ(rows[before + 1].actor, "git");
  EXPECT_EQ(rows[before + 1].detail, R"({"from":"todo","to":"done"})");

  const Task closed = *task(t.id);
  EXPECT_EQ(closed.status, TaskStatus::done);
  EXPECT_EQ(closed.completedAt, closed.updatedAt);
  EXPECT_EQ(closed.updatedBy, "git");
  EXPECT_FALSE(closed.startedAt);
  const auto commits = database->read([&](SQLite::Database& db) { return Queries::commits(db, t.id); });
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0].source, "git_scan");
  EXPECT_EQ(commits[0].authoredAt, "2025-03-04T09:05:07Z");
  EXPECT_EQ(commits[0].subject, "Fix TA-5");

  // Same commit again: nothing new, and the task is already done.
  EXPECT_FALSE(writer.recordGitCommit(p.id, 5, "abc1234567", "Fix TA-5", "2025-03-04T09:05:07Z", true));
  EXPECT_FALSE(writer.recordGitCommit(p.id, 5, "abc1234567", "Fix TA-5", "2025-03-04T09:05:07Z", false));
  // Another commit on a done task links but closes nothing.
  EXPECT_TRUE(writer.recordGitCommit(p.id, 5, "def4567", "Also TA-5", "2025-03-05T00:00:00Z", true));
  // Two rows from the first call and one link row for def4567 make three; the repeated calls added
  // none. Linking alone also leaves the task's updatedAt as it was.
  EXPECT_EQ(activity().size(), before + 3);
  EXPECT_EQ(task(t.id)->updatedAt, closed.updatedAt);
}

TEST_F(WriterClaimTest, GitCommitClosesAnAlreadyLinkedTask) {
  const Task t = add("t");
  exec("UPDATE tasks SET status = 'in_review' WHERE id = ?", {t.id});
  EXPECT_TRUE(writer.recordGitCommit(p.id, t.number, "abc", "s", "a", false));
  // The link already exists, yet the result is true because the task gets closed: the return value
  // says whether anything changed.
  EXPECT_TRUE(writer.recordGitCommit(p.id, t.number, "abc", "s", "a", true));
  EXPECT_EQ(activity().back().detail, R"({"from":"in_review","to":"done"})");
  EXPECT_EQ(activity().back().summary, "closed TA-1 from commit abc");
}

TEST_F(WriterClaimTest, GitCommitForUnknownProjectOrNumberIsNoError) {
  add("t");
  // Number 1 exists in the fixture's project, so this fails on the project id, and the next call
  // fails on the number.
  EXPECT_FALSE(writer.recordGitCommit("nope", 1, "abc", "s", "a", true));
  EXPECT_FALSE(writer.recordGitCommit(p.id, 99, "abc", "s", "a", true));
  EXPECT_EQ(count("SELECT COUNT(*) FROM task_commits"), 0);
}

TEST_F(WriterClaimTest, GitCommitReachesArchivedAndTrashedTasksButLeavesCancelledOpen) {
  const Task archived = add("archived");
  const Task cancelled = add("cancelled");
  exec("UPDATE tasks SET archived = 1, deleted_at = '2025-01-01T00:00:00.000Z' WHERE id = ?", {archived.id});
  exec("UPDATE tasks SET status = 'cancelled' WHERE id = ?", {cancelled.id});
  EXPECT_TRUE(writer.recordGitCommit(p.id, archived.number, "h1", "s", "a", false));
  // True because of the new link. Asking to close has no effect on a cancelled task, which keeps
  // its status.
  EXPECT_TRUE(writer.recordGitCommit(p.id, cancelled.number, "h2", "s", "a", true));
  EXPECT_EQ(task(cancelled.id)->status, TaskStatus::cancelled);
}

}  // namespace
}  // namespace tarnwick::test
