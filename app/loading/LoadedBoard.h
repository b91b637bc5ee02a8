#pragma once
// Everything the main window shows for one project, built whole by one load
// and then only read. It has no equality: a new load always replaces it.

#include <vector>

#include "data/Project.h"
#include "loading/ActivityRowVM.h"
#include "loading/ActorDirectory.h"
#include "loading/AgentRowVM.h"
#include "loading/BoardVM.h"
#include "loading/ClosedThisWeekVM.h"
#include "loading/MilestoneRowVM.h"
#include "loading/PlanRowVM.h"
#include "loading/ProjectRowVM.h"
#include "loading/TaskCardVM.h"

namespace tarnwick {

struct LoadedBoard {
  Project project;
  BoardVM board;
  std::vector<ActivityRowVM> activity;  // at most 50, newest first
  ClosedThisWeekVM closed;
  std::vector<AgentRowVM> agentRows;  // agent creation order
  ProjectRowVM projectRow;
  // Projects neither archived nor trashed, by name; this project's row is
  // `projectRow` itself.
  std::vector<ProjectRowVM> allProjectRows;
  std::vector<PlanRowVM> planRows;  // active plans, oldest first
  std::vector<MilestoneRowVM> milestoneRows;  // milestones with tasks, by name
  std::vector<TaskCardVM> backlogCards;  // by sort order
  ActorDirectory actorDirectory;
};

}  // namespace tarnwick
