/*
 * Builds the detail of one plan or one milestone. Both entry points follow the same path inside a
 * single read transaction: find the row, find its project, read its tasks and its usage total,
 * then hand everything to one shared assembly step. That step reads agents, sessions, file counts
 * and usage per task once for the whole list, then makes a card per task. The total comes from its
 * own query and is not the sum of the per-task figures.
 */
#include "loading/PlanDetailLoader.h"

#include <algorithm>
#include <map>

#include "core/usage/Pricing.h"
#include "core/usage/UsageFormat.h"
#include "core/usage/UsageQueries.h"
#include "data/Milestone.h"
#include "data/Queries.h"
#include "data/QueriesBoard.h"
#include "loading/BoardMapper.h"
#include "loading/BoardReads.h"

namespace tarnwick::PlanDetailLoader {

namespace {

constexpr size_t expensiveLimit = 5;

PlanDetailVM assemble(SQLite::Database& db, const Project& project, const std::string& id, const std::string& title,
                      const std::string& body, PlanStatus status, const std::vector<Task>& tasks,
                      const UsageTotals& total, const ActorRef& you, Timestamp::Date now) {
  std::vector<Agent> agents = BoardReads::agentsExceptPerson(db);
  std::vector<AgentSession> sessions = BoardReads::sessionsThatCount(db, now);
  // No milestone names: cards of a plan or milestone detail never show one.
  BoardMapper mapper{project, ActorDirectory(agents, you), RelativeTime{now, UserCalendar::current()},
                     BoardReads::activeAgentIDs(agents, sessions, now), {}};
  BoardMapper::FileCounts fileCounts = BoardReads::fileCounts(db, project.id, tasks);
  // A failed usage read gives an empty map here, so the cards still load and only the costly list
  // stays empty.
  std::map<std::string, UsageTotals> usageByTask =
      BoardReads::usageOrEmpty([&] { return UsageQueries::totalsByTask(db, project.id, Pricing::shared()); });

  PlanDetailVM detail;
  detail.id = id;
  detail.title = title;
  detail.bodyMarkdown = body;
  detail.status = status;

  // The pointers refer into tasks and usageByTask, so neither may change until the loop over
  // costly has finished.
  std::vector<std::pair<const Task*, const UsageTotals*>> costly;
  for (const Task& task : tasks) {
    auto usage = usageByTask.find(task.id);
    if (usage != usageByTask.end() && usage->second.totalTokens() != 0) costly.emplace_back(&task, &usage->second);
  }
  // The stable sort keeps tasks with equal token counts in query order, so the list doesn't
  // shuffle between loads. Token counts 0, 50, 900, 50, 300, 20, 10 become 900, 300, 50, 50, 20
  // after the zero is skipped and the cut to five.
  std::stable_sort(costly.begin(), costly.end(), [](const auto& a, const auto& b) {
    return a.second->totalTokens() > b.second->totalTokens();
  });
  // The size check matters: resizing a shorter list would add null pairs, which the next loop
  // dereferences.
  if (costly.size() > expensiveLimit) costly.resize(expensiveLimit);
  for (const auto& [task, usage] : costly) {
    detail.mostExpensive.push_back({task->id, mapper.key(*task), task->title, UsageFormat::summary(*usage)});
  }

  for (const Task& task : tasks) {
    if (task.status == TaskStatus::done) ++detail.doneCount;
    auto count = fileCounts.find(task.id);
    // A task without an entry in fileCounts gets a count of zero.
    detail.tasks.push_back(mapper.card(task, count == fileCounts.end() ? 0 : count->second));
  }
  detail.totalCount = static_cast<int>(tasks.size());
  if (total.totalTokens() != 0) detail.usage = total;
  return detail;
}

}  // namespace

std::optional<PlanDetailVM> loadPlan(TarnwickDatabase& database, const std::string& planID, const ActorRef& you,
                                     Timestamp::Date now) {
  return database.read([&](SQLite::Database& db) -> std::optional<PlanDetailVM> {
    auto plan = Queries::plan(db, planID);
    if (!plan) return std::nullopt;
    auto project = Queries::project(db, plan->projectId);
    if (!project) return std::nullopt;
    std::vector<Task> tasks = Queries::planTasks(db, planID);
    UsageTotals total =
        BoardReads::usageOrEmpty([&] { return UsageQueries::planTotals(db, planID, Pricing::shared()); });
    return assemble(db, *project, plan->id, plan->title, plan->body, plan->status, tasks, total, you, now);
  });
}

std::optional<PlanDetailVM> loadMilestone(TarnwickDatabase& database, const std::string& milestoneID,
                                          const ActorRef& you, Timestamp::Date now) {
  return database.read([&](SQLite::Database& db) -> std::optional<PlanDetailVM> {
    auto milestone = Queries::milestone(db, milestoneID);
    if (!milestone) return std::nullopt;
    auto project = Queries::project(db, milestone->projectId);
    if (!project) return std::nullopt;
    std::vector<Task> tasks = Queries::milestoneTasks(db, milestoneID);
    UsageTotals total =
        BoardReads::usageOrEmpty([&] { return UsageQueries::milestoneTotals(db, milestoneID, Pricing::shared()); });
    // A milestone has no body or status of its own here, so fixed values fill those two arguments.
    return assemble(db, *project, milestone->id, milestone->name, "", PlanStatus::active, tasks, total, you, now);
  });
}

}  // namespace tarnwick::PlanDetailLoader
