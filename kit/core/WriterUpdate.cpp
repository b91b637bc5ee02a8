// Applying a partial change to one task.

#include <charconv>
#include <string>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "core/TaskWrites.h"
#include "core/Writer.h"
#include "data/ActivityLog.h"
#include "data/Identifiers.h"
#include "data/PooledConnection.h"
#include "data/Queries.h"
#include "data/QueriesLookup.h"
#include "data/SearchIndex.h"

namespace tarnwick {

namespace {

// One change the update made, written as an activity row after the task row.
struct PendingEntry {
  ActivityAction action;
  std::string summary;
  std::optional<std::string> detail;
};

// A criterion reference that reads as a whole decimal number (an optional
// sign, then digits only), as agents write "2" for the second criterion.
std::optional<int64_t> decimalInteger(const std::string& text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return negative ? -value : value;
}

// Whole-text comparison that ignores letter case the Unicode way (full case
// folding, so "STRASSE" matches "Straße").
bool equalIgnoringCase(const std::string& a, const std::string& b) {
  return icu::UnicodeString::fromUTF8(a).caseCompare(icu::UnicodeString::fromUTF8(b),
                                                     U_FOLD_CASE_DEFAULT) == 0;
}

// The criterion an entry of checkCriteria names: the n-th (1-based) when it is
// a number in range, else the first whose text matches ignoring case.
std::optional<std::size_t> criterionIndex(const std::vector<TaskCriterion>& criteria,
                                          const std::string& entry) {
  if (auto n = decimalInteger(entry); n && *n >= 1 && static_cast<uint64_t>(*n) <= criteria.size()) {
    return static_cast<std::size_t>(*n - 1);
  }
  for (std::size_t i = 0; i < criteria.size(); ++i) {
    if (equalIgnoringCase(criteria[i].text, entry)) return i;
  }
  return std::nullopt;
}

std::string noSuchCriterion(const std::string& key, const std::string& entry, std::size_t count) {
  const std::string quotedEntry = "\"" + entry + "\"";
  if (count == 0) return key + " has no acceptance criteria, so " + quotedEntry + " names none. Add them with add_criteria.";
  return key + " has no criterion " + quotedEntry + ". Name one by its number (1 to " + std::to_string(count) +
         ") or its exact text.";
}

// The agent's display name for summaries; the id itself when no agent has it.
// A failing lookup must not fail the update over a summary's wording.
std::string agentName(SQLite::Database& db, const std::string& id) {
  try {
    if (auto agent = Queries::agent(db, id)) return agent->displayName;
  } catch (const std::exception&) {
  }
  return id;
}

// What one updateTask call works on: the task as it will be stored, and
// the activity rows it will write after it, in the order of the changes.
struct UpdateWork {
  SQLite::Database& db;
  Task& task;
  const std::string& key;
  const std::string& actor;
  const std::string& now;
  std::vector<PendingEntry> entries;
  bool searchTextChanged = false;

