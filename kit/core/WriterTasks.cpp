// Creating work items: tasks (alone or with a plan) and bugs.

#include <map>
#include <string>
#include <vector>

#include "core/GraphemeText.h"
#include "core/TaskWrites.h"
#include "core/Writer.h"
#include "data/ActivityLog.h"
#include "data/Identifiers.h"
#include "data/Queries.h"
#include "data/SearchIndex.h"

namespace tarnwick {

namespace {

constexpr std::size_t maxTasksPerCall = 50;
// Raw error output can be huge (whole stack dumps); the bug keeps the start.
constexpr std::size_t maxErrorTextCharacters = 4000;

// A new task row that takes the project's next number (advancing the counter
// in `project`, which the caller writes back) and carries the bookkeeping
// every new row shares; the caller fills in the rest.
Task numberedTask(Project& project, TaskKind kind, const std::string& actor, const std::string& now) {
  Task task;
  task.id = Identifiers::make();
  task.projectId = project.id;
  task.number = project.nextNumber;
  project.nextNumber += 1;
  task.kind = kind;
  task.blocked = false;
  task.archived = false;
  task.createdAt = now;
  task.createdBy = actor;
  task.updatedAt = now;
  task.updatedBy = actor;
  return task;
}

// The bug's actual behaviour with its raw error output fenced below it.
std::optional<std::string> assembleActual(const BugInput& bug) {
  std::string actual = bug.actual.value_or("");
  if (bug.errorText && !bug.errorText->empty()) {
    const std::string fence =
        "```\n" + GraphemeText::prefix(*bug.errorText, maxErrorTextCharacters) + "\n```";
    actual = actual.empty() ? fence : actual + "\n\n" + fence;
  }
  if (actual.empty()) return std::nullopt;
  return actual;
}

std::string bugSearchBody(const Task& bug) {
  std::string body;
  for (const auto* part : {&bug.reproSteps, &bug.expected, &bug.actual, &bug.environment}) {
    if (!*part || (*part)->empty()) continue;
    if (!body.empty()) body += "\n";
    body += **part;
  }
  return body;
}

}  // namespace

std::vector<Task> Writer::insertTasks(SQLite::Database& db, Project& project,
                                      const std::vector<TaskInput>& items, const std::string& actor,
                                      const std::string& now) const {
  std::vector<Task> created;
  created.reserve(items.size());
  // The largest sort order of each column this call adds to. Read once per
  // column and then advanced in step with the inserts, which gives exactly
  // what reading it again before every insert would (nothing else writes
  // inside this transaction) without scanning the column once per task.
  std::map<TaskStatus, double> columnEnd;
  for (const auto& item : items) {
    std::optional<std::string> milestoneId;
    if (item.milestoneName && !item.milestoneName->empty()) {
      milestoneId = TaskWrites::milestoneId(db, project.id, *item.milestoneName, now);
    }
    if (item.planId) TaskWrites::requirePlanNotForeign(db, *item.planId, project.id);

    const TaskStatus status = item.status == TaskStatus::backlog ? TaskStatus::backlog : TaskStatus::todo;
    // One call's tasks line up one after another at the end of each column.
    auto end = columnEnd.find(status);
    if (end == columnEnd.end()) end = columnEnd.emplace(status, Queries::maxSortOrder(db, project.id, status)).first;
    const double sortOrder = end->second + 1.0;
    end->second = sortOrder;

    Task task = numberedTask(project, TaskKind::task, actor, now);
    task.type = item.type;
    task.title = item.title;
    task.description = item.description;
    task.status = status;
    task.priority = item.priority;
    task.sortOrder = sortOrder;
    task.planId = item.planId;
    task.milestoneId = milestoneId;
    task.tags = item.tags;
    task.insert(db);

    for (std::size_t i = 0; i < item.criteria.size(); ++i) {
      TaskCriterion criterion{Identifiers::make(), task.id, item.criteria[i], false,
                              std::nullopt,        std::nullopt, static_cast<int64_t>(i)};
      criterion.insert(db);
    }

    SearchIndex::insertNew(db, SearchIndex::Kind::task, task.id, project.id, task.title, task.description);
    ActivityLog::record(db, project.id, ActivityEntity::task, task.id, ActivityAction::created, actor,
                        "added " + taskKey(project, task.number) + " to " +
                            (status == TaskStatus::backlog ? "Backlog" : "Todo"),
                        std::nullopt, now);
    created.push_back(std::move(task));
  }
  project.update(db);
  // Only new tasks went in, each at the end of its column.
  for (const auto& [status, end] : columnEnd) Queries::keepColumnEnd(db, project.id, status, end);
  return created;
}

std::vector<Task> Writer::addTasks(const std::string& projectId, const std::vector<TaskInput>& items,
                                   const std::string& actor) const {
  if (items.empty() || items.size() > maxTasksPerCall) {
    throw TarnwickError::invalidArgument("add_tasks takes 1\u201350 tasks.");
  }
  const std::string now = clock();
  return transactAndPost([&](SQLite::Database& db) {
    Project project = requireProject(db, projectId);
    return insertTasks(db, project, items, actor, now);
  });
}

WritePlanResult Writer::writePlan(const std::string& projectId, const std::string& title,
                                  const std::string& body, const std::optional<std::string>& planId,
                                  const std::optional<PlanStatus>& status,
                                  const std::vector<TaskInput>& tasks, const std::string& actor) const {
  const std::string now = clock();
  return transactAndPost([&](SQLite::Database& db) {
    Project project = requireProject(db, projectId);

    // A plan of another project counts as no plan: writing through it would
    // let one project's call rewrite another project's plan.
    std::optional<Plan> existing = planId ? Queries::plan(db, *planId) : std::nullopt;
    if (existing && existing->projectId != project.id) existing.reset();

    Plan plan;
    bool updated = false;
    if (existing) {
      plan = *existing;
      plan.title = title;
      plan.body = body;
      if (status) plan.status = *status;
      plan.updatedAt = now;
      plan.updatedBy = actor;
      plan.update(db);
      updated = true;
    } else {
      plan = Plan{Identifiers::make(), project.id, title, body, status.value_or(PlanStatus::active),
                  now, actor, now, actor};
      plan.insert(db);
    }

    if (updated) {
      SearchIndex::replace(db, SearchIndex::Kind::plan, plan.id, project.id, plan.title, plan.body, existing->title);
    } else {
      SearchIndex::insertNew(db, SearchIndex::Kind::plan, plan.id, project.id, plan.title, plan.body);
    }
    ActivityLog::record(db, project.id, ActivityEntity::plan, plan.id,
                        updated ? ActivityAction::updated : ActivityAction::created, actor,
                        (updated ? "updated the plan " : "wrote the plan ") + title, std::nullopt, now);

    WritePlanResult result{plan, {}};
    if (!tasks.empty()) {
      std::vector<TaskInput> items = tasks;
      for (auto& item : items) item.planId = plan.id;
      for (const auto& task : insertTasks(db, project, items, actor, now)) {
        result.createdTaskKeys.push_back(taskKey(project, task.number));
      }
    }
    return result;
  });
}

Task Writer::reportBug(const std::string& projectId, const BugInput& bug, const std::string& actor) const {
  const std::string now = clock();
  return transactAndPost([&](SQLite::Database& db) {
    Project project = requireProject(db, projectId);
    Task task = numberedTask(project, TaskKind::bug, actor, now);
    task.type = TaskType::feature;
    task.title = bug.title;
    task.description = "";
    task.status = TaskStatus::todo;
    task.priority = bug.priority;
    task.sortOrder = Queries::maxSortOrder(db, project.id, TaskStatus::todo) + 1.0;
    task.severity = bug.severity;
    task.reproSteps = bug.reproSteps;
    task.expected = bug.expected;
    task.actual = assembleActual(bug);
    task.environment = bug.environment;
    task.insert(db);

    for (const auto& path : bug.files) TaskWrites::recordFile(db, task.id, path, actor, now);
    project.update(db);

    SearchIndex::insertNew(db, SearchIndex::Kind::bug, task.id, project.id, task.title, bugSearchBody(task));
    ActivityLog::record(db, project.id, ActivityEntity::task, task.id, ActivityAction::bugReported, actor,
                        "reported bug " + taskKey(project, task.number), std::nullopt, now);
    Queries::keepColumnEnd(db, project.id, TaskStatus::todo, task.sortOrder);
    return task;
  });
}

}  // namespace tarnwick
