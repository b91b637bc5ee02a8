#include "core/overview/OverviewData.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/overview/Rounding.h"
#include "core/overview/UtcDays.h"
#include "core/usage/Pricer.h"
#include "core/usage/Saturating.h"
#include "core/usage/UsagePhase.h"
#include "data/Enums.h"
#include "data/QueriesOverview.h"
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

// What the figures need of one usage row whose `at` parsed. The records
// themselves are not kept: a long-lived project holds hundreds of thousands of
// rows, and holding them all as records cost more than every figure together.
struct UsageRow {
  Date at;
  int64_t input = 0;
  int64_t output = 0;
  int64_t cacheWrite = 0;
  int64_t cacheRead = 0;
  int64_t tokens = 0;       // the four counts added
  uint32_t model = 0;       // index into UsageRows::models
  int32_t listedTask = -1;  // index into the listed tasks; -1 without a task or when its task is not listed
  bool hasTask = false;
  std::optional<UsagePhase> phase;  // absent for a text that names no phase
  std::array<char, 10> day{};       // the first ten characters of `at`: its UTC date

  std::string_view dayText() const { return {day.data(), day.size()}; }
};

struct UsageRows {
  std::vector<UsageRow> rows;             // in the order the database returned them
  std::vector<std::string> models;        // distinct model ids
  std::vector<const ModelPrice*> prices;  // parallel to models; null for a model without a price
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

bool isOpen(TaskStatus status) {
  return status == TaskStatus::todo || status == TaskStatus::inProgress || status == TaskStatus::inReview;
}

// Done, with a completion time that parses and lies in the window.
bool closedInWindow(const TimedTask& task, const Window& window) {
  return task.task->status == TaskStatus::done && task.completed && window.contains(*task.completed);
}

// Reads the usage rows, each decoded as a record (so a broken row fails the
// load as it fails every other reader of the table) and kept in compact form.
// A row whose `at` does not parse is in no usage figure and is dropped here.
UsageRows readUsage(SQLite::Database& db, const std::optional<std::string>& projectId,
                    const std::unordered_map<std::string_view, int32_t>& listed, const PricingTable& pricing) {
  UsageRows usage;
  std::unordered_map<std::string, uint32_t> modelIndex;
  Queries::forEachUsage(db, projectId, [&](const TokenUsage& record) {
    const auto at = Timestamp::date(record.at);
    if (!at) return;

    UsageRow row;
    row.at = *at;
    row.input = record.input;
    row.output = record.output;
    row.cacheWrite = record.cacheWrite;
    row.cacheRead = record.cacheRead;
    row.tokens = Saturating::add(record.input, record.output, record.cacheWrite, record.cacheRead);
    auto [model, added] = modelIndex.try_emplace(record.model, static_cast<uint32_t>(usage.models.size()));
    if (added) {
      usage.models.push_back(record.model);
      auto price = pricing.models.find(record.model);
      usage.prices.push_back(price == pricing.models.end() ? nullptr : &price->second);
    }
    row.model = model->second;
    if (record.taskId) {
      row.hasTask = true;
      auto task = listed.find(*record.taskId);
      if (task != listed.end()) row.listedTask = task->second;
    }
    row.phase = fromText<UsagePhase>(record.phase);
    std::copy_n(record.at.begin(), row.day.size(), row.day.begin());  // a parsed `at` has at least 20 characters
    usage.rows.push_back(row);
  });
  return usage;
}

// Token sums of some rows, each kind added on its own and saturating, as
// UsageTotals adds them.
struct Sums {
  int64_t input = 0;
  int64_t output = 0;
  int64_t cacheWrite = 0;
  int64_t cacheRead = 0;
  int64_t followUp = 0;

