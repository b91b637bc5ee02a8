#pragma once
// The open task's detail as QML reads it (DetailValues.h; not valid for
// none).
#include <optional>
#include <string>

#include "loading/TaskDetailVM.h"
#include "model/bridge/DetailValues.h"

namespace tarnwick::TaskDetailMap {

TaskDetailValue from(const std::optional<TaskDetailVM>& detail);

// The criteria count, its bar's fraction and the criteria tint (DetailValues.h).
std::string countText(const TaskDetailVM& detail);
double fraction(const TaskDetailVM& detail);
std::string tintHex(const TaskDetailVM& detail);

}  // namespace tarnwick::TaskDetailMap
