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
    signals.postsDuring([] {});  // let the set-up's own signal in first
  }
  // Runs the call, swallowing its error: a call that fails must post nothing.
  int posts(const std::function<void()>& call) {
    return signals.postsDuring([&] {
      try {
        call();
      } catch (const std::exception&) {
      }
    });
  }

  SignalCounter signals;
  Project p;
  Task t;
};

TEST_F(WriterPostingTest, CreatingPostsOnceUnlessItFails) {
  EXPECT_EQ(posts([&] { writer.addTasks(p.id, {todo("a"), todo("b")}, "human"); }), 1);
  EXPECT_EQ(posts([&] { writer.addTasks(p.id, {}, "human"); }), 0);
  TaskInput bad("bad");
  bad.planId = "no-such-plan";
  EXPECT_EQ(posts([&] { writer.addTasks(p.id, {todo("a"), todo("b"), bad, todo("d"), todo("e")}, "human"); }), 0);
  EXPECT_EQ(posts([&] { writer.addTasks("nope", {todo("a")}, "human"); }), 0);
  EXPECT_EQ(posts([&] { writer.writePlan(p.id, "Plan", "", std::nullopt, std::nullopt, {}, "human"); }), 1);
  EXPECT_EQ(posts([&] { writer.reportBug(p.id, BugInput("bug", BugSeverity::low), "human"); }), 1);
}

TEST_F(WriterPostingTest, UpdatePostsEvenWhenNothingChanged) {
  EXPECT_EQ(posts([&] { writer.updateTask(t.id, TaskUpdate(), "human"); }), 1);
  EXPECT_EQ(posts([&] { writer.updateTask("nope", TaskUpdate(), "human"); }), 0);
}

TEST_F(WriterPostingTest, ClaimingAndLinkingPostOnlyWhenTheyChangedSomething) {
  EXPECT_EQ(posts([&] { writer.nextTask(p.id, "claude_code", std::nullopt, false); }), 0);
  EXPECT_EQ(posts([&] { writer.nextTask(p.id, "claude_code", std::nullopt, true); }), 1);
  EXPECT_EQ(posts([&] { writer.nextTask(p.id, "claude_code", std::nullopt, true); }), 0);

  EXPECT_EQ(posts([&] { writer.recordGitCommit(p.id, t.number, "abc1234", "s", "a", false); }), 1);
  EXPECT_EQ(posts([&] { writer.recordGitCommit(p.id, t.number, "abc1234", "s", "a", false); }), 0);
  EXPECT_EQ(posts([&] { writer.recordGitCommit(p.id, t.number, "abc1234", "s", "a", true); }), 1);
  EXPECT_EQ(posts([&] { writer.recordGitCommit(p.id, 99, "abc1234", "s", "a", true); }), 0);
}

TEST_F(WriterPostingTest, TrashPostsAlwaysButExpiryNever) {
  EXPECT_EQ(posts([&] { writer.softDeleteTask(t.id, "human"); }), 1);
  EXPECT_EQ(posts([&] { writer.softDeleteTask(t.id, "human"); }), 1);
  EXPECT_EQ(posts([&] { writer.restoreTask("nope", "human"); }), 1);
  EXPECT_EQ(posts([&] { writer.purgeTask("nope"); }), 1);
  EXPECT_EQ(posts([&] { EXPECT_EQ(writer.purgeExpiredTrash(-1), 1); }), 0);
}

}  // namespace
}  // namespace tarnwick::test
