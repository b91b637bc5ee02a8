/*
 * Builds a board in two phases: readBoard collects rows and usage totals into a Raw inside the
 * read transaction, and mapBoard turns that Raw into a LoadedBoard after it has ended. Both load
 * and loadLive run these phases; loadLive also notes the data version before the first query and
 * offers usage figures from an earlier load. Those figures count only if project, week start and
 * tokens-on-cards choice agree, and a plan's or milestone's totals also need the same task ids.
 * Whatever was read or reused collects in Raw::figures, which loadLive hands back for the next
 * load.
 */
#include "loading/LiveBoardLoader.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <unordered_map>
#include <vector>

#include "core/usage/Pricing.h"
#include "core/usage/UsageFormat.h"
#include "core/usage/UsageQueries.h"
#include "data/Queries.h"
#include "data/QueriesBoard.h"
#include "loading/BoardMapper.h"
#include "loading/BoardReads.h"
#include "loading/DisplayText.h"

namespace tarnwick::LiveBoardLoader {

namespace {

// Everything one board needs, as read inside the transaction.
struct Raw {
  Project project;
  // At most taskLimit rows, so figures counted from them can fall short on a larger project.
  std::vector<Task> tasks;
  BoardMapper::FileCounts fileCounts;
  std::vector<Activity> activity;
  std::vector<Agent> agents;
  std::vector<AgentSession> sessions;
  std::vector<BoardMapper::ClosedCount> closedCounts;
  std::vector<PlanRowVM> plans;
  std::unordered_map<std::string, std::string> milestonesByID;
  std::vector<MilestoneRowVM> milestoneRows;
  // Empty when the read failed; figures.weekUsage is absent in that case, which tells failed from
  // empty.
  UsageTotals weekUsage;
  std::vector<ProjectRowVM> allProjectRows;
  UsageFigures figures;  // what the usage reads gave, to keep for the next load
};

std::optional<UsageTotals> unlessEmpty(const UsageTotals& totals) {
  if (totals.isEmpty()) return std::nullopt;
  return totals;
}

// A usage read, or nothing when it failed (the board then shows no usage
// there, and nothing is kept for the next load).
template <class F, class R = std::invoke_result_t<F&>>
std::optional<R> usageRead(F&& read) {
  // The failure is caught inside the transaction's callback, so the remaining reads go on in the
  // same snapshot.
  try {
    return read();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// One plan's or milestone's tasks, as one read of the tasks table gives them.
struct Members {
  std::vector<std::string> taskIDs;  // sorted
  int counted = 0;  // neither archived nor trashed
  int done = 0;  // of those, done
};

// Each group's tasks, gathered from the rows of one group read.
std::map<std::string, Members> members(const std::vector<Queries::GroupMember>& rows) {
  std::map<std::string, Members> groups;
  for (const Queries::GroupMember& row : rows) {
    Members& group = groups[row.groupId];
    // A row that is not counted still adds its task id below. Three rows, one done, one open and
    // one not counted, give counted 2, done 1 and three ids.
    if (row.counted) {
      ++group.counted;
      if (row.done) ++group.done;
    }
    if (row.taskId) group.taskIDs.push_back(*row.taskId);
  }
  // groupTotals compares these lists with ==, so the order in which the rows arrived must not
  // matter.
  for (auto& [group, found] : groups) std::sort(found.taskIDs.begin(), found.taskIDs.end());
  return groups;
}

// A plan's or milestone's totals: kept ones while its tasks are the same,
// else read with `read`. Records what it used in `kept`.
template <class F>
UsageTotals groupTotals(const std::string& id, const std::vector<std::string>& taskIDs,
                        const std::map<std::string, GroupUsage>* reuse, std::map<std::string, GroupUsage>& kept,
                        F&& read) {
  if (reuse) {
    auto found = reuse->find(id);
    // Comparing ids and not just their number catches a swap: kept totals over a and b are read
    // again once the group holds a and c.
    if (found != reuse->end() && found->second.taskIDs == taskIDs) {
      kept[id] = found->second;
      return found->second.totals;
    }
  }
  std::optional<UsageTotals> totals = usageRead(read);
  // Nothing goes into kept after a failure, so the next load tries the read again instead of
  // reusing empty totals.
  if (!totals) return UsageTotals{};
  kept[id] = GroupUsage{taskIDs, *totals};
  return *totals;
}

// The first taskLimit tasks of the project in list order (status rank, then
// priority, sort order, creation), as Queries::listTasks gives them. Read one
// status at a time, rank by rank, each through the (project, status) index,
// which spares sorting all of a large project's rows; statuses this build
// does not know rank last, and reading them fails as it would there.
std::vector<Task> boardTasks(SQLite::Database& db, const std::string& projectId) {
  constexpr TaskStatus rankOrder[] = {TaskStatus::backlog, TaskStatus::todo, TaskStatus::inProgress,
                                      TaskStatus::inReview, TaskStatus::done, TaskStatus::cancelled};
  std::vector<Task> tasks;
  auto left = [&] { return static_cast<std::int64_t>(taskLimit) - static_cast<std::int64_t>(tasks.size()); };
  for (TaskStatus status : rankOrder) {
    if (left() <= 0) return tasks;
    std::vector<Task> some = Queries::listTasks(db, projectId, std::vector<TaskStatus>{status}, std::nullopt,
                                                std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                std::nullopt, false, left());
    std::move(some.begin(), some.end(), std::back_inserter(tasks));
  }
  // Once the limit is filled, rows of unknown status are not read at all and so cannot fail the
  // load.
  if (left() <= 0) return tasks;
  std::vector<Task> unknown = Queries::tasksOfUnknownStatus(db, projectId, left());
  std::move(unknown.begin(), unknown.end(), std::back_inserter(tasks));
  return tasks;
}

std::optional<Project> chooseProject(SQLite::Database& db, const std::optional<std::string>& projectId) {
  // An id that matches no project gives no board; it does not fall back to the first active
  // project.
  if (projectId) return Queries::project(db, *projectId);
  return Queries::firstActiveProject(db);
}

std::optional<Raw> readBoard(SQLite::Database& db, const std::optional<std::string>& projectId,
                             Timestamp::Date now, const std::string& since, bool showTokensOnCards,
                             const std::optional<UsageFigures>& reuse = std::nullopt,
                             const std::function<void()>& afterSnapshot = {}) {
  const PricingTable& prices = Pricing::shared();
  auto project = chooseProject(db, projectId);
  // chooseProject has run the first query by now, which fixes the snapshot. The hook is called
  // even when no project was found.
  if (afterSnapshot) afterSnapshot();
  if (!project) return std::nullopt;

  Raw raw;
  raw.project = std::move(*project);
  // A reference into raw.project, which must not be moved from while the reads below still use id.
  const std::string& id = raw.project.id;
  // All three have to match: the week totals hold for one start only, and figures kept without
  // tokens on cards have no per-task totals. When a new week begins, every usage figure is
  // therefore read again.
  const bool reusable = reuse && reuse->projectId == id && reuse->weekStart == since &&
                        reuse->showTokensOnCards == showTokensOnCards;
  // Built up afresh and not copied from reuse, so plans and milestones that no longer get a row
  // drop out of the kept figures.
  raw.figures.projectId = id;
  raw.figures.weekStart = since;
  raw.figures.showTokensOnCards = showTokensOnCards;
  // A plan's progress counts its tasks that are neither archived nor trashed,
  // whichever project they are in; read with its members, not per plan.
  const auto planMembers = members(Queries::planMembers(db, id));
  const auto milestoneMembers = members(Queries::milestoneMembers(db, id));
  // Static because membersOf returns a reference, which has to outlive the call for a group
  // without rows.
  static const Members noTasks;
  auto membersOf = [](const std::map<std::string, Members>& groups, const std::string& group) -> const Members& {
    auto found = groups.find(group);
    return found == groups.end() ? noTasks : found->second;
  };
  raw.tasks = boardTasks(db, id);
  raw.activity = Queries::recentActivity(db, id, activityLimit);
  raw.agents = BoardReads::agentsExceptPerson(db);
  raw.sessions = BoardReads::sessionsThatCount(db, now);

  for (const Plan& plan : Queries::activePlans(db, id)) {
    const Members& tasks = membersOf(planMembers, plan.id);
    UsageTotals usage = groupTotals(plan.id, tasks.taskIDs, reusable ? &reuse->plans : nullptr, raw.figures.plans,
                                    [&] { return UsageQueries::planTotals(db, plan.id, prices); });
    raw.plans.push_back({plan.id, plan.title, plan.status, tasks.done, tasks.counted, unlessEmpty(usage)});
  }

  for (const auto& closed : Queries::closedThisWeek(db, id, since)) {
    raw.closedCounts.push_back({closed.actor, closed.count});
  }

  // Takes raw.tasks, so it has to come after boardTasks.
  raw.fileCounts = BoardReads::fileCounts(db, id, raw.tasks);

  const std::vector<Queries::MilestoneName> milestones = Queries::milestoneNames(db, id);
  for (const auto& [milestoneId, name] : milestones) raw.milestonesByID[milestoneId] = name;

  for (const auto& [milestoneId, name] : milestones) {
    // Progress is counted from the tasks read for the board, leaving out archived ones and those
    // past taskLimit. The milestone's members serve only to decide whether its kept usage still
    // holds.
    int done = 0;
    int total = 0;
    for (const Task& task : raw.tasks) {
      // A task without a milestone compares unequal to each id and is skipped.
      if (task.archived || task.milestoneId != milestoneId) continue;
      ++total;
      if (task.status == TaskStatus::done) ++done;
    }
    // Skipping here also spares the usage read for a milestone that gets no row.
    if (total == 0) continue;
    UsageTotals usage =
        groupTotals(milestoneId, membersOf(milestoneMembers, milestoneId).taskIDs, reusable ? &reuse->milestones : nullptr,
                    raw.figures.milestones, [&] { return UsageQueries::milestoneTotals(db, milestoneId, prices); });
    raw.milestoneRows.push_back({milestoneId, name, done, total, unlessEmpty(usage)});
  }
  // Plain byte order, not locale order: upper case sorts before lower case.
  std::stable_sort(raw.milestoneRows.begin(), raw.milestoneRows.end(),
                   [](const MilestoneRowVM& a, const MilestoneRowVM& b) { return a.name < b.name; });

  // A week figure missing from reuse, as after a failed read, is read again even when the other
  // figures are reusable.
  raw.figures.weekUsage = reusable && reuse->weekUsage
                              ? reuse->weekUsage
                              : usageRead([&] { return UsageQueries::projectSince(db, id, since, prices); });
  raw.weekUsage = raw.figures.weekUsage.value_or(UsageTotals{});
  if (showTokensOnCards) {
    if (reusable && reuse->usageByTask) {
      raw.figures.usageByTask = reuse->usageByTask;
    } else if (auto read = usageRead([&] { return UsageQueries::totalsByTask(db, id, prices); })) {
      raw.figures.usageByTask = std::make_shared<const std::map<std::string, UsageTotals>>(std::move(*read));
    }
  }

  // One query covers the projects together; a project missing from its result shows 0 open tasks.
  const std::unordered_map<std::string, std::int64_t> openCounts = Queries::openTaskCountsByProject(db);
  for (const Project& other : Queries::activeProjects(db)) {
    ProjectRowVM row;
    row.id = other.id;
    row.name = other.name;
    row.glyph = DisplayText::uppercasedPrefix(other.name, 1);
    auto count = openCounts.find(other.id);
    row.openCount = count == openCounts.end() ? 0 : static_cast<int>(count->second);
    row.repoPath = other.repoPath;
    raw.allProjectRows.push_back(std::move(row));
  }
  return raw;
}

// Moves several parts out of raw, which must not be mapped a second time. raw.figures is only
// read, so loadLive can still pass it on.
LoadedBoard mapBoard(Raw& raw, const ActorRef& you, Timestamp::Date now, bool showTokensOnCards) {
  BoardMapper mapper{raw.project, ActorDirectory(raw.agents, you), RelativeTime{now, UserCalendar::current()},
                     BoardReads::activeAgentIDs(raw.agents, raw.sessions, now), raw.milestonesByID};

  ClosedThisWeekVM closed = mapper.closedThisWeek(raw.closedCounts);
  BoardVM board = mapper.boardVM(raw.tasks, raw.fileCounts, closed);

  if (!raw.weekUsage.isEmpty()) {
    std::string summary = "This week " + UsageFormat::tokens(raw.weekUsage.totalTokens()) + " tokens";
    // Usage without a cost above zero shows its tokens alone.
    if (raw.weekUsage.usd > 0) summary += " · " + UsageFormat::cost(raw.weekUsage.usd);
    board.weekTokensSummary = std::move(summary);
  }

  // The pointer is null when the per-task read failed, and the cards then go without usage text.
  // Backlog cards are made further down and get none either way.
  if (showTokensOnCards && raw.figures.usageByTask && !raw.figures.usageByTask->empty()) {
    const std::map<std::string, UsageTotals>& usageByTask = *raw.figures.usageByTask;
    for (ColumnVM& column : board.columns) {
      for (TaskCardVM& card : column.cards) {
        auto usage = usageByTask.find(card.id);
        if (usage != usageByTask.end() && !usage->second.isEmpty()) {
          card.usageText = UsageFormat::summary(usage->second);
        }
      }
    }
  }

  ProjectRowVM projectRow = mapper.projectRow(raw.tasks, raw.activity);
  std::vector<ActivityRowVM> activity = mapper.activityRows(raw.activity);
  std::vector<AgentRowVM> agentRows = mapper.agentRows(raw.agents, raw.sessions, raw.tasks);

  // Puts the mapper's row in place of the one built from the open-task query, so the list and
  // projectRow agree. An archived or trashed project loaded by id has no row in the list, and none
  // is added.
  for (ProjectRowVM& row : raw.allProjectRows) {
    if (row.id == raw.project.id) row = projectRow;
  }

  // Points into raw.tasks to avoid copying tasks; that vector must stay unchanged until the cards
  // are made.
  std::vector<const Task*> backlog;
  for (const Task& task : raw.tasks) {
    if (task.status == TaskStatus::backlog && !task.archived) backlog.push_back(&task);
  }
  // Tasks arrive by priority before sort order. Sorting by sort order alone, and stably, keeps the
  // arrival order among equals: A with 2, B with 1 and C with 2 become B, A, C.
  std::stable_sort(backlog.begin(), backlog.end(),
                   [](const Task* a, const Task* b) { return a->sortOrder < b->sortOrder; });
  std::vector<TaskCardVM> backlogCards;
  backlogCards.reserve(backlog.size());
  for (const Task* task : backlog) {
    auto count = raw.fileCounts.find(task->id);
    backlogCards.push_back(mapper.card(*task, count == raw.fileCounts.end() ? 0 : count->second));
  }

  // Everything that reads the moved parts has to be done above this point.
  return LoadedBoard{std::move(raw.project),
                     std::move(board),
                     std::move(activity),
                     std::move(closed),
                     std::move(agentRows),
                     std::move(projectRow),
                     std::move(raw.allProjectRows),
                     std::move(raw.plans),
                     std::move(raw.milestoneRows),
                     std::move(backlogCards),
                     ActorDirectory(raw.agents, you)};
}

}  // namespace

Timestamp::Date weekStart(Timestamp::Date date, const UserCalendar& calendar) {
  // With the fallback the week begins at date itself, so the start can differ from load to load
  // and kept figures then do not match.
  return calendar.startOfWeek(date).value_or(date);
}

std::optional<LoadedBoard> load(TarnwickDatabase& database, const std::optional<std::string>& projectId,
                                const ActorRef& you, Timestamp::Date now, const UserCalendar& calendar,
                                bool showTokensOnCards) {
  // The same text bounds the closed-task and week usage queries and is stored with the figures.
  const std::string since = Timestamp::string(weekStart(now, calendar));
  std::optional<Raw> raw = database.read(
      [&](SQLite::Database& db) { return readBoard(db, projectId, now, since, showTokensOnCards); });
  if (!raw) return std::nullopt;
  return mapBoard(*raw, you, now, showTokensOnCards);
}

LiveLoad loadLive(TarnwickDatabase& database, const std::optional<std::string>& projectId, const ActorRef& you,
                  Timestamp::Date now, const UserCalendar& calendar, bool showTokensOnCards,
                  const std::optional<UsageFigures>& reuse, const std::function<void()>& afterSnapshot) {
  const std::string since = Timestamp::string(weekStart(now, calendar));
  LiveLoad result;
  std::optional<Raw> raw = database.read([&](SQLite::Database& db) {
    // BEGIN is deferred: the snapshot starts at the first statement, so the
    // version read here is never newer than what the board shows.
    try {
      // Must run before readBoard. A commit landing between the two is then shown under an older
      // version, which costs at most a needless refresh; in the reverse order it could go
      // unnoticed.
      result.dataVersion = database.dataVersion();
    } catch (const std::exception&) {
      result.dataVersion.reset();
    }
    return readBoard(db, projectId, now, since, showTokensOnCards, reuse, afterSnapshot);
  });
  // Without a project the data version is still returned, while board and usage stay absent.
  if (!raw) return result;
  result.board = mapBoard(*raw, you, now, showTokensOnCards);
  // Moved only now because mapBoard reads the per-task totals from the figures.
  result.usage = std::move(raw->figures);
  return result;
}

}  // namespace tarnwick::LiveBoardLoader
