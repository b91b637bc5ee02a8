#pragma once
// The board header figures and its four columns. Counts describe the tasks
// the loader read, never the whole table, and survive filtering unchanged.

#include <optional>
#include <string>
#include <vector>

#include "loading/ColumnVM.h"

namespace tarnwick {

struct BoardVM {
  std::string projectName;
  std::string projectKey;
  // Always four: todo, in progress, in review, done.
  std::vector<ColumnVM> columns;
  int openCount = 0;  // not archived; backlog, todo, in progress or in review
  int inProgressCount = 0;
  int openBugCount = 0;  // bugs neither done nor cancelled, backlog included
  int backlogCount = 0;
  std::string closedThisWeekSummary;  // "Agents closed X of Y tasks this week"
  std::optional<std::string> weekTokensSummary;  // "This week N tokens[ · cost]"
  bool hasTasks = false;

  bool operator==(const BoardVM&) const = default;
};

}  // namespace tarnwick