  void add(const UsageRow& row) {
    input = Saturating::add(input, row.input);
    output = Saturating::add(output, row.output);
    cacheWrite = Saturating::add(cacheWrite, row.cacheWrite);
    cacheRead = Saturating::add(cacheRead, row.cacheRead);
    if (row.phase == UsagePhase::followUp) followUp = Saturating::add(followUp, row.tokens);
  }
  int64_t total() const { return Saturating::add(input, output, cacheWrite, cacheRead); }
};

// The cost of some rows, in the given order: exactly the usd that
// UsageTotals::from (through Pricer::breakdown) gives for the same records,
// so the overview's dollars match every other screen's to the last bit: each
// kind is summed on its own, then the four are added. The tests hold the two
// to equality.
double usdOf(const std::vector<const UsageRow*>& rows, const UsageRows& usage) {
  Pricer::Breakdown cost;
  for (const UsageRow* row : rows) {
    Pricer::add(cost, usage.prices[row->model], row->input, row->output, row->cacheWrite, row->cacheRead);
  }
  return cost.usd();
}

// `start` minus (`now` minus `start`), clamped to the clock's range.
Date mirroredBefore(Date start, Date now) {
  using Rep = Date::rep;
  __int128 previous = __int128{2} * start.time_since_epoch().count() - now.time_since_epoch().count();
  previous = std::clamp<__int128>(previous, std::numeric_limits<Rep>::min(), std::numeric_limits<Rep>::max());
  return Date(Date::duration(static_cast<Rep>(previous)));
}

// Where the window starts, and the previous window of the same length.
Window rangeStartDate(const Range& range, const std::vector<TimedTask>& tasks, const UsageRows& usage, Date now) {
  const Date today = UtcDays::startOf(UtcDays::dayOf(now));
  std::optional<Date> first;
  auto consider = [&](Date t) {
    if (!first || t < *first) first = t;
  };
  for (const auto& task : tasks) {
    if (task.created) consider(*task.created);
  }
  for (const auto& row : usage.rows) consider(row.at);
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

KPIs kpis(const std::vector<TimedTask>& tasks, const std::vector<const UsageRow*>& windowRows, const UsageRows& usage,
          const Window& window, const Range& range) {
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

  std::vector<const UsageRow*> tracked;
  tracked.reserve(windowRows.size());
  for (const UsageRow* row : windowRows) {
    if (row->phase == UsagePhase::untracked) continue;
    result.tokens = Saturating::add(result.tokens, row->tokens);
    tracked.push_back(row);
  }
  result.usd = usdOf(tracked, usage);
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

std::vector<TokenDay> tokensPerDay(const std::vector<const UsageRow*>& windowRows, const UsageRows& usage,
                                   const std::vector<UtcDays::Day>& days) {
  std::unordered_map<std::string_view, std::vector<const UsageRow*>> byDay;
  for (const UsageRow* row : windowRows) byDay[row->dayText()].push_back(row);

  std::vector<TokenDay> result;
  result.reserve(days.size());
  for (UtcDays::Day day : days) {
    TokenDay entry{UtcDays::text(day), 0, 0, 0};
    auto found = byDay.find(entry.day);
    if (found != byDay.end()) {
      std::vector<const UsageRow*> tracked;
      for (const UsageRow* row : found->second) {
        if (row->hasTask) entry.onTask = Saturating::add(entry.onTask, row->tokens);
        if (row->phase == UsagePhase::unattributed)
          entry.unattributed = Saturating::add(entry.unattributed, row->tokens);
        if (row->phase != UsagePhase::untracked) tracked.push_back(row);
      }
      entry.usd = usdOf(tracked, usage);
    }
    result.push_back(std::move(entry));
  }
  return result;
}

std::vector<ExpensiveTask> expensive(const std::vector<TimedTask>& tasks,
                                     const std::vector<const UsageRow*>& windowRows, const UsageRows& usage,
                                     size_t limit) {
  struct Group {
    Sums sums;
    std::vector<const UsageRow*> rows;
  };
  // Rows of a task that is not listed (trashed, archived or another project's) were given no index.
  std::vector<Group> groups(tasks.size());
  for (const UsageRow* row : windowRows) {
    if (row->listedTask < 0) continue;
    Group& group = groups[static_cast<size_t>(row->listedTask)];
    group.sums.add(*row);
    group.rows.push_back(row);
  }

  std::vector<size_t> ranked;
  for (size_t i = 0; i < groups.size(); ++i) {
    if (!groups[i].rows.empty()) ranked.push_back(i);
  }
  auto before = [&](size_t a, size_t b) {
    int64_t tokensA = groups[a].sums.total(), tokensB = groups[b].sums.total();
    if (tokensA != tokensB) return tokensA > tokensB;
    const Task& taskA = *tasks[a].task;
    const Task& taskB = *tasks[b].task;
    if (taskA.number != taskB.number) return taskA.number < taskB.number;
    return taskA.id < taskB.id;
  };
  // Token counts need no prices, so only the tasks that make the list are priced.
  const size_t kept = std::min(limit, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept), ranked.end(), before);
  ranked.resize(kept);

  std::vector<ExpensiveTask> result;
  result.reserve(ranked.size());
  for (size_t index : ranked) {
    const Task& task = *tasks[index].task;
    const Group& group = groups[index];
    result.push_back(ExpensiveTask{task.id, Rounding::decimal(task.number), task.title, group.sums.total(),
                                   usdOf(group.rows, usage), group.sums.followUp});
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

  std::vector<MilestoneProgress> result;
  for (Queries::MilestoneName& milestone : Queries::milestoneNamesOf(db, projectId)) {
    auto found = byMilestone.find(milestone.id);
    if (found == byMilestone.end()) continue;  // no listed task: archived and trashed ones do not count
    result.push_back(MilestoneProgress{std::move(milestone.name), found->second.done, found->second.total});
  }
  return result;
}

std::vector<ModelTokens> modelMix(const std::vector<const UsageRow*>& windowRows, const UsageRows& usage) {
  std::vector<int64_t> byModel(usage.models.size(), 0);
  std::vector<bool> seen(usage.models.size(), false);
  for (const UsageRow* row : windowRows) {
    byModel[row->model] = Saturating::add(byModel[row->model], row->tokens);
    seen[row->model] = true;
  }
  std::vector<ModelTokens> result;
  for (size_t i = 0; i < byModel.size(); ++i) {
    if (seen[i]) result.push_back(ModelTokens{usage.models[i], byModel[i]});
  }
  // Equal counts come in model order, the same from one load to the next.
  std::sort(result.begin(), result.end(), [](const ModelTokens& a, const ModelTokens& b) {
    if (a.tokens != b.tokens) return a.tokens > b.tokens;
    return a.model < b.model;
  });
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
  const std::vector<Task> taskRows = Queries::listedTasks(db, projectId);
  std::vector<TimedTask> tasks;
  tasks.reserve(taskRows.size());
  std::unordered_map<std::string_view, int32_t> listed;
  for (const Task& task : taskRows) {
    listed.emplace(task.id, static_cast<int32_t>(tasks.size()));
    tasks.push_back(
        TimedTask{&task, Timestamp::date(task.createdAt), parsed(task.startedAt), parsed(task.completedAt)});
  }
  const UsageRows usage = readUsage(db, projectId, listed, pricing);

  const Window window = rangeStartDate(range, tasks, usage, now);
  std::vector<const UsageRow*> windowRows;
  windowRows.reserve(usage.rows.size());
  for (const auto& row : usage.rows) {
    if (window.contains(row.at)) windowRows.push_back(&row);
  }
  const std::vector<UtcDays::Day> days = UtcDays::series(window.start, now);

  Snapshot snapshot;
  snapshot.kpis = kpis(tasks, windowRows, usage, window, range);
  snapshot.burnUp = burnUp(tasks, days);
  snapshot.burnUpTitle = burnUpTitle(snapshot.burnUp);
  std::tie(snapshot.whoClosed, snapshot.agentShareText) = whoClosed(tasks, window);
  snapshot.tokensPerDay = tokensPerDay(windowRows, usage, days);
  snapshot.expensive = expensive(tasks, windowRows, usage, 10);
  std::tie(snapshot.cycle, snapshot.cycleMedianText) = cycle(tasks, window);
  snapshot.milestones = milestones(db, projectId, tasks);

  for (const UsageRow* row : windowRows) {
    // A row in a task's phase without a task id counts in none of these three.
    if (row->hasTask) snapshot.attributedTokens = Saturating::add(snapshot.attributedTokens, row->tokens);
    if (row->phase == UsagePhase::followUp) {
      snapshot.followUpTokens = Saturating::add(snapshot.followUpTokens, row->tokens);
    } else if (row->phase == UsagePhase::unattributed) {
      snapshot.unattributedTokens = Saturating::add(snapshot.unattributedTokens, row->tokens);
    } else if (row->phase == UsagePhase::untracked) {
      snapshot.untrackedTokens = Saturating::add(snapshot.untrackedTokens, row->tokens);
    }
  }
  snapshot.modelMix = modelMix(windowRows, usage);
  return snapshot;
}

}  // namespace tarnwick::OverviewData
