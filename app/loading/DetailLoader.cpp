/*
 * Gathers the rows of one task inside a read transaction, then adds the viewer and the clock and
 * lets BoardMapper build the view model once the transaction is over. A missing task or project
 * ends the read early and comes out as an absent result. Usage travels beside the DetailSource and
 * is set on the finished detail afterwards.
 */
#include "loading/DetailLoader.h"

#include "core/usage/Pricing.h"
#include "core/usage/UsageQueries.h"
#include "data/Milestone.h"
#include "data/Queries.h"
#include "data/QueriesBoard.h"
#include "loading/BoardMapper.h"
#include "loading/BoardReads.h"

namespace tarnwick::DetailLoader {

namespace {

// The newest history rows a detail shows.
constexpr std::int64_t historyLimit = 20;

struct Raw {
  DetailSource source;
  UsageTotals usage;
};

std::optional<Raw> readDetail(SQLite::Database& db, const std::string& taskID, Timestamp::Date now) {
  auto task = Queries::task(db, taskID);
  if (!task) return std::nullopt;
  auto project = Queries::project(db, task->projectId);
  if (!project) return std::nullopt;

  Raw raw;
  DetailSource& source = raw.source;
  source.history = Queries::taskHistory(db, taskID, historyLimit);
  // An id whose plan or milestone row is not found just leaves the name absent.
  if (task->planId) {
    if (auto plan = Queries::plan(db, *task->planId)) source.planName = plan->title;
  }
  if (task->milestoneId) {
    auto milestone = Queries::milestone(db, *task->milestoneId);
    if (milestone) source.milestoneName = milestone->name;
  }
  std::vector<TaskCommit> commits = Queries::commits(db, taskID);
  if (!commits.empty()) source.commit = commits.front().hash;
  source.criteria = Queries::criteria(db, taskID);
  source.files = Queries::files(db, taskID);
  source.notes = Queries::notes(db, taskID, noteLimit);
  source.agents = BoardReads::agentsExceptPerson(db);
  source.sessions = BoardReads::sessionsThatCount(db, now);
  raw.usage = BoardReads::usageOrEmpty([&] { return UsageQueries::taskTotals(db, taskID, Pricing::shared()); });
  // Moved last, because the lookups above still read the ids in task.
  source.task = std::move(*task);
  source.project = std::move(*project);
  return raw;
}

}  // namespace

std::optional<TaskDetailVM> load(TarnwickDatabase& database, const std::string& taskID, const ActorRef& you,
                                 Timestamp::Date now) {
  std::optional<Raw> raw = database.read([&](SQLite::Database& db) { return readDetail(db, taskID, now); });
  if (!raw) return std::nullopt;
  DetailSource& source = raw->source;
  source.you = you;
  source.now = now;
  // The milestone names by id stay empty here, as source carries its one milestoneName.
  BoardMapper mapper{source.project, ActorDirectory(source.agents, you), RelativeTime{now, UserCalendar::current()},
                     BoardReads::activeAgentIDs(source.agents, source.sessions, now), {}};
  TaskDetailVM detail = mapper.detailVM(source);
  // Empty totals leave the field unset, so a detail without usage shows none instead of zeros.
  if (!raw->usage.isEmpty()) detail.usage = raw->usage;
  return detail;
}

}  // namespace tarnwick::DetailLoader
