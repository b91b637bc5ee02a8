// Which task operations post the change signal, and when they stay silent.

#include <gtest/gtest.h>

#include "WriterFixture.h"

namespace tarnwick::test {
namespace {

class WriterPostingTest : public WriterFixture {
 protected:
  void SetUp() override {
    p = makeProject("TA", 1);
    t = writer.addTasks(p.id, {todo("first")}, "human").front();
    // Listening starts after the set-up's own signals, so none of them can
    // arrive late into the first count.
    signals.emplace();
  }
  // Runs the call, swallowing its error: a call that fails must post nothing.
  int posts(int expected, const std::function<void()>& call) {
    return signals->postsDuring(expected, [&] {
      try {
        call();
      } catch (const std::exception&) {
      }
    });
  }

  // Optional because a SignalCounter listens from construction, which has to wait until the end of
  // SetUp.
  std::optional<SignalCounter> signals;
  Project p;
  Task t;
};

TEST_F(WriterPostingTest, CreatingPostsOnceUnlessItFails) {
  // Two tasks, one signal: the post belongs to the call, not to each row.
  EXPECT_EQ(posts(1, [&] { writer.addTasks(p.id, {todo("a"), todo("b")}, "human"); }), 1);
  EXPECT_EQ(posts(0, [&] { writer.addTasks(p.id, {}, "human"); }), 0);
  TaskInput bad("bad");
  bad.planId = "no-such-plan";
  // The bad plan id sits third, so the two good tasks before it must not cause a signal either.
  EXPECT_EQ(posts(0, [&] { writer.addTasks(p.id, {todo("a"), todo("b"), bad, todo("d"), todo("e")}, "human"); }), 0);
  EXPECT_EQ(posts(0, [&] { writer.addTasks("nope", {todo("a")}, "human"); }), 0);
  EXPECT_EQ(posts(1, [&] { writer.writePlan(p.id, "Plan", "", std::nullopt, std::nullopt, {}, "human"); }), 1);
  EXPECT_EQ(posts(1, [&] { writer.reportBug(p.id, BugInput("bug", BugSeverity::low), "human"); }), 1);
}

TEST_F(WriterPostingTest, UpdatePostsEvenWhenNothingChanged) {
  EXPECT_EQ(posts(1, [&] { writer.updateTask(t.id, TaskUpdate(), "human"); }), 1);
  EXPECT_EQ(posts(0, [&] { writer.updateTask("nope", TaskUpdate(), "human"); }), 0);
}

TEST_F(WriterPostingTest, ClaimingAndLinkingPostOnlyWhenTheyChangedSomething) {
  // The set-up's task is the only candidate: a peek is silent, the claim posts, and the next claim
  // finds nothing.
  EXPECT_EQ(posts(0, [&] { writer.nextTask(p.id, "claude_code", std::nullopt, false); }), 0);
  EXPECT_EQ(posts(1, [&] { writer.nextTask(p.id, "claude_code", std::nullopt, true); }), 1);
  EXPECT_EQ(posts(0, [&] { writer.nextTask(p.id, "claude_code", std::nullopt, true); }), 0);

  EXPECT_EQ(posts(1, [&] { writer.recordGitCommit(p.id, t.number, "abc1234", "s", "a", false); }), 1);
  EXPECT_EQ(posts(0, [&] { writer.recordGitCommit(p.id, t.number, "abc1234", "s", "a", false); }), 0);
  // The commit is already linked, but closing the task is a change of its own.
  EXPECT_EQ(posts(1, [&] { writer.recordGitCommit(p.id, t.number, "abc1234", "s", "a", true); }), 1);
  EXPECT_EQ(posts(0, [&] { writer.recordGitCommit(p.id, 99, "abc1234", "s", "a", true); }), 0);
}

TEST_F(WriterPostingTest, TrashPostsAlwaysButExpiryNever) {
  EXPECT_EQ(posts(1, [&] { writer.softDeleteTask(t.id, "human"); }), 1);
  EXPECT_EQ(posts(1, [&] { writer.softDeleteTask(t.id, "human"); }), 1);
  EXPECT_EQ(posts(1, [&] { writer.restoreTask("nope", "human"); }), 1);
  EXPECT_EQ(posts(1, [&] { writer.purgeTask("nope"); }), 1);
  // The inner check proves that the task trashed above really was purged, so the silence is not
  // for lack of work.
  EXPECT_EQ(posts(0, [&] { EXPECT_EQ(writer.purgeExpiredTrash(-1), 1); }), 0);
}

}  // namespace
}  // namespace tarnwick::test
