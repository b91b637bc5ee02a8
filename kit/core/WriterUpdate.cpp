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

}  // namespace

Task Writer::updateTask(const std::string& taskId, const TaskUpdate& update, const std::string& actor) const {
  const std::string now = clock();
  return transactAndPost([&](SQLite::Database& db) {
    auto found = Queries::task(db, taskId);
    if (!found) throw TarnwickError::taskNotFound(taskId);
    Task task = *found;
    const std::string key = taskKey(requireProject(db, task.projectId), task.number);

    std::vector<PendingEntry> entries;
    bool searchTextChanged = false;

    if (update.status && *update.status != task.status) {
      const TaskStatus from = task.status;
      const TaskStatus to = *update.status;
      if (to == TaskStatus::done) {
        task.completedAt = now;
        entries.push_back({ActivityAction::completed, "completed " + key, TaskWrites::statusDetail(from, to)});
      } else {
        if (from == TaskStatus::done) {
          task.completedAt.reset();
          entries.push_back({ActivityAction::reopened, "reopened " + key, TaskWrites::statusDetail(from, to)});
        } else {
          entries.push_back({ActivityAction::moved, "moved " + key + " to " + std::string(displayName(to)),
                             TaskWrites::statusDetail(from, to)});
        }
        if (to == TaskStatus::inProgress && !task.startedAt) task.startedAt = now;
      }
      task.status = to;
    }

    if (update.title && *update.title != task.title) {
      task.title = *update.title;
      searchTextChanged = true;
      entries.push_back({ActivityAction::updated, "renamed " + key, std::nullopt});
    }

    if (update.description && *update.description != task.description) {
      task.description = *update.description;
      searchTextChanged = true;
      entries.push_back({ActivityAction::updated, "updated the description of " + key, std::nullopt});
    }

    if (update.priority && *update.priority != task.priority) {
      task.priority = *update.priority;
      entries.push_back(
          {ActivityAction::updated, "set " + key + " to " + std::string(Priority::label(task.priority)), std::nullopt});
    }

    if (update.sortOrder && *update.sortOrder != task.sortOrder) task.sortOrder = *update.sortOrder;

    if (update.blocked && *update.blocked != task.blocked) {
      task.blocked = *update.blocked;
      entries.push_back(
          {ActivityAction::updated, task.blocked ? "marked " + key + " blocked" : "unblocked " + key, std::nullopt});
    }

    if (update.assignee.isPresent() && update.assignee.value() != task.assignee) {
      task.assignee = update.assignee.value();
      std::string summary;
      if (!task.assignee) {
        summary = "unassigned " + key;
      } else if (*task.assignee == actor) {
        summary = "picked up " + key;
      } else {
        summary = "assigned " + key + " to " + agentName(db, *task.assignee);
      }
      entries.push_back({ActivityAction::updated, std::move(summary), std::nullopt});
    }

    if (update.branch.isPresent() && update.branch.value() != task.branch) {
      task.branch = update.branch.value();
      entries.push_back({ActivityAction::updated,
                         task.branch && !task.branch->empty() ? "set " + key + " branch to " + *task.branch
                                                              : "cleared the branch on " + key,
                         std::nullopt});
    }

    if (update.tags) {
      task.tags = *update.tags;
      entries.push_back({ActivityAction::updated, "updated tags on " + key, std::nullopt});
    }

    if (update.milestoneName && !update.milestoneName->empty()) {
      task.milestoneId = TaskWrites::milestoneId(db, task.projectId, *update.milestoneName, now);
      entries.push_back(
          {ActivityAction::updated, "set the milestone of " + key + " to " + *update.milestoneName, std::nullopt});
    }

    if (update.planId.isPresent() && update.planId.value() != task.planId) {
      if (update.planId.hasValue()) TaskWrites::requirePlanNotForeign(db, *update.planId.value(), task.projectId);
      task.planId = update.planId.value();
      entries.push_back({ActivityAction::updated,
                         task.planId ? "attached " + key + " to a plan" : "detached " + key + " from its plan",
                         std::nullopt});
    }

    if (update.archive && *update.archive != task.archived) {
      task.archived = *update.archive;
      entries.push_back(task.archived ? PendingEntry{ActivityAction::archived, "archived " + key, std::nullopt}
                                      : PendingEntry{ActivityAction::updated, "un-archived " + key, std::nullopt});
    }

    if (update.addCriteria && !update.addCriteria->empty()) {
      const int64_t base = Queries::nextCriterionPosition(db, task.id);
      for (std::size_t i = 0; i < update.addCriteria->size(); ++i) {
        TaskCriterion criterion{Identifiers::make(), task.id,     (*update.addCriteria)[i],
                                false,               std::nullopt, std::nullopt,
                                base + static_cast<int64_t>(i)};
        criterion.insert(db);
      }
      entries.push_back({ActivityAction::updated, "added acceptance criteria to " + key, std::nullopt});
    }

    if (update.checkCriteria && !update.checkCriteria->empty()) {
      // Read once on purpose: an entry naming a criterion an earlier entry of
      // this call ticked sees it as still open and ticks it again.
      const std::vector<TaskCriterion> criteria = Queries::criteria(db, task.id);
      for (const auto& entry : *update.checkCriteria) {
        const auto index = criterionIndex(criteria, entry);
        // An entry that names no criterion fails the whole update: answered
        // "Updated", the agent would believe it had ticked something.
        if (!index) throw TarnwickError::invalidArgument(noSuchCriterion(key, entry, criteria.size()));
        if (criteria[*index].done) continue;
        TaskCriterion ticked = criteria[*index];
        ticked.done = true;
        ticked.doneBy = actor;
        ticked.doneAt = now;
        ticked.update(db);
        entries.push_back({ActivityAction::criteriaChecked, "checked a criterion on " + key, std::nullopt});
      }
    }

    if (update.filesTouched && !update.filesTouched->empty()) {
      int64_t recorded = 0;
      for (const auto& path : *update.filesTouched) {
        if (TaskWrites::recordFile(db, task.id, path, actor, now)) ++recorded;
      }
      if (recorded > 0) {
        entries.push_back({ActivityAction::updated,
                           "recorded " + std::to_string(recorded) + " file" + (recorded == 1 ? "" : "s") + " on " + key,
                           std::nullopt});
      }
    }

    if (update.commit) {
      if (TaskWrites::linkCommit(db, task.id, update.commit->hash, update.commit->subject, now, "agent")) {
        entries.push_back({ActivityAction::commitLinked,
                           "linked commit " + TaskWrites::shortHash(update.commit->hash) + " to " + key,
                           std::nullopt});
      }
    }

    task.updatedAt = now;
    task.updatedBy = actor;
    task.update(db);

    // A trashed task stays out of search until it is restored; restoring
    // indexes its current title and description.
    if (searchTextChanged && !task.deletedAt) {
      SearchIndex::replace(db, task.kind == TaskKind::bug ? SearchIndex::Kind::bug : SearchIndex::Kind::task,
                           task.id, task.projectId, task.title, task.description, found->title);
    }

    for (const auto& entry : entries) {
      ActivityLog::record(db, task.projectId, ActivityEntity::task, task.id, entry.action, actor, entry.summary,
                          entry.detail, now);
    }
    return task;
  });
}

}  // namespace tarnwick
