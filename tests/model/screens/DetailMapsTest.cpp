/*
 * Checks how task and plan details are turned into the values a page displays: texts, fractions,
 * tints and rows. A small builder makes a task with a chosen number of finished criteria, and each
 * test changes the fields it needs before mapping. Rows come back as variants in lists, so the
 * tests unpack them with value<T>() before looking at their fields.
 */
#include <gtest/gtest.h>

#include <QVariantMap>

#include "model/bridge/PlanDetailMap.h"
#include "model/bridge/TaskDetailMap.h"
#include "model/components/ComponentValues.h"

namespace tarnwick {
namespace {

TaskDetailVM detail(int done, int total) {
  TaskDetailVM d;
  d.key = "TW-1";
  d.title = "Fix login";
  // The first `done` criteria are ticked and the rest are open, so detail(2, 4) ticks ids 0 and 1.
  for (int i = 0; i < total; ++i) d.criteria.push_back({std::to_string(i), "c" + std::to_string(i), i < done, {}});
  d.createdBy = ActorRef{"human", "You", "S", "4A505C"};
  return d;
}

TEST(TaskDetailMap, HistoryNamesAreDirectionalIsolates) {
  TaskDetailVM d = detail(0, 0);
  // U+202E would reverse the text that follows it. Wrapped in U+2068 and U+2069, its effect ends
  // with the name.
  d.history.push_back({1, ActorRef{"evil", "\u202Eevil", "EV", "#112233"}, "picked this up", "1m"});
  const DetailHistoryItem row = TaskDetailMap::from(d).history.at(0).value<DetailHistoryItem>();
  EXPECT_EQ(row.actorText, QString::fromUtf8("\u2068\u202Eevil\u2069"));
  EXPECT_EQ(row.text, "picked this up");
}

TEST(TaskDetailMap, CountFractionAndTint) {
  EXPECT_EQ(TaskDetailMap::countText(detail(2, 4)), "2 of 4");
  EXPECT_DOUBLE_EQ(TaskDetailMap::fraction(detail(2, 4)), 0.5);
  EXPECT_EQ(TaskDetailMap::countText(detail(3, 3)), "3 of 3");
  EXPECT_DOUBLE_EQ(TaskDetailMap::fraction(detail(3, 3)), 1.0);
  // Without criteria there is nothing to divide by, so the fraction is 0 and not NaN.
  EXPECT_DOUBLE_EQ(TaskDetailMap::fraction(detail(0, 0)), 0.0);

  TaskDetailVM d = detail(0, 1);
  EXPECT_EQ(TaskDetailMap::tintHex(d), "");
  d.assigned = ActorRef{"cursor", "Cursor", "CU", "2F6FC0"};
  EXPECT_EQ(TaskDetailMap::tintHex(d), "2F6FC0");
  // The working hue wins over the assigned agent's hue, which in turn replaces the empty tint of
  // an unassigned task.
  d.workingHueHex = "6E52CC";
  EXPECT_EQ(TaskDetailMap::tintHex(d), "6E52CC");
}

TEST(TaskDetailMap, ADescriptionOfSpacesCountsAndPropertiesComeAlong) {
  TaskDetailVM d = detail(1, 2);
  d.descriptionMarkdown = "   ";
  d.commit = "0123456789abcdef";
  const TaskDetailValue value = TaskDetailMap::from(d);
  EXPECT_TRUE(value.hasDescription);
  EXPECT_EQ(value.countText, "1 of 2");
  EXPECT_TRUE(value.usageBlock.isNull());
  const QVariantList properties = value.properties;
  ASSERT_FALSE(properties.isEmpty());
  // The commit row comes last. It shows the first seven characters and keeps the full hash for the
  // tooltip.
  const PropertyRowValue commit = properties.back().value<PropertyRowValue>();
  EXPECT_EQ(commit.label, "Commit");
  EXPECT_EQ(commit.value, "0123456");
  EXPECT_EQ(commit.tooltip, "0123456789abcdef");
  d.descriptionMarkdown = "";
  EXPECT_FALSE(TaskDetailMap::from(d).hasDescription);
}

TEST(PlanDetailMap, ProgressAndStoredBody) {
  PlanDetailVM plan;
  plan.id = "p1";
  plan.title = "Launch";
  plan.bodyMarkdown = "**Go** <b>";
  EXPECT_EQ(PlanDetailMap::progressText(plan), "0 of 0 tasks");
  EXPECT_DOUBLE_EQ(PlanDetailMap::fraction(plan), 0.0);
  // Progress follows these stored counts and not the task list, which is still empty here: 3 / 8 =
  // 0.375.
  plan.doneCount = 3;
  plan.totalCount = 8;
  EXPECT_EQ(PlanDetailMap::progressText(plan), "3 of 8 tasks");
  EXPECT_DOUBLE_EQ(PlanDetailMap::fraction(plan), 0.375);
  TaskCardVM done;
  done.id = "t1";
  done.status = TaskStatus::done;
  plan.tasks.push_back(done);
  const PlanDetailValue value = PlanDetailMap::from(plan);
  // The body goes to the page as stored; the page formats it piece by piece.
  EXPECT_EQ(value.bodyMarkdown, "**Go** <b>");
  // indexOfProperty gives -1 for an unknown name, so this holds as long as the value has no
  // second, preformatted body.
  EXPECT_EQ(PlanDetailValue::staticMetaObject.indexOfProperty("bodyText"), -1);
  const PlanTaskValue task = value.tasks.front().value<PlanTaskValue>();
  EXPECT_TRUE(task.isDone);
  EXPECT_EQ(task.statusTitle, "Done");
}

}  // namespace
}  // namespace tarnwick