  void note(ActivityAction action, std::string summary, std::optional<std::string> detail = std::nullopt) {
    entries.push_back({action, std::move(summary), std::move(detail)});
  }
};

// Status (with the dates a move to and from Done or In Progress sets) and
// the place in the column.
void updateColumn(UpdateWork& work, const TaskUpdate& update) {
  Task& task = work.task;
  if (update.status && *update.status != task.status) {
    const TaskStatus from = task.status;
    const TaskStatus to = *update.status;
    if (to == TaskStatus::done) {
      task.completedAt = work.now;
      work.note(ActivityAction::completed, "completed " + work.key, TaskWrites::statusDetail(from, to));
    } else {
      if (from == TaskStatus::done) {
        task.completedAt.reset();
        work.note(ActivityAction::reopened, "reopened " + work.key, TaskWrites::statusDetail(from, to));
      } else {
        work.note(ActivityAction::moved, "moved " + work.key + " to " + std::string(displayName(to)),
                  TaskWrites::statusDetail(from, to));
      }
      if (to == TaskStatus::inProgress && !task.startedAt) task.startedAt = work.now;
    }
    task.status = to;
  }
  if (update.sortOrder && *update.sortOrder != task.sortOrder) task.sortOrder = *update.sortOrder;
}

// Title and description: the texts search indexes.
void updateTexts(UpdateWork& work, const TaskUpdate& update) {
  Task& task = work.task;
  if (update.title && *update.title != task.title) {
    task.title = *update.title;
    work.searchTextChanged = true;
    work.note(ActivityAction::updated, "renamed " + work.key);
  }
  if (update.description && *update.description != task.description) {
    task.description = *update.description;
    work.searchTextChanged = true;
    work.note(ActivityAction::updated, "updated the description of " + work.key);
  }
}

void updatePriority(UpdateWork& work, const TaskUpdate& update) {
  if (!update.priority) return;
  const int64_t priority = detail::clampPriority(*update.priority);
  if (priority == work.task.priority) return;
  work.task.priority = priority;
  work.note(ActivityAction::updated, "set " + work.key + " to " + std::string(Priority::label(priority)));
}

// Blocked, the assignee and the branch: who works on it, where, and whether
// they can.
void updateWorkState(UpdateWork& work, const TaskUpdate& update) {
  Task& task = work.task;
  if (update.blocked && *update.blocked != task.blocked) {
    task.blocked = *update.blocked;
    work.note(ActivityAction::updated, task.blocked ? "marked " + work.key + " blocked" : "unblocked " + work.key);
  }
  if (update.assignee.isPresent() && update.assignee.value() != task.assignee) {
    task.assignee = update.assignee.value();
    if (!task.assignee) {
      work.note(ActivityAction::updated, "unassigned " + work.key);
    } else if (*task.assignee == work.actor) {
      work.note(ActivityAction::updated, "picked up " + work.key);
    } else {
      work.note(ActivityAction::updated, "assigned " + work.key + " to " + agentName(work.db, *task.assignee));
    }
  }
  if (update.branch.isPresent() && update.branch.value() != task.branch) {
    task.branch = update.branch.value();
    work.note(ActivityAction::updated, task.branch && !task.branch->empty()
                                           ? "set " + work.key + " branch to " + *task.branch
                                           : "cleared the branch on " + work.key);
  }
}

void updateTags(UpdateWork& work, const TaskUpdate& update) {
  if (!update.tags) return;
  work.task.tags = *update.tags;
  work.note(ActivityAction::updated, "updated tags on " + work.key);
}

// The milestone and plan the task belongs to, and whether it is archived.
void updateGrouping(UpdateWork& work, const TaskUpdate& update) {
  Task& task = work.task;
  if (update.milestoneName && !update.milestoneName->empty()) {
    task.milestoneId = TaskWrites::milestoneId(work.db, task.projectId, *update.milestoneName, work.now);
    work.note(ActivityAction::updated, "set the milestone of " + work.key + " to " + *update.milestoneName);
  }
  if (update.planId.isPresent() && update.planId.value() != task.planId) {
    if (update.planId.hasValue()) TaskWrites::requirePlanNotForeign(work.db, *update.planId.value(), task.projectId);
    task.planId = update.planId.value();
    work.note(ActivityAction::updated,
              task.planId ? "attached " + work.key + " to a plan" : "detached " + work.key + " from its plan");
  }
  if (update.archive && *update.archive != task.archived) {
    task.archived = *update.archive;
    if (task.archived) {
      work.note(ActivityAction::archived, "archived " + work.key);
    } else {
      work.note(ActivityAction::updated, "un-archived " + work.key);
    }
  }
}

// Acceptance criteria added, then ticked.
void updateCriteria(UpdateWork& work, const TaskUpdate& update) {
  const Task& task = work.task;
  if (update.addCriteria && !update.addCriteria->empty()) {
    const int64_t base = Queries::nextCriterionPosition(work.db, task.id);
    for (std::size_t i = 0; i < update.addCriteria->size(); ++i) {
      TaskCriterion criterion{Identifiers::make(), task.id,     (*update.addCriteria)[i],
                              false,               std::nullopt, std::nullopt,
                              base + static_cast<int64_t>(i)};
      criterion.insert(work.db);
    }
    work.note(ActivityAction::updated, "added acceptance criteria to " + work.key);
  }
  if (update.checkCriteria && !update.checkCriteria->empty()) {
    // Read once on purpose: an entry naming a criterion an earlier entry of
    // this call ticked sees it as still open and ticks it again.
    const std::vector<TaskCriterion> criteria = Queries::criteria(work.db, task.id);
    for (const auto& entry : *update.checkCriteria) {
      const auto index = criterionIndex(criteria, entry);
      // An entry that names no criterion fails the whole update: answered
      // "Updated", the agent would believe it had ticked something.
      if (!index) throw TarnwickError::invalidArgument(noSuchCriterion(work.key, entry, criteria.size()));
      if (criteria[*index].done) continue;
      TaskCriterion ticked = criteria[*index];
      ticked.done = true;
      ticked.doneBy = work.actor;
      ticked.doneAt = work.now;
      ticked.update(work.db);
      work.note(ActivityAction::criteriaChecked, "checked a criterion on " + work.key);
    }
  }
}

// The files and the commit the work touched.
void updateWorkRecord(UpdateWork& work, const TaskUpdate& update) {
  const Task& task = work.task;
  if (update.filesTouched && !update.filesTouched->empty()) {
    int64_t recorded = 0;
    for (const auto& path : *update.filesTouched) {
      if (TaskWrites::recordFile(work.db, task.id, path, work.actor, work.now)) ++recorded;
    }
    if (recorded > 0) {
      work.note(ActivityAction::updated, "recorded " + std::to_string(recorded) + " file" +
                                             (recorded == 1 ? "" : "s") + " on " + work.key);
    }
  }
  if (update.commit &&
      TaskWrites::linkCommit(work.db, task.id, update.commit->hash, update.commit->subject, work.now, "agent")) {
    work.note(ActivityAction::commitLinked,
              "linked commit " + TaskWrites::shortHash(update.commit->hash) + " to " + work.key);
  }
}

}  // namespace

Task Writer::updateTask(const std::string& taskId, const TaskUpdate& update, const std::string& actor) const {
  const std::string now = clock();
  return transactAndPost([&](SQLite::Database& db) {
    auto found = Queries::task(db, taskId);
    if (!found) throw TarnwickError::taskNotFound(taskId);
    Task task = *found;
    const std::string key = taskKey(requireProject(db, task.projectId), task.number);

    // The activity rows come in this order.
    UpdateWork work{db, task, key, actor, now, {}, false};
    updateColumn(work, update);
    updateTexts(work, update);
    updatePriority(work, update);
    updateWorkState(work, update);
    updateTags(work, update);
    updateGrouping(work, update);
    updateCriteria(work, update);
    updateWorkRecord(work, update);

    task.updatedAt = now;
    task.updatedBy = actor;
    task.update(db);

    // A trashed task stays out of search until it is restored; restoring
    // indexes its current title and description.
    if (work.searchTextChanged && !task.deletedAt) {
      SearchIndex::replace(db, task.kind == TaskKind::bug ? SearchIndex::Kind::bug : SearchIndex::Kind::task,
                           task.id, task.projectId, task.title, task.description, found->title);
    }

    for (const auto& entry : work.entries) {
      ActivityLog::record(db, task.projectId, ActivityEntity::task, task.id, entry.action, actor, entry.summary,
                          entry.detail, now);
    }
    return task;
  });
}

}  // namespace tarnwick
