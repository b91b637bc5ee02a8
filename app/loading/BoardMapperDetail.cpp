// The task detail share of BoardMapper: one DetailSource in, one TaskDetailVM
// out, with the history's runs collapsed and the status line worked out.
#include <algorithm>

#include "core/PromptBuilder.h"
#include "loading/BoardMapper.h"

namespace tarnwick {

namespace {

// An empty `what` would match at every position and the loop would never end, hence the early
// return. The search resumes behind each inserted text, so a replacement that contains `what` is
// not replaced again.
std::string replaceAll(std::string text, std::string_view what, std::string_view with) {
  if (what.empty()) return text;
  size_t at = 0;
  while ((at = text.find(what, at)) != std::string::npos) {
    text.replace(at, what.size(), with);
    at += with.size();
  }
  return text;
}

// Picks the actions from which statusLine may take its time and name. Any other action, such as a
// linked commit, leaves the status line as it was.
bool decidesStatus(ActivityAction action) {
  switch (action) {
    case ActivityAction::created:
    case ActivityAction::moved:
    case ActivityAction::completed:
    case ActivityAction::reopened:
    case ActivityAction::bugReported:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Fills the detail first and builds the prompt from it last. The key must be set before the
// history is collapsed, and criteria, notes and files must be complete before the prompt reads
// them.
TaskDetailVM BoardMapper::detailVM(const DetailSource& source) const {
  const Task& task = source.task;
  TaskDetailVM detail;
  detail.key = key(task);
  detail.projectName = source.project.name;
  detail.projectKey = source.project.keyPrefix;
  detail.title = task.title;
  detail.status = task.status;
  detail.type = task.type;
  detail.branch = task.branch;
  detail.descriptionMarkdown = task.description;
  detail.priority = Priority::clamp(task.priority);
  detail.priorityLabel = std::string(Priority::label(detail.priority));
  if (task.assignee) detail.assigned = directory.actor(*task.assignee);
  if (task.status == TaskStatus::inProgress && task.assignee && *task.assignee != Actor::human &&
      activeAgentIDs.contains(*task.assignee)) {
    // `assigned` was filled just above whenever the task has an assignee, which the condition
    // requires, so the dereference always finds a value.
    detail.workingHueHex = detail.assigned->hueHex;
  }

  // Sorts pointers because the source is const. Criteria with equal positions keep the order in
  // which they were read.
  std::vector<const TaskCriterion*> criteria;
  criteria.reserve(source.criteria.size());
  for (const TaskCriterion& criterion : source.criteria) criteria.push_back(&criterion);
  std::stable_sort(criteria.begin(), criteria.end(),
                   [](const TaskCriterion* a, const TaskCriterion* b) { return a->position < b->position; });
  for (const TaskCriterion* criterion : criteria) {
    CriterionVM vm{criterion->id, criterion->text, criterion->done, std::nullopt};
    // An agent is named only on a criterion that is done and was ticked by someone other than the
    // person.
    if (criterion->done && criterion->doneBy && *criterion->doneBy != Actor::human) {
      vm.checkedByAgent = directory.actor(*criterion->doneBy);
    }
    detail.criteria.push_back(std::move(vm));
  }

  for (const Note& note : source.notes) {
    detail.notes.push_back({note.id, directory.actor(note.createdBy), time.mediumText(note.createdAt), note.body});
  }
  for (const TaskFile& file : source.files) detail.files.push_back(file.path);
  detail.createdBy = directory.actor(task.createdBy);
  detail.planName = source.planName;
  detail.milestoneName = source.milestoneName;
  detail.commit = source.commit;
  detail.history = collapsedHistory(source.history, detail.key);
  detail.startedText = statusLine(task, source.history, detail.assigned);

  PromptBuilder::Input prompt;
  prompt.key = detail.key;
  prompt.projectName = project.name;
  prompt.title = task.title;
  prompt.description = task.description;
  // Reads the sorted criteria, so the prompt lists the open ones in the order of the detail.
  for (const CriterionVM& criterion : detail.criteria) {
    if (!criterion.done) prompt.openCriteria.push_back(criterion.text);
  }
  prompt.files = detail.files;
  // At most the first three notes go into the prompt, each with its line breaks turned into spaces
  // so that it takes up one line.
  for (size_t i = 0; i < detail.notes.size() && i < 3; ++i) {
    prompt.notes.push_back(replaceAll(detail.notes[i].body, "\n", " "));
  }
  detail.promptText = PromptBuilder::build(prompt);
  return detail;
}

// Groups neighbouring rows with the same actor and action into runs and gives each run one item,
// which carries the id and time of its first row.
std::vector<HistoryItemVM> BoardMapper::collapsedHistory(const std::vector<Activity>& history,
                                                         const std::string& detailKey) const {
  std::vector<const Activity*> rows;
  rows.reserve(history.size());
  for (const Activity& row : history) {
    // Rows without an id are removed before grouping, so they neither split a run nor reach the
    // dereference of the id below.
    if (row.id) rows.push_back(&row);
  }
  std::vector<HistoryItemVM> items;
  for (size_t start = 0; start < rows.size();) {
    const Activity& first = *rows[start];
    // For three criteriaChecked rows by one agent followed by a move, `end` goes from 1 to 3, the
    // count is 3 and the text is "checked 3 criteria". The next run then starts at the move.
    size_t end = start + 1;
    while (end < rows.size() && rows[end]->actor == first.actor && rows[end]->action == first.action) ++end;
    size_t count = end - start;

    std::string text;
    if (auto collapsed = count >= 2 ? collapsedText(first.action, count) : std::nullopt) {
      text = *collapsed;
    } else if (first.action == ActivityAction::created) {
      text = "created this task";
    } else if (first.summary == "picked up " + detailKey) {
      // Tested before the general replacement, which would otherwise turn this summary into
      // "picked up this".
      text = "picked this up";
    } else {
      text = replaceAll(first.summary, detailKey, "this");
    }
    items.push_back({*first.id, directory.actor(first.actor), std::move(text), time.mediumText(first.createdAt)});
    start = end;
  }
  return items;
}

// Returning nothing tells collapsedHistory to use the wording of the run's first row instead.
std::optional<std::string> BoardMapper::collapsedText(ActivityAction action, size_t count) {
  switch (action) {
    case ActivityAction::criteriaChecked: return "checked " + std::to_string(count) + " criteria";
    case ActivityAction::commitLinked: return "linked " + std::to_string(count) + " commits";
    default: return std::nullopt;
  }
}

// Combines a verb for the current status with the time and actor of the first row in `history`
// that decides a status. The result therefore depends on the order of the rows passed in.
std::string BoardMapper::statusLine(const Task& task, const std::vector<Activity>& history,
                                    const std::optional<ActorRef>& assigned) const {
  const Activity* deciding = nullptr;
  for (const Activity& row : history) {
    if (decidesStatus(row.action)) {
      deciding = &row;
      break;
    }
  }

  std::string moment;
  std::string name;
  if (deciding) {
    moment = deciding->createdAt;
    // An actor missing from the directory is named by its raw id, the same name directory.actor
    // would give.
    auto found = directory.byID.find(deciding->actor);
    name = found != directory.byID.end() ? found->second.displayName : deciding->actor;
  } else {
    // Without a deciding row, the start time stands in, or the last update if the task was never
    // started. The name is the assignee's, or the person's when nobody is assigned.
    moment = task.startedAt.value_or(task.updatedAt);
    name = assigned ? assigned->displayName : directory.you.displayName;
  }

  std::string verb;
  switch (task.status) {
    case TaskStatus::backlog: verb = "Moved to Backlog"; break;
    case TaskStatus::todo:
      verb = deciding && deciding->action == ActivityAction::created ? "Added" : "Moved to Todo";
      break;
    case TaskStatus::inProgress: verb = "Started"; break;
    case TaskStatus::inReview: verb = "Moved to In review"; break;
    case TaskStatus::done: verb = "Completed"; break;
    case TaskStatus::cancelled: verb = "Cancelled"; break;
  }
  return verb + " " + time.longText(moment) + " by " + name;
}

}  // namespace tarnwick
