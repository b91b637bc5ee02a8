#pragma once
// The pure translation from store records to the board's and the task
// detail's view models. A mapper holds the context every mapping needs and
// keeps no state: the same context and records always give the same values.
// Safe to use from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "data/Activity.h"
#include "data/Agent.h"
#include "data/AgentSession.h"
#include "data/Project.h"
#include "data/Task.h"
#include "loading/ActivityRowVM.h"
#include "loading/ActorDirectory.h"
#include "loading/AgentRowVM.h"
#include "loading/BoardVM.h"
#include "loading/ClosedThisWeekVM.h"
#include "loading/DetailSource.h"
#include "loading/ProjectRowVM.h"
#include "loading/RelativeTime.h"
#include "loading/TaskCardVM.h"
#include "loading/TaskDetailVM.h"

namespace tarnwick {

struct BoardMapper {
  // Completions of one actor, as the closed-this-week read returns them.
  struct ClosedCount {
    std::string actorID;
    int64_t count = 0;
    bool operator==(const ClosedCount&) const = default;
  };

  using FileCounts = std::unordered_map<std::string, int>;

  Project project;  // its key prefix builds every task key
  ActorDirectory directory;
  RelativeTime time;
  std::unordered_set<std::string> activeAgentIDs;  // a session seen < 600 s before now
  std::unordered_map<std::string, std::string> milestonesByID;

  // The task key PREFIX-N of this project.
  std::string key(const Task& task) const;

  TaskCardVM card(const Task& task, int filesCount) const;
  // The four board columns (todo, in progress, in review, done). Done holds
  // the ten latest completions; the others sort by priority, sort order and
  // creation. Archived, backlog and cancelled tasks enter no column.
  std::vector<ColumnVM> columns(const std::vector<Task>& tasks, const FileCounts& filesCountByTask) const;
  BoardVM boardVM(const std::vector<Task>& tasks, const FileCounts& filesCountByTask,
                  const ClosedThisWeekVM& closed) const;
  // "Agents closed X of Y tasks this week"; everyone but the person counts as
  // an agent.
  std::string closedSummary(const ClosedThisWeekVM& closed) const;
  ClosedThisWeekVM closedThisWeek(const std::vector<ClosedCount>& counts) const;
  // Activity newest first in, feed rows in the same order out.
  std::vector<ActivityRowVM> activityRows(const std::vector<Activity>& activity) const;
  // Agents in creation order, sessions most recent first (each agent's latest
  // among them: BoardReads::sessionsThatCount), the board's tasks. Hidden agents and agents without a session get no row.
  std::vector<AgentRowVM> agentRows(const std::vector<Agent>& agents, const std::vector<AgentSession>& sessions,
                                    const std::vector<Task>& tasks) const;
  ProjectRowVM projectRow(const std::vector<Task>& tasks, const std::vector<Activity>& activity) const;

  // The whole task detail, without usage (the loader adds it).
  TaskDetailVM detailVM(const DetailSource& source) const;

 private:
  std::string idleText(std::string_view lastSeenAt) const;
  std::vector<HistoryItemVM> collapsedHistory(const std::vector<Activity>& history, const std::string& detailKey) const;
  std::string statusLine(const Task& task, const std::vector<Activity>& history,
                         const std::optional<ActorRef>& assigned) const;
  static std::optional<std::string> collapsedText(ActivityAction action, size_t count);
};

}  // namespace tarnwick
