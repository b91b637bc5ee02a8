#pragma once
// The open task's detail as QML reads it (null for none):
//   key, projectName, projectKey, title, status ("in_progress", ...),
//   statusTitle ("In progress"), workingHueHex, startedText,
//   descriptionMarkdown, criteria: [{id, text, done, checkedByAgent (actor or
//   null)}], doneCount, files: [text], notes: [{id, actor, timeText, body}],
//   priorityLabel, type ("feature", ...), assigned (actor or null), createdBy,
//   planName, milestoneName, branch, commit (empty when none), history:
//   [{id, actor, text, timeText}], promptText, usage (VariantValues::usage)
#include <optional>

#include <QVariant>

#include "loading/TaskDetailVM.h"

namespace tarnwick::TaskDetailMap {

QVariant from(const std::optional<TaskDetailVM>& detail);

}  // namespace tarnwick::TaskDetailMap
