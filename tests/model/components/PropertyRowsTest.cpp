#include <gtest/gtest.h>

#include "model/components/PropertyRows.h"

namespace tarnwick {
namespace {

std::vector<std::string> labels(const std::vector<PropertyRow>& rows) {
  std::vector<std::string> out;
  for (const PropertyRow& row : rows) out.push_back(row.label);
  return out;
}

TaskDetailVM minimalDetail() {
  TaskDetailVM detail;
  detail.status = TaskStatus::todo;
  detail.priorityLabel = "P2";
  detail.type = TaskType::chore;
  detail.createdBy = ActorRef{"human", "You", "YO", "6A717C"};
  return detail;
}

TEST(PropertyRows, MinimalTaskHasFourRows) {
  const std::vector<PropertyRow> rows = PropertyRows::rows(minimalDetail());
  EXPECT_EQ(labels(rows), (std::vector<std::string>{"Status", "Priority", "Type", "Created by"}));
  EXPECT_EQ(rows[0].value, "Todo");
  EXPECT_EQ(rows[1].kind, PropertyRow::Kind::chip);
  EXPECT_EQ(rows[1].value, "P2");
  EXPECT_EQ(rows[2].value, "Chore");
  EXPECT_EQ(rows[3].kind, PropertyRow::Kind::actor);
  EXPECT_EQ(rows[3].value, "You");
}

TEST(PropertyRows, EverythingSetGivesNineRowsInOrder) {
  TaskDetailVM detail = minimalDetail();
  detail.assigned = ActorRef{"claude_code", "Claude Code", "CC", "#D97757"};
  detail.planName = "";  // present though empty
  detail.milestoneName = "Beta";
  detail.branch = "fix/login";
  detail.commit = "0123456789abcdef0123456789abcdef01234567";
  const std::vector<PropertyRow> rows = PropertyRows::rows(detail);
  EXPECT_EQ(labels(rows), (std::vector<std::string>{"Status", "Priority", "Type", "Assigned", "Created by", "Plan",
                                                    "Milestone", "Branch", "Commit"}));
  EXPECT_EQ(rows[3].actor->id, "claude_code");
  EXPECT_EQ(rows[5].value, "");
  EXPECT_EQ(rows[7].kind, PropertyRow::Kind::mono);
  EXPECT_EQ(rows[8].value, "0123456");
  EXPECT_EQ(rows[8].tooltip, "0123456789abcdef0123456789abcdef01234567");
}

TEST(PropertyRows, CommitStatusAndTypeTexts) {
  EXPECT_EQ(PropertyRows::shortCommit("abcde"), "abcde");
  EXPECT_EQ(PropertyRows::shortCommit("abcdefgh"), "abcdefg");
  EXPECT_EQ(PropertyRows::shortCommit(""), "");
  EXPECT_EQ(PropertyRows::statusName(TaskStatus::cancelled), "Cancelled");
  EXPECT_EQ(PropertyRows::statusName(TaskStatus::backlog), "Backlog");
  EXPECT_EQ(PropertyRows::statusName(TaskStatus::inProgress), "In progress");
  EXPECT_EQ(PropertyRows::typeName(TaskType::feature), "Feature");
  EXPECT_EQ(PropertyRows::typeName(TaskType::refactor), "Refactor");
}

}  // namespace
}  // namespace tarnwick
