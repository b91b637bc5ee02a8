/*
 * Checks how the fields of the new-task form become a request. One set of fields serves both
 * kinds, and the kind decides which request type comes out and which fields it takes. A title that
 * fails the check yields no request at all. The remaining tests cover splitting the criteria text
 * into lines and the fixed picker texts.
 */
#include <gtest/gtest.h>

#include "model/screens/NewTaskForm.h"

namespace tarnwick {
namespace {

NewTaskFields fields(std::string title, std::string criteria = "") {
  NewTaskFields f;
  f.title = std::move(title);
  f.criteriaText = std::move(criteria);
  return f;
}

TEST(NewTaskForm, TheTitleIsCheckedWithoutSpacesAndTabsButPassedAsTyped) {
  struct Case {
    std::string title;
    bool passes;
  };
  // Only spaces and tabs are ignored for the check, so a lone line break still counts as a title.
  for (const Case& c : std::vector<Case>{
           {"  Ship it  ", true}, {" \t ", false}, {"", false}, {"\n", true}, {"\tx", true}}) {
    const auto request = NewTaskForm::create(NewTaskForm::Kind::task, fields(c.title));
    // The assertion comes first because the title can be read only when there is a request.
    ASSERT_EQ(request.has_value(), c.passes) << c.title;
    if (request) {
      EXPECT_EQ(std::get<NewTaskRequest>(*request).title, c.title);
    }
  }
}

TEST(NewTaskForm, CriteriaDropEmptyLinesAndKeepBlankOnesAsEmptyText) {
  struct Case {
    std::string text;
    std::vector<std::string> criteria;
  };
  // A line is dropped if it is empty before trimming. One made of three spaces survives that test
  // and is then trimmed to "", which is why "a\n   \nb" gives three criteria.
  for (const Case& c : std::vector<Case>{
           {"one\n\n  two  \n", {"one", "two"}},
           {"a\n   \nb", {"a", "", "b"}},
           {"", {}},
           {"\n\n", {}},
           {"\tx\t", {"x"}},
       }) {
    EXPECT_EQ(NewTaskForm::criteria(c.text), c.criteria) << c.text;
  }
}

TEST(NewTaskForm, ATaskCarriesEveryFieldAndABugItsOwn) {
  NewTaskFields f = fields("Ship it", "one\n");
  f.description = " d ";
  f.details = "x";
  f.priority = 1;
  f.type = TaskType::chore;
  f.status = TaskStatus::backlog;
  f.severity = BugSeverity::high;
  const auto task = NewTaskForm::create(NewTaskForm::Kind::task, f);
  ASSERT_TRUE(task);
  // std::get throws if the variant holds the other type, so this also proves which kind was made.
  // Severity and details do not reach a task.
  EXPECT_EQ(std::get<NewTaskRequest>(*task),
            (NewTaskRequest{"Ship it", 1, TaskType::chore, " d ", {"one"}, TaskStatus::backlog}));
  const auto bug = NewTaskForm::create(NewTaskForm::Kind::bug, f);
  ASSERT_TRUE(bug);
  // The same fields as a bug: details takes the place of the description, and type, status and
  // criteria are left out.
  EXPECT_EQ(std::get<NewBugRequest>(*bug), (NewBugRequest{"Ship it", BugSeverity::high, "x", 1}));
}

TEST(NewTaskForm, PickerLabelsAndHints) {
  std::vector<std::string> labels;
  // Labels are collected across all four pickers, so the comparison below fixes the order within
  // each list as well as the texts.
  for (const auto& list : {NewTaskForm::priorityOptions(), NewTaskForm::typeOptions(), NewTaskForm::severityOptions(),
                           NewTaskForm::destinationOptions()}) {
    for (const PickerOption& option : list) labels.push_back(option.label);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"P0", "P1", "P2", "P3", "Feature", "Chore", "Refactor", "Low", "Medium",
                                              "High", "Critical", "Todo", "Backlog"}));
  EXPECT_EQ(NewTaskForm::destinationOptions()[1].raw, "backlog");
  EXPECT_EQ(NewTaskForm::destinationHint(TaskStatus::todo), "Agents can pick this up.");
  EXPECT_EQ(NewTaskForm::destinationHint(TaskStatus::backlog),
            "Parked \u2014 agents don\u2019t pick it up until you move it to Todo.");
}

}  // namespace
}  // namespace tarnwick
