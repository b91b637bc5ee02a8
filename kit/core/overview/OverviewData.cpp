#include "core/overview/OverviewData.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/overview/Rounding.h"
#include "core/overview/UtcDays.h"
#include "core/usage/Saturating.h"
#include "core/usage/UsageTotals.h"
#include "data/Enums.h"
#include "data/RecordFetch.h"
#include "data/Task.h"
#include "data/TokenUsage.h"

namespace tarnwick::OverviewData {

namespace {

using Date = Timestamp::Date;
using Seconds = std::chrono::duration<double>;

// Keeps day arithmetic on user-supplied ranges well inside the clock's span
// (about 292 years either side of 1970 at nanosecond precision).
constexpr int64_t longestDaySpan = 36'500;

// A listed task with its times read once; an absent time did not parse.
struct TimedTask {
  const Task* task;
  std::optional<Date> created;
  std::optional<Date> started;
  std::optional<Date> completed;
};

// A usage row whose `at` parsed.
struct TimedUsage {
  const TokenUsage* row;
  Date at;
};

// The window and the one before it. Both include both their ends, so a time
// exactly at `start` lies in both.
struct Window {
  Date start;
  Date previousStart;
  Date now;

  bool contains(Date t) const { return start <= t && t <= now; }
  bool previousContains(Date t) const { return previousStart <= t && t <= start; }
};

std::optional<Date> parsed(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return Timestamp::date(*text);
}

int64_t tokensOf(const TokenUsage& row) {
  return Saturating::add(row.input, row.output, row.cacheWrite, row.cacheRead);
}

bool isOpen(TaskStatus status) {
  return status == TaskStatus::todo || status == TaskStatus::inProgress || status == TaskStatus::inReview;
}

// Done, with a completion time that parses and lies in the window.
bool closedInWindow(const TimedTask& task, const Window& window) {
  return task.task->status == TaskStatus::done && task.completed && window.contains(*task.completed);
}

// The project id is always bound, so an id holding a quote matches exactly and
// can never change what the statement does.
SQLite::Statement prepare(SQLite::Database& db, const std::optional<std::string>& projectId, const char* withProject,
                          const char* everyProject) {
  SQLite::Statement statement(db, projectId ? withProject : everyProject);
  if (projectId) statement.bind(1, *projectId);
  return statement;
}

template <class R>
std::vector<R> readAll(SQLite::Statement statement) {
  std::vector<R> rows;
  while (statement.executeStep()) rows.push_back(R::fromRow(statement));
  return rows;
}

std::vector<Task> readTasks(SQLite::Database& db, const std::optional<std::string>& projectId) {
  return readAll<Task>(prepare(db, projectId,
                               "SELECT * FROM tasks WHERE project_id = ? AND deleted_at IS NULL AND archived = 0",
                               "SELECT * FROM tasks WHERE deleted_at IS NULL AND archived = 0"));
}

std::vector<TokenUsage> readUsage(SQLite::Database& db, const std::optional<std::string>& projectId) {
  return readAll<TokenUsage>(
      prepare(db, projectId, "SELECT * FROM token_usage WHERE project_id = ?", "SELECT * FROM token_usage"));
}

// The cost of some rows, in the given order: exactly the usd that
// UsageTotals::from (through Pricer::breakdown) gives for them, so the
// overview's dollars match every other screen's to the last bit. It is the
// same per-kind summation done over pointers, because the all-time overview
// prices every usage row of the project twice and copying 300,000 records
// into the vector that breakdown takes cost more than the rest of the figures
// together. The tests hold the two to equality.
double usdOf(const std::vector<const TokenUsage*>& rows, const PricingTable& pricing) {
  constexpr double perMillion = 1'000'000.0;
  double input = 0, output = 0, cacheWrite = 0, cacheRead = 0;
  for (const TokenUsage* row : rows) {
    auto found = pricing.models.find(row->model);
    if (found == pricing.models.end()) continue;  // unpriced: no dollars
    const ModelPrice& price = found->second;
    input += static_cast<double>(row->input) * price.input / perMillion;
    output += static_cast<double>(row->output) * price.output / perMillion;
    cacheWrite += static_cast<double>(row->cacheWrite) * price.cacheWrite / perMillion;
    cacheRead += static_cast<double>(row->cacheRead) * price.cacheRead / perMillion;
  }
  return input + output + cacheWrite + cacheRead;
}

UsageTotals totalsOf(const std::vector<const TokenUsage*>& rows, const PricingTable& pricing) {
  std::vector<TokenUsage> copies;
  copies.reserve(rows.size());
  for (const TokenUsage* row : rows) copies.push_back(*row);
  return UsageTotals::from(copies, pricing);
}

// `start` minus (`now` minus `start`), clamped to the clock's range.
Date mirroredBefore(Date start, Date now) {
  using Rep = Date::rep;
  __int128 previous = __int128{2} * start.time_since_epoch().count() - now.time_since_epoch().count();
  previous = std::clamp<__int128>(previous, std::numeric_limits<Rep>::min(), std::numeric_limits<Rep>::max());
  return Date(Date::duration(static_cast<Rep>(previous)));
}

// Where the window starts, and the previous window of the same length.
Window rangeStartDate(const Range& range, const std::vector<TimedTask>& tasks, const std::vector<TimedUsage>& usage,
                      Date now) {
  const Date today = UtcDays::startOf(UtcDays::dayOf(now));
  std::optional<Date> first;
  auto consider = [&](Date t) {
    if (!first || t < *first) first = t;
  };
  for (const auto& task : tasks) {
    if (task.created) consider(*task.created);
  }
  for (const auto& row : usage) consider(row.at);
  const std::optional<Date> firstDay =
      first ? std::optional<Date>(UtcDays::startOf(UtcDays::dayOf(*first))) : std::nullopt;

  Date start;
  if (range.kind == Range::Kind::days) {
    int64_t back = std::clamp<int64_t>(range.dayCount, -longestDaySpan, longestDaySpan) - 1;
    Date candidate = today - std::chrono::days{back};
    start = firstDay ? std::max(candidate, *firstDay) : candidate;
  } else {
    start = firstDay.value_or(today);
  }
  return Window{start, mirroredBefore(start, now), now};
}

KPIs kpis(const std::vector<TimedTask>& tasks, const std::vector<const TokenUsage*>& windowRows, const Window& window,
          const Range& range, const PricingTable& pricing) {
  KPIs result;
  for (const auto& task : tasks) {
    if (isOpen(task.task->status)) {
      ++result.openNow;
      if (task.task->kind == TaskKind::bug) ++result.openBugs;
    }
    if (task.task->status == TaskStatus::done && task.completed) {
      if (window.contains(*task.completed)) ++result.completed;
      if (window.previousContains(*task.completed)) ++result.completedPrevious;
    }
  }
  if (range.kind == Range::Kind::days) result.completedDelta = result.completed - result.completedPrevious;

  std::vector<const TokenUsage*> tracked;
  for (const TokenUsage* row : windowRows) {
    if (row->phase == "untracked") continue;
    result.tokens = Saturating::add(result.tokens, tokensOf(*row));
    tracked.push_back(row);
  }
  result.usd = usdOf(tracked, pricing);
  return result;
}

std::string burnUpTitle(const std::vector<DayPoint>& points) {
  if (points.empty()) return "No activity yet";
  int64_t first = points.front().open();
  int64_t last = points.back().open();
  if (last < first)
    return "Open work fell from " + Rounding::decimal(first) + " to " + Rounding::decimal(last) + " tasks";
  if (last > first)
    return "Open work grew from " + Rounding::decimal(first) + " to " + Rounding::decimal(last) + " tasks";
  return "Open work held at " + Rounding::decimal(last) + " tasks";
}

// Cumulative created and completed counts at the end of each day, by sorting
// the times once and sweeping the days in order.
std::vector<DayPoint> burnUp(const std::vector<TimedTask>& tasks, const std::vector<UtcDays::Day>& days) {
  std::vector<Date> created, completed;
  for (const auto& task : tasks) {
    TaskStatus status = task.task->status;
    if (status == TaskStatus::backlog || status == TaskStatus::cancelled) continue;
    if (task.created) created.push_back(*task.created);
    // A reopened task that kept its completion time still counts as completed.
    if (task.completed) completed.push_back(*task.completed);
  }
  std::sort(created.begin(), created.end());
  std::sort(completed.begin(), completed.end());

  std::vector<DayPoint> points;
  points.reserve(days.size());
  size_t createdCount = 0, completedCount = 0;
  for (UtcDays::Day day : days) {
    const Date end = UtcDays::startOf(day + std::chrono::days{1}) - std::chrono::seconds{1};
    while (createdCount < created.size() && created[createdCount] <= end) ++createdCount;
    while (completedCount < completed.size() && completed[completedCount] <= end) ++completedCount;
    points.push_back(
        DayPoint{UtcDays::text(day), static_cast<int64_t>(createdCount), static_cast<int64_t>(completedCount)});
  }
  return points;
}

std::pair<std::vector<ActorShare>, std::string> whoClosed(const std::vector<TimedTask>& tasks, const Window& window) {
  std::map<std::string_view, int64_t> counts;  // ordered, so equal counts keep one order between loads
  int64_t closed = 0, byAgents = 0;
  for (const auto& task : tasks) {
    if (!closedInWindow(task, window)) continue;
    ++closed;
    ++counts[task.task->updatedBy];
    // Every agent id and the git scanner count as agents; only the person does not.
    if (task.task->updatedBy != Actor::human) ++byAgents;
  }
  if (closed == 0) return {{}, "No tasks closed yet"};

  std::vector<ActorShare> shares;
  for (const auto& [actor, count] : counts) {
    shares.push_back(ActorShare{std::string(actor), count, static_cast<double>(count) / static_cast<double>(closed)});
  }
  std::stable_sort(shares.begin(), shares.end(),
                   [](const ActorShare& a, const ActorShare& b) { return a.count > b.count; });
  int64_t percent = Rounding::halfAwayFromZero(static_cast<double>(byAgents) / static_cast<double>(closed) * 100.0);
  return {std::move(shares), "Agents closed " + Rounding::decimal(percent) + "% of the work"};
}

std::vector<TokenDay> tokensPerDay(const std::vector<const TokenUsage*>& windowRows,
                                   const std::vector<UtcDays::Day>& days, const PricingTable& pricing) {
  // A parsed `at` is UTC text, so its first ten characters are its date.
  std::unordered_map<std::string_view, std::vector<const TokenUsage*>> byDay;
  for (const TokenUsage* row : windowRows) byDay[std::string_view(row->at).substr(0, 10)].push_back(row);

  std::vector<TokenDay> result;
  result.reserve(days.size());
  for (UtcDays::Day day : days) {
    TokenDay entry{UtcDays::text(day), 0, 0, 0};
    auto found = byDay.find(entry.day);
    if (found != byDay.end()) {
      std::vector<const TokenUsage*> tracked;
      for (const TokenUsage* row : found->second) {
        if (row->taskId) entry.onTask = Saturating::add(entry.onTask, tokensOf(*row));
        if (row->phase == "unattributed") entry.unattributed = Saturating::add(entry.unattributed, tokensOf(*row));
        if (row->phase != "untracked") tracked.push_back(row);
      }
      entry.usd = usdOf(tracked, pricing);
    }
    result.push_back(std::move(entry));
  }
  return result;
}

std::vector<ExpensiveTask> expensive(const std::vector<TimedTask>& tasks,
                                     const std::vector<const TokenUsage*>& windowRows, const PricingTable& pricing,
                                     size_t limit) {
  std::unordered_map<std::string_view, const Task*> listed;
  for (const auto& task : tasks) listed.emplace(task.task->id, task.task);

  struct Group {
    const Task* task;
    int64_t tokens = 0;
    std::vector<const TokenUsage*> rows;
  };
  std::unordered_map<std::string_view, Group> groups;
  for (const TokenUsage* row : windowRows) {
    if (!row->taskId) continue;
    auto task = listed.find(*row->taskId);
    if (task == listed.end()) continue;  // trashed, archived or another project's task
    Group& group = groups.try_emplace(task->first, Group{task->second, 0, {}}).first->second;
    group.tokens = Saturating::add(group.tokens, tokensOf(*row));
    group.rows.push_back(row);
  }

  // Token counts need no prices, so only the groups that make the list are priced.
  std::vector<Group*> ranked;
  ranked.reserve(groups.size());
  for (auto& [id, group] : groups) ranked.push_back(&group);
  std::sort(ranked.begin(), ranked.end(), [](const Group* a, const Group* b) {
    if (a->tokens != b->tokens) return a->tokens > b->tokens;
    if (a->task->number != b->task->number) return a->task->number < b->task->number;
    return a->task->id < b->task->id;
  });
  if (ranked.size() > limit) ranked.resize(limit);

  std::vector<ExpensiveTask> result;
  result.reserve(ranked.size());
  for (const Group* group : ranked) {
    UsageTotals totals = totalsOf(group->rows, pricing);
    result.push_back(ExpensiveTask{group->task->id, Rounding::decimal(group->task->number), group->task->title,
                                   totals.totalTokens(), totals.usd, totals.followUpTokens});
  }
  return result;
}

std::pair<std::vector<CycleBucket>, std::string> cycle(const std::vector<TimedTask>& tasks, const Window& window) {
  std::vector<double> durations;
  for (const auto& task : tasks) {
    if (!closedInWindow(task, window) || !task.started || *task.completed < *task.started) continue;
    durations.push_back(std::chrono::duration_cast<Seconds>(*task.completed - *task.started).count());
  }

  std::vector<CycleBucket> buckets{
      {"< 1h", 0, true}, {"1\u20134h", 0, true}, {"4h\u20131d", 0, true}, {"1\u20133d", 0, false}, {"> 3d", 0, false}};
  for (double d : durations) {
    if (d < 3600) {
      ++buckets[0].count;
    } else if (d < 14400) {
      ++buckets[1].count;
    } else if (d < 86400) {
      ++buckets[2].count;
    } else if (d < 259200) {
      ++buckets[3].count;
    } else {
      ++buckets[4].count;
    }
  }

  if (durations.empty()) return {std::move(buckets), "No completed tasks yet"};
  // With an even count this is the upper of the two middle values.
  auto middle = durations.begin() + static_cast<std::ptrdiff_t>(durations.size() / 2);
  std::nth_element(durations.begin(), middle, durations.end());
  return {std::move(buckets), "Median cycle time " + humanDuration(*middle)};
}

std::vector<MilestoneProgress> milestones(SQLite::Database& db, const std::optional<std::string>& projectId,
                                          const std::vector<TimedTask>& tasks) {
  struct Counts {
    int64_t done = 0;
    int64_t total = 0;
  };
  std::unordered_map<std::string_view, Counts> byMilestone;
  for (const auto& task : tasks) {
    if (!task.task->milestoneId) continue;
    Counts& counts = byMilestone[*task.task->milestoneId];
    ++counts.total;
    if (task.task->status == TaskStatus::done) ++counts.done;
  }

  SQLite::Statement statement =
      prepare(db, projectId, "SELECT id, name FROM milestones WHERE project_id = ?", "SELECT id, name FROM milestones");
  std::vector<MilestoneProgress> result;
  while (statement.executeStep()) {
    std::string id = RecordFetch::text(statement, "id");
    auto found = byMilestone.find(id);
    if (found == byMilestone.end()) continue;  // no listed task: archived and trashed ones do not count
    result.push_back(MilestoneProgress{RecordFetch::text(statement, "name"), found->second.done, found->second.total});
  }
  return result;
}

std::vector<ModelTokens> modelMix(const std::vector<const TokenUsage*>& windowRows) {
  std::map<std::string_view, int64_t> byModel;  // ordered, so equal counts keep one order between loads
  for (const TokenUsage* row : windowRows) {
    int64_t& tokens = byModel[row->model];
    tokens = Saturating::add(tokens, tokensOf(*row));
  }
  std::vector<ModelTokens> result;
  result.reserve(byModel.size());
  for (const auto& [model, tokens] : byModel) result.push_back(ModelTokens{std::string(model), tokens});
  std::stable_sort(result.begin(), result.end(),
                   [](const ModelTokens& a, const ModelTokens& b) { return a.tokens > b.tokens; });
  return result;
}

}  // namespace

double Snapshot::attributedFraction() const {
  int64_t tracked = trackedTokens();
  if (tracked == 0) return 0;
  return static_cast<double>(attributedTokens) / static_cast<double>(tracked);
}

std::string humanDuration(double seconds) {
  if (seconds < 3600) return Rounding::decimal(Rounding::halfAwayFromZero(seconds / 60)) + " min";
  if (seconds < 86400) return Rounding::decimal(Rounding::halfAwayFromZero(seconds / 3600)) + " hr";
  int64_t days = Rounding::halfAwayFromZero(seconds / 86400);
  return Rounding::decimal(days) + (days == 1 ? " day" : " days");
}

Snapshot load(SQLite::Database& db, const std::optional<std::string>& projectId, const Range& range, Date now,
              const PricingTable& pricing) {
  const std::vector<Task> taskRows = readTasks(db, projectId);
  const std::vector<TokenUsage> usageRows = readUsage(db, projectId);

  std::vector<TimedTask> tasks;
  tasks.reserve(taskRows.size());
  for (const Task& task : taskRows) {
    tasks.push_back(
        TimedTask{&task, Timestamp::date(task.createdAt), parsed(task.startedAt), parsed(task.completedAt)});
  }
  // A row whose time does not parse is in no usage figure at all.
  std::vector<TimedUsage> usage;
  usage.reserve(usageRows.size());
  for (const TokenUsage& row : usageRows) {
    if (auto at = Timestamp::date(row.at)) usage.push_back(TimedUsage{&row, *at});
  }

  const Window window = rangeStartDate(range, tasks, usage, now);
  std::vector<const TokenUsage*> windowRows;
  windowRows.reserve(usage.size());
  for (const auto& row : usage) {
    if (window.contains(row.at)) windowRows.push_back(row.row);
  }
  const std::vector<UtcDays::Day> days = UtcDays::series(window.start, now);

  Snapshot snapshot;
  snapshot.kpis = kpis(tasks, windowRows, window, range, pricing);
  snapshot.burnUp = burnUp(tasks, days);
  snapshot.burnUpTitle = burnUpTitle(snapshot.burnUp);
  std::tie(snapshot.whoClosed, snapshot.agentShareText) = whoClosed(tasks, window);
  snapshot.tokensPerDay = tokensPerDay(windowRows, days, pricing);
  snapshot.expensive = expensive(tasks, windowRows, pricing, 10);
  std::tie(snapshot.cycle, snapshot.cycleMedianText) = cycle(tasks, window);
  snapshot.milestones = milestones(db, projectId, tasks);

  for (const TokenUsage* row : windowRows) {
    int64_t tokens = tokensOf(*row);
    // A row in a task's phase without a task id counts in none of these three.
    if (row->taskId) snapshot.attributedTokens = Saturating::add(snapshot.attributedTokens, tokens);
    if (row->phase == "follow_up") snapshot.followUpTokens = Saturating::add(snapshot.followUpTokens, tokens);
    if (row->phase == "unattributed") {
      snapshot.unattributedTokens = Saturating::add(snapshot.unattributedTokens, tokens);
    } else if (row->phase == "untracked") {
      snapshot.untrackedTokens = Saturating::add(snapshot.untrackedTokens, tokens);
    }
  }
  snapshot.modelMix = modelMix(windowRows);
  return snapshot;
}

}  // namespace tarnwick::OverviewData
