#pragma once
// The open task's detail as QML reads it (null for none):
//   key, projectName, projectKey, title, status ("in_progress", ...),
//   statusTitle ("In progress"), workingHueHex, startedText,
//   descriptionMarkdown, criteria: [{id, text, done, checkedByAgent (actor or
//   null)}], doneCount, files: [text], notes: [{id, actor, timeText, body}],
//   priorityLabel, type ("feature", ...), assigned (actor or null), createdBy,
//   planName, milestoneName, branch, commit (empty when none), history:
//   [{id, actor, text, timeText}], usage (VariantValues::usage),
//   hasDescription (spaces count), countText ("2 of 5"), fraction (done
//   criteria over all, 0 without any), tintHex (the criteria's tint: the
//   working hue, else the assignee's, else "" for the person's own colour),
//   properties (ComponentVariants::properties), usageBlock
//   (ComponentVariants::usage, null without usage)
#include <optional>
#include <string>

#include <QVariant>

#include "loading/TaskDetailVM.h"

namespace tarnwick::TaskDetailMap {

QVariant from(const std::optional<TaskDetailVM>& detail);

// The criteria count, its bar's fraction and the criteria tint (see above).
std::string countText(const TaskDetailVM& detail);
double fraction(const TaskDetailVM& detail);
std::string tintHex(const TaskDetailVM& detail);

}  // namespace tarnwick::TaskDetailMap
