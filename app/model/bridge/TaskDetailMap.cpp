/*
 * Copies an open task into the value QML reads: criteria, files, notes and history become lists in
 * their given order, and the remaining fields become texts, numbers or typed values. from()
 * returns an invalid value when there is no task. The progress text, fraction and tint are worked
 * out by the small functions above it, each from the same detail.
 */
#include "model/bridge/TaskDetailMap.h"

#include <QVariantMap>

#include "loading/DisplayText.h"
#include "model/bridge/VariantValues.h"
#include "model/components/ComponentVariants.h"

namespace tarnwick::TaskDetailMap {

using VariantValues::text;

std::string countText(const TaskDetailVM& detail) {
  return std::to_string(detail.doneCount()) + " of " + std::to_string(detail.criteria.size());
}

double fraction(const TaskDetailVM& detail) {
  // A task without criteria gives 0 here instead of a division by zero, while countText() then
  // reads "0 of 0".
  if (detail.criteria.empty()) return 0;
  return static_cast<double>(detail.doneCount()) / static_cast<double>(detail.criteria.size());
}

// The working hue wins over the assignee's, and an empty working hue counts as none. With neither
// a working hue nor an assignee the result is empty.
std::string tintHex(const TaskDetailVM& detail) {
  if (detail.workingHueHex && !detail.workingHueHex->empty()) return *detail.workingHueHex;
  if (detail.assigned) return detail.assigned->hueHex;
  return {};
}

TaskDetailValue from(const std::optional<TaskDetailVM>& detail) {
  TaskDetailValue value;
  if (!detail) return value;
  value.valid = true;
  for (const CriterionVM& criterion : detail->criteria) {
    value.criteria.push_back(QVariant::fromValue(ComponentVariants::criterion(criterion)));
  }
  for (const std::string& file : detail->files) value.files.push_back(text(file));
  for (const NoteVM& note : detail->notes) {
    DetailNote row;
    row.id = text(note.id);
    row.actor = ActorValue(note.actor);
    row.timeText = text(note.timeText);
    row.body = text(note.body);
    value.notes.push_back(QVariant::fromValue(row));
  }
  for (const HistoryItemVM& item : detail->history) {
    DetailHistoryItem row;
    row.id = item.id;
    row.actor = ActorValue(item.actor);
    // Only this text goes through isolated(); the actor value above is built from the actor as it
    // is.
    row.actorText = text(DisplayText::isolated(item.actor.displayName));
    row.text = text(item.text);
    row.timeText = text(item.timeText);
    value.history.push_back(QVariant::fromValue(row));
  }
  value.key = text(detail->key);
  value.projectName = text(detail->projectName);
  value.projectKey = text(detail->projectKey);
  value.title = text(detail->title);
  // The status goes out twice: toText() gives one form and displayName() the title.
  value.status = text(std::string(toText(detail->status)));
  value.statusTitle = text(std::string(displayName(detail->status)));
  value.workingHueHex = text(detail->workingHueHex);
  value.startedText = text(detail->startedText);
  value.descriptionMarkdown = text(detail->descriptionMarkdown);
  value.doneCount = detail->doneCount();
  value.priorityLabel = text(detail->priorityLabel);
  value.type = text(std::string(toText(detail->type)));
  // Set only when someone is assigned; otherwise the field keeps its default.
  if (detail->assigned) value.assigned = QVariant::fromValue(ActorValue(*detail->assigned));
  value.createdBy = ActorValue(detail->createdBy);
  value.planName = text(detail->planName);
  value.milestoneName = text(detail->milestoneName);
  value.branch = text(detail->branch);
  value.commit = text(detail->commit);
  value.usage = VariantValues::usage(detail->usage);
  value.hasDescription = !detail->descriptionMarkdown.empty();
  value.countText = text(countText(*detail));
  value.fraction = fraction(*detail);
  value.tintHex = text(tintHex(*detail));
  value.properties = ComponentVariants::properties(*detail);
  // A null variant stands for no usage, so the optional is read only when it holds a value.
  value.usageBlock = detail->usage ? QVariant::fromValue(ComponentVariants::usage(*detail->usage)) : QVariant();
  return value;
}

}  // namespace tarnwick::TaskDetailMap
