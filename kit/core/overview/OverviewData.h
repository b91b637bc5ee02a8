#pragma once
// Every figure of the project overview, computed from one read of the shared
// database: the five key figures, the burn-up and its headline, who closed the
// work, tokens per day, the most expensive tasks, cycle-time buckets with the
// median, milestone progress, where the tokens went and the model mix.
//
// Days are UTC calendar days whatever the user's time zone, and every text is
// the same whatever the process locale. Nothing here keeps state between
// calls; load() is safe on any thread.

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/usage/PricingTable.h"
#include "data/Timestamp.h"

namespace tarnwick::OverviewData {

// Which days the overview covers.
struct Range {
  enum class Kind { days, all };

  Kind kind = Kind::all;
  int64_t dayCount = 0;  // meaningful for Kind::days only

  // The last n UTC days, today included, but never before the first day that
  // holds data. The app passes 7 or 30.
  static Range days(int64_t n) { return Range{Kind::days, n}; }
  // Everything from the first day that holds any data.
  static Range all() { return Range{Kind::all, 0}; }

  bool operator==(const Range&) const = default;
};

struct KPIs {
  int64_t openNow = 0;                    // todo, in progress and in review, whatever the range
  int64_t completed = 0;                  // done tasks completed in the window
  int64_t completedPrevious = 0;          // the same over the window before it
  int64_t openBugs = 0;                   // openNow restricted to bugs
  int64_t tokens = 0;                     // window usage that is not "untracked"
  double usd = 0;                         // the cost of those same rows
  std::optional<int64_t> completedDelta;  // completed - completedPrevious; absent for the all range

  bool operator==(const KPIs&) const = default;
};

// Cumulative counts over the whole history at 23:59:59 UTC of one day.
struct DayPoint {
  std::string day;  // yyyy-MM-dd
  int64_t createdTotal = 0;
  int64_t completedTotal = 0;

  int64_t open() const { return createdTotal - completedTotal; }
  bool operator==(const DayPoint&) const = default;
};

struct ActorShare {
  std::string actor;  // actor id as stored in the task's updated_by
  int64_t count = 0;
  double fraction = 0;  // count / tasks closed in the window

  bool operator==(const ActorShare&) const = default;
};

struct TokenDay {
  std::string day;           // yyyy-MM-dd
  int64_t onTask = 0;        // rows that carry a task id, any phase
  int64_t unattributed = 0;  // rows in phase "unattributed"
  double usd = 0;            // cost of the day's rows that are not "untracked"

  int64_t total() const { return onTask + unattributed; }
  bool operator==(const TokenDay&) const = default;
};

struct ExpensiveTask {
  std::string taskId;
  std::string key;  // the task's number in decimal, without the project's prefix
  std::string title;
  int64_t tokens = 0;
  double usd = 0;
  int64_t followUpTokens = 0;

  bool operator==(const ExpensiveTask&) const = default;
};

struct CycleBucket {
  std::string label;  // "< 1h", "1–4h", "4h–1d", "1–3d", "> 3d" (en dashes)
  int64_t count = 0;
  bool withinDay = false;

  bool operator==(const CycleBucket&) const = default;
};

struct MilestoneProgress {
  std::string name;
  int64_t done = 0;
  int64_t total = 0;  // every listed task of the milestone, backlog and cancelled included

  bool operator==(const MilestoneProgress&) const = default;
};

struct ModelTokens {
  std::string model;
  int64_t tokens = 0;

  bool operator==(const ModelTokens&) const = default;
};

struct Snapshot {
  KPIs kpis;
  std::vector<DayPoint> burnUp;  // one point per day of the window, oldest first
  std::string burnUpTitle;
  std::vector<ActorShare> whoClosed;  // largest count first
  std::string agentShareText;
  std::vector<TokenDay> tokensPerDay;    // the burn-up's days
  std::vector<ExpensiveTask> expensive;  // at most ten, most tokens first
  std::vector<CycleBucket> cycle;        // always the five buckets, shortest first
  std::string cycleMedianText;
  std::vector<MilestoneProgress> milestones;  // milestones that have listed tasks
  int64_t attributedTokens = 0;               // window rows that carry a task id
  int64_t followUpTokens = 0;                 // window rows in phase "follow_up"
  int64_t unattributedTokens = 0;             // window rows in phase "unattributed"
  int64_t untrackedTokens = 0;                // window rows in phase "untracked"
  std::vector<ModelTokens> modelMix;          // window tokens per model, most first

  int64_t trackedTokens() const { return attributedTokens + unattributedTokens; }
  int64_t totalTokens() const { return attributedTokens + unattributedTokens + untrackedTokens; }
  // attributedTokens / trackedTokens, and 0 when nothing is tracked.
  double attributedFraction() const;

  bool operator==(const Snapshot&) const = default;
};

// Reads the listed tasks (neither archived nor in the trash), the usage rows
// and the milestones of the project, or of every project when projectId is
// absent, on `db` (the connection of the caller's read, so all three see one
// snapshot), and computes every figure for `range` as seen at `now`, pricing
// usage with `pricing`. The project id is bound as an argument, never spliced
// into the statement. Throws the database's error (SQLite::Exception) or a
// RecordDecodingError for a row that cannot be read; nothing partial is
// returned then. Timestamps that do not parse are left out wherever a time is
// needed and never cause an error.
Snapshot load(SQLite::Database& db, const std::optional<std::string>& projectId, const Range& range,
              Timestamp::Date now, const PricingTable& pricing);

// A cycle time in words: whole minutes below an hour ("0 min", "60 min"), whole
// hours below a day ("24 hr"), then days ("1 day", "2 days"), each rounded half
// away from zero.
std::string humanDuration(double seconds);

}  // namespace tarnwick::OverviewData
