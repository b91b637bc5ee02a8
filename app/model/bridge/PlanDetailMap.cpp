/*
 * Copies an open plan or milestone into the value QML reads, with its tasks and most expensive
 * tasks as lists of typed rows. from() leaves the value invalid when there is no detail, and
 * otherwise uses progressText() and fraction() so that the text and the bar come from the same two
 * counts.
 */
#include "model/bridge/PlanDetailMap.h"

#include "data/Enums.h"
#include "loading/DrawnText.h"
#include "model/bridge/VariantValues.h"

namespace tarnwick::PlanDetailMap {

using VariantValues::text;

std::string progressText(const PlanDetailVM& detail) {
  return std::to_string(detail.doneCount) + " of " + std::to_string(detail.totalCount) + " tasks";
}

double fraction(const PlanDetailVM& detail) {
  // A plan without tasks counts as 0 progress, which also avoids dividing by zero. With 3 of 4
  // done the result is 0.75.
  if (detail.totalCount <= 0) return 0;
  return static_cast<double>(detail.doneCount) / static_cast<double>(detail.totalCount);
}

PlanDetailValue from(const std::optional<PlanDetailVM>& detail) {
  PlanDetailValue value;
  if (!detail) return value;
  value.valid = true;
  for (const TaskCardVM& card : detail->tasks) {
    PlanTaskValue task;
    task.id = text(card.id);
    task.key = text(card.key);
    task.title = text(DrawnText::title(card.title));
    task.statusTitle = text(std::string(displayName(card.status)));
    // Decided from the status itself, so QML need not compare the display title.
    task.isDone = card.status == TaskStatus::done;
    value.tasks.push_back(QVariant::fromValue(task));
  }
  for (const ExpensiveTaskVM& task : detail->mostExpensive) {
    PlanExpensiveTask row;
    row.id = text(task.id);
    row.key = text(task.key);
    row.title = text(task.title);
    row.summary = text(task.summary);
    value.mostExpensive.push_back(QVariant::fromValue(row));
  }
  value.id = text(detail->id);
  value.title = text(detail->title);
  value.bodyMarkdown = text(detail->bodyMarkdown);
  value.status = text(std::string(toText(detail->status)));
  value.doneCount = detail->doneCount;
  value.totalCount = detail->totalCount;
  value.usage = VariantValues::usage(detail->usage);
  value.progressText = text(progressText(*detail));
  value.fraction = fraction(*detail);
  return value;
}

}  // namespace tarnwick::PlanDetailMap
