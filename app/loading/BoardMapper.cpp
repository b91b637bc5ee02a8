/*
 * Translates store records into the board, the activity feed and the sidebar rows. Tasks are
 * grouped by status, sorted and turned into cards, while the board's counts come from the full
 * task list. Actors are drawn through the shared directory, and ages are measured against the one
 * `time.now` of the mapper, so the results of one mapper agree with each other.
 */
#include "loading/BoardMapper.h"

#include <algorithm>
#include <chrono>

#include "core/TaskKey.h"
#include "loading/DisplayText.h"
#include "loading/DrawnText.h"

namespace tarnwick {

namespace {

constexpr size_t doneColumnLimit = 10;
// Compared strictly in projectRow: an entry 299 s old marks the project as active, one exactly 300
// s old does not.
constexpr double activeProjectSeconds = 300;

// Backlog tasks count as open, so an open count can be higher than the number of unfinished cards
// in the columns.
bool isOpen(const Task& task) {
  return !task.archived && task.status != TaskStatus::done && task.status != TaskStatus::cancelled;
}

// A task missing from the map has no recorded files, so absence reads as zero.
int fileCount(const BoardMapper::FileCounts& counts, const std::string& taskId) {
  auto found = counts.find(taskId);
  return found == counts.end() ? 0 : found->second;
}

}  // namespace

std::string BoardMapper::key(const Task& task) const {
  return TaskKey::format(project.keyPrefix, task.number);
}

TaskCardVM BoardMapper::card(const Task& task, int filesCount) const {
  TaskCardVM card;
  card.id = task.id;
  card.key = key(task);
  card.title = task.title;
  // The label is taken from the clamped number, so the two agree on the card even when the stored
  // priority is out of range.
  card.priority = Priority::clamp(task.priority);
  card.priorityLabel = std::string(Priority::label(card.priority));
  card.isBug = task.kind == TaskKind::bug;
  if (card.isBug && task.severity) card.severityLabel = DisplayText::capitalizedFirst(toText(*task.severity));
  // An unassigned task is drawn with its creator.
  card.actor = directory.actor(task.assignee ? *task.assignee : task.createdBy);
  card.filesCount = filesCount;
  card.status = task.status;
  // The assignee is tested for presence before it is dereferenced. The person never counts as
  // working, and an agent does only while its id is in activeAgentIDs.
  card.isWorking = task.status == TaskStatus::inProgress && task.assignee && *task.assignee != Actor::human &&
                   activeAgentIDs.contains(*task.assignee);
  card.sortOrder = task.sortOrder;
  card.blocked = task.blocked;
  card.tags.reserve(task.tags.size());
  for (const std::string& tag : task.tags) card.tags.push_back(DrawnText::heldTag(tag));
  card.createdByHuman = task.createdBy == Actor::human;
  // A milestone id that the map does not know leaves the name unset.
  if (task.milestoneId) {
    if (auto found = milestonesByID.find(*task.milestoneId); found != milestonesByID.end()) {
      card.milestoneName = found->second;
    }
  }
  return card;
}

std::vector<ColumnVM> BoardMapper::columns(const std::vector<Task>& tasks, const FileCounts& filesCountByTask) const {
  std::vector<ColumnVM> result;
  result.reserve(boardColumns().size());
  for (TaskStatus status : boardColumns()) {
    // Holds pointers into `tasks`, so sorting moves no task records. They stay valid because the
    // list is not changed during the call.
    std::vector<const Task*> members;
    for (const Task& task : tasks) {
      if (!task.archived && task.status == status) members.push_back(&task);
    }
    if (status == TaskStatus::done) {
      // A task without a completion time sorts as the empty text: last.
      static const std::string none;
      // Compares the stored texts in descending order, which puts the latest completion first as
      // long as text order follows time order.
      std::stable_sort(members.begin(), members.end(), [](const Task* a, const Task* b) {
        return a->completedAt.value_or(none) > b->completedAt.value_or(none);
      });
      // Cut only after the sort: of 14 finished tasks the ten latest stay. Cutting earlier could
      // drop a recent one.
      if (members.size() > doneColumnLimit) members.resize(doneColumnLimit);
    } else {
      std::stable_sort(members.begin(), members.end(), [](const Task* a, const Task* b) {
        // Lower numbers come first, and sort order matters only within one priority: priority 1
        // with sort order 5 precedes priority 2 with sort order 0. Creation time breaks the
        // remaining ties.
        if (a->priority != b->priority) return a->priority < b->priority;
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->createdAt < b->createdAt;
      });
    }
    ColumnVM column{status, {}};
    column.cards.reserve(members.size());
    for (const Task* task : members) column.cards.push_back(card(*task, fileCount(filesCountByTask, task->id)));
    result.push_back(std::move(column));
  }
  return result;
}

BoardVM BoardMapper::boardVM(const std::vector<Task>& tasks, const FileCounts& filesCountByTask,
                             const ClosedThisWeekVM& closed) const {
  BoardVM board;
  board.projectName = project.name;
  board.projectKey = project.keyPrefix;
  board.columns = columns(tasks, filesCountByTask);
  // Counts from the tasks rather than the columns, so backlog tasks and completions beyond the
  // Done limit are included. A cancelled task that is not archived sets hasTasks but adds to no
  // count.
  for (const Task& task : tasks) {
    if (task.archived) continue;
    board.hasTasks = true;
    if (isOpen(task)) {
      ++board.openCount;
      if (task.kind == TaskKind::bug) ++board.openBugCount;
    }
    if (task.status == TaskStatus::inProgress) ++board.inProgressCount;
    if (task.status == TaskStatus::backlog) ++board.backlogCount;
  }
  board.closedThisWeekSummary = closedSummary(closed);
  return board;
}

// With segments of 2 for the person and 3 and 4 for two agents, this gives "Agents closed 7 of 9
// tasks this week". No segments give "0 of 0".
std::string BoardMapper::closedSummary(const ClosedThisWeekVM& closed) const {
  int64_t byAgents = 0;
  int64_t all = 0;
  for (const auto& segment : closed.segments) {
    all += segment.count;
    if (segment.actor.id != Actor::human) byAgents += segment.count;
  }
  return "Agents closed " + std::to_string(byAgents) + " of " + std::to_string(all) + " tasks this week";
}

ClosedThisWeekVM BoardMapper::closedThisWeek(const std::vector<ClosedCount>& counts) const {
  ClosedThisWeekVM closed;
  closed.segments.reserve(counts.size());
  for (const ClosedCount& count : counts) {
    closed.segments.push_back({directory.actor(count.actorID), static_cast<int>(count.count)});
  }
  return closed;
}

std::vector<ActivityRowVM> BoardMapper::activityRows(const std::vector<Activity>& activity) const {
  std::vector<ActivityRowVM> rows;
  rows.reserve(activity.size());
  for (const Activity& row : activity) {
    // The feed row needs an id, which BoardDiff uses to tell new rows from old ones, so a record
    // without one is skipped.
    if (!row.id) continue;
    rows.push_back({*row.id, directory.actor(row.actor), row.summary, time.shortText(row.createdAt)});
  }
  return rows;
}

std::vector<AgentRowVM> BoardMapper::agentRows(const std::vector<Agent>& agents,
                                               const std::vector<AgentSession>& sessions,
                                               const std::vector<Task>& tasks) const {
  // Only each agent's latest session matters: the greatest last-seen text,
  // the first of equal ones.
  std::unordered_map<std::string, const AgentSession*> latest;
  for (const AgentSession& session : sessions) {
    // When the agent already has an entry, emplace leaves it alone and returns its slot, so a
    // later session can replace it without a second lookup.
    auto [slot, inserted] = latest.emplace(session.agentId, &session);
    if (!inserted && slot->second->lastSeenAt < session.lastSeenAt) slot->second = &session;
  }
  std::unordered_map<std::string, const Task*> tasksByID;
  tasksByID.reserve(tasks.size());
  for (const Task& task : tasks) tasksByID.emplace(task.id, &task);

  std::vector<AgentRowVM> rows;
  for (const Agent& agent : agents) {
    if (agent.hidden) continue;
    auto found = latest.find(agent.id);
    if (found == latest.end()) continue;
    const AgentSession& session = *found->second;
    std::string statusLine;
    // An active agent is "Working on" a task only if its session names one that is in `tasks` and
    // still in progress. In every other case the line stays "Active now".
    if (activeAgentIDs.contains(agent.id)) {
      statusLine = "Active now";
      if (session.currentTaskId) {
        auto task = tasksByID.find(*session.currentTaskId);
        if (task != tasksByID.end() && task->second->status == TaskStatus::inProgress) {
          statusLine = "Working on " + key(*task->second);
        }
      }
    } else {
      statusLine = "Idle for " + idleText(session.lastSeenAt);
    }
    rows.push_back({agent.id, directory.actor(agent.id), std::move(statusLine)});
  }
  return rows;
}

// Divides by the largest unit that fits and drops the remainder: 3599 s gives "59m", 5400 s gives
// "1h" and 90000 s gives "1d". A time that cannot be read gives "a while".
std::string BoardMapper::idleText(std::string_view lastSeenAt) const {
  auto seen = Timestamp::date(lastSeenAt);
  if (!seen) return "a while";
  double seconds = std::chrono::duration<double>(time.now - *seen).count();
  if (seconds < 3600) return std::to_string(static_cast<long long>(seconds / 60)) + "m";
  if (seconds < 86400) return std::to_string(static_cast<long long>(seconds / 3600)) + "h";
  return std::to_string(static_cast<long long>(seconds / 86400)) + "d";
}

ProjectRowVM BoardMapper::projectRow(const std::vector<Task>& tasks, const std::vector<Activity>& activity) const {
  ProjectRowVM row;
  row.id = project.id;
  row.name = project.name;
  row.glyph = DisplayText::uppercasedPrefix(project.name, 1);
  row.openCount = static_cast<int>(std::count_if(tasks.begin(), tasks.end(), isOpen));
  row.isAllProjects = false;
  // Takes the hue of the first entry in list order that is recent and not the person's. Entries
  // that are too old or have an unreadable time are passed over without ending the search.
  for (const Activity& entry : activity) {
    if (entry.actor == Actor::human) continue;
    auto at = Timestamp::date(entry.createdAt);
    if (!at) continue;
    if (std::chrono::duration<double>(time.now - *at).count() < activeProjectSeconds) {
      row.activeAgentHueHex = directory.actor(entry.actor).hueHex;
      break;
    }
  }
  row.repoPath = project.repoPath;
  return row;
}

}  // namespace tarnwick
