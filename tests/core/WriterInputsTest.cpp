/*
 * Checks what the Writer's input types hold once built: task and bug inputs pull the priority into
 * 0 to 3, an update keeps it as given, and a TriState tells leave, clear and set apart.
 */
#include "core/WriterInputs.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(WriterInputsTest, PriorityIsClampedByTheInitialisers) {
  EXPECT_EQ(TaskInput("t", "", 7).priority, 3);
  EXPECT_EQ(TaskInput("t", "", -2).priority, 0);
  EXPECT_EQ(BugInput("b", BugSeverity::low, {}, {}, {}, {}, {}, {}, 7).priority, 3);
  EXPECT_EQ(BugInput("b", BugSeverity::low, {}, {}, {}, {}, {}, {}, -2).priority, 0);
  // An update carries the priority as asked; the Writer pulls it in when it
  // applies it (WriterUpdateTest).
  EXPECT_EQ(TaskUpdate{.priority = 9}.priority, 9);
  EXPECT_EQ(TaskUpdate{}.priority, std::nullopt);
}

TEST(WriterInputsTest, TriStateKeepsLeaveClearAndSetApart) {
  const auto leave = TriState<std::string>::absent();
  const auto clear = TriState<std::string>::cleared();
  const auto set = TriState<std::string>::set("codex");
  EXPECT_TRUE(leave.isAbsent());
  EXPECT_FALSE(leave.isCleared());
  EXPECT_TRUE(clear.isPresent());
  EXPECT_TRUE(clear.isCleared());
  EXPECT_FALSE(clear.hasValue());
  EXPECT_TRUE(set.hasValue());
  EXPECT_EQ(set.value(), "codex");
  EXPECT_FALSE(leave == clear);
  // An empty optional becomes cleared, not absent, so a caller who means "leave it alone" must use
  // absent(), as a default TaskUpdate does.
  EXPECT_EQ(TriState<std::string>::fromOptional(std::nullopt), clear);
  EXPECT_TRUE(TaskUpdate().assignee.isAbsent());
}

}  // namespace
}  // namespace tarnwick
