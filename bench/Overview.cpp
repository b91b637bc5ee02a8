// The overview reads every listed task and every usage row of the project and
// computes all its figures in memory. This measures it on a long-lived project
// (3,000 tasks and 300,000 usage rows spread over two years) for the three
// ranges, next to the bare reads of those rows to show where the time goes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/overview/OverviewData.h"
#include "core/usage/Pricing.h"
#include "data/RecordFetch.h"
#include "data/TarnwickDatabase.h"
#include "data/Task.h"
#include "data/Timestamp.h"
#include "data/TokenUsage.h"

namespace {

using namespace tarnwick;

// The project row in `fill` has `next_number` written out as 3001, one past the last task number,
// so a change here needs the same change there.
constexpr int taskCount = 3000;
constexpr int usageCount = 300000;
constexpr int milestoneCount = 10;
constexpr int agentCount = 25;
constexpr double historySeconds = 730 * 86400.0;

// A fixed "now" instead of the clock: the rows are dated back from it and the loads are given it
// too, so a range of 7 or 30 days covers the same rows on every run.
const Timestamp::Date benchNow = *Timestamp::date("2026-03-04T12:00:00.000Z");

std::string stamp(double secondsAgo) {
  return Timestamp::string(
      benchNow - std::chrono::duration_cast<Timestamp::Date::duration>(std::chrono::duration<double>(secondsAgo)));
}

// The table repeats every ten tasks. Four of its ten entries are done, which makes 1,200 of the
// 3,000 tasks.
const char* statusFor(int i) {
  static const char* statuses[] = {"backlog", "todo", "in_progress", "in_review", "done",
                                   "done",    "done", "done",        "cancelled", "todo"};
  return statuses[i % 10];
}

// The modulo lets a caller pass an index beyond the task count and still get the id of a task that
// exists.
std::string taskId(int i) { return "task-" + std::to_string(i % taskCount); }
std::string agentId(int i) { return "agent-" + std::to_string(i % agentCount); }

// The order is project, milestones, tasks, usage, so a row is written after the rows whose ids it
// names.
void fill(TarnwickDatabase& db) {
  db.write([&](SQLite::Database& c) {
    c.exec(
        "INSERT INTO projects (id, name, key_prefix, next_number, status, created_at, created_by, updated_at, "
        "updated_by) VALUES ('big', 'Big project', 'BIG', 3001, 'active', '2024-01-01T00:00:00.000Z', 'human', "
        "'2024-01-01T00:00:00.000Z', 'human')");
    for (int i = 0; i < milestoneCount; ++i) {
      c.exec("INSERT INTO milestones (id, project_id, name, created_at) VALUES ('ms-" + std::to_string(i) +
             "', 'big', 'Milestone " + std::to_string(i) + "', '2024-01-01T00:00:00.000Z')");
    }
    {
      // Parameter numbers count only the question marks. The literals 'big' and 'human' take none,
      // so 11 is `updated_at` and 12 is `updated_by`.
      SQLite::Statement task(c,
                             "INSERT INTO tasks (id, project_id, number, kind, title, status, sort_order, "
                             "milestone_id, started_at, completed_at, created_at, created_by, updated_at, "
                             "updated_by) VALUES (?, 'big', ?, ?, ?, ?, ?, ?, ?, ?, ?, 'human', ?, ?)");
      for (int i = 0; i < taskCount; ++i) {
        const std::string status = statusFor(i);
        // Created evenly over the two years, newest last; each takes a few hours to days.
        const double created = historySeconds * (taskCount - i) / taskCount;
        // Ranges from 600 seconds to 288,600, about 3.3 days. Task 4 gets 600 + 4 * 3000 = 12,600
        // seconds, or 3.5 hours.
        const double cycle = 600.0 + (i % 97) * 3000.0;
        task.bind(1, taskId(i));
        task.bind(2, i + 1);
        task.bind(3, i % 6 == 0 ? "bug" : "task");
        task.bind(4, "Task number " + std::to_string(i + 1) + " with a title of ordinary length");
        task.bind(5, status);
        task.bind(6, static_cast<double>(i));
        // `bind(7)` without a value binds NULL. The call is needed because `reset()` keeps the old
        // bindings: without it the row would take over the milestone of the task before.
        if (i % 5 == 0)
          task.bind(7, "ms-" + std::to_string(i % milestoneCount));
        else
          task.bind(7);
        // `stamp` counts seconds back from now, so subtracting 3600 gives a start one hour after
        // creation. Cancelled tasks get a start as well.
        if (status != "backlog" && status != "todo")
          task.bind(8, stamp(created - 3600));
        else
          task.bind(8);
        // The completion lies exactly `cycle` seconds after the start above, and only done tasks
        // have one.
        if (status == "done")
          task.bind(9, stamp(created - 3600 - cycle));
        else
          task.bind(9);
        task.bind(10, stamp(created));
        task.bind(11, stamp(created - 7200));
        task.bind(12, i % 3 == 0 ? "human" : (i % 3 == 1 ? "git" : agentId(i)));
        task.exec();
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so this
        // must come before the next round.
        task.reset();
      }
    }
    {
      SQLite::Statement usage(c,
                              "INSERT INTO token_usage (message_key, project_id, task_id, agent_id, session_id, "
                              "model, input, output, cache_write, cache_read, at, phase) VALUES (?, 'big', ?, ?, ?, "
                              "?, ?, ?, ?, ?, ?, ?)");
      // The first eight entries are phases of work on a task and the last two are not. `onTask`
      // relies on this order, so the table and its limit of 8 must change together.
      static const char* phases[] = {"in_progress", "in_progress", "in_progress", "follow_up",    "in_progress",
                                     "in_progress", "follow_up",   "in_progress", "unattributed", "untracked"};
      for (int i = 0; i < usageCount; ++i) {
        const char* phase = phases[i % 10];
        const bool onTask = i % 10 < 8;
        usage.bind(1, "msg-" + std::to_string(i) + ":req-" + std::to_string(i));
        // 7 and 3,000 share no factor, so the step spreads neighbouring rows over different tasks:
        // row 1 goes to task-7, row 2 to task-14. Tasks whose index ends in 3 or 6 get no rows, as
        // those would fall to rows ending in 9 or 8. The other 2,400 get 100 rows each.
        if (onTask)
          usage.bind(2, taskId(i * 7));
        else
          usage.bind(2);
        usage.bind(3, "claude_code");
        // 5,000 sessions of 60 rows each. Rows of one session lie 5,000 apart, so each session
        // stretches over nearly the whole history.
        usage.bind(4, "session-" + std::to_string(i % 5000));
        usage.bind(5, i % 3 == 0 ? "claude-opus-4-6" : (i % 3 == 1 ? "claude-sonnet-4-5" : "claude-haiku-4-5"));
        usage.bind(6, 1200 + i % 500);
        usage.bind(7, 300 + i % 200);
        usage.bind(8, 5000);
        usage.bind(9, 40000);
        // Rows are about 210 seconds apart, oldest first, so seven days hold roughly 2,900 of them
        // and thirty days 12,300.
        usage.bind(10, stamp(historySeconds * (usageCount - i) / usageCount));
        usage.bind(11, phase);
        usage.exec();
        usage.reset();
      }
    }
  });
}

struct Fixture {
  std::filesystem::path folder;
  std::shared_ptr<TarnwickDatabase> db;

  Fixture() {
    // `mkdtemp` writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tarnwick-bench-XXXXXX";
    folder = mkdtemp(pattern);
    // Set before the database opens, and the load benchmarks call `fixture()` before
    // `Pricing::shared()`, so code that reads this variable finds the temp folder.
    setenv("TARNWICK_SUPPORT_DIR", folder.c_str(), 1);
    db = TarnwickDatabase::open(folder / "tarnwick.sqlite");
    fill(*db);
  }
  ~Fixture() {
    // Members outlive the destructor's body, so the reference is dropped by hand before the files
    // are deleted.
    db.reset();
    std::filesystem::remove_all(folder);
  }
};

Fixture& fixture() {
  // Filled on the first call and shared by all the benchmarks here. They call it ahead of their
  // loops, so the filling is not timed.
  static Fixture shared;
  return shared;
}

OverviewData::Range rangeFor(int64_t days) {
  return days == 0 ? OverviewData::Range::all() : OverviewData::Range::days(days);
}

void BM_OverviewLoad(benchmark::State& state) {
  auto& f = fixture();
  const PricingTable pricing = Pricing::shared();
  const OverviewData::Range range = rangeFor(state.range(0));
  for (auto _ : state) {
    auto snapshot = f.db->read(
        [&](SQLite::Database& db) { return OverviewData::load(db, std::string("big"), range, benchNow, pricing); });
    benchmark::DoNotOptimize(snapshot);
  }
}
// 0 stands for all time.
BENCHMARK(BM_OverviewLoad)->Arg(0)->Arg(30)->Arg(7)->ArgName("days")->Unit(benchmark::kMillisecond);

// Every project at once: the figures the app shows with no project selected.
void BM_OverviewLoadEveryProject(benchmark::State& state) {
  auto& f = fixture();
  const PricingTable pricing = Pricing::shared();
  for (auto _ : state) {
    auto snapshot = f.db->read([&](SQLite::Database& db) {
      // `fill` makes a single project, so this covers the same usage rows as "big" over all time.
      // A gap between the two timings comes from loading without a project filter.
      return OverviewData::load(db, std::nullopt, OverviewData::Range::all(), benchNow, pricing);
    });
    benchmark::DoNotOptimize(snapshot);
  }
}
BENCHMARK(BM_OverviewLoadEveryProject)->Unit(benchmark::kMillisecond);

// The two reads alone, the floor under the load: stepping through the rows
// (0); decoding each row into its record and dropping it, as the load does
// (1); and keeping every record (2), which the load avoids because holding
// 300,000 records costs more than all the figures.
void BM_OverviewReads(benchmark::State& state) {
  auto& f = fixture();
  const int64_t mode = state.range(0);
  const char* taskSql = "SELECT * FROM tasks WHERE project_id = ? AND deleted_at IS NULL AND archived = 0";
  const char* usageSql = "SELECT * FROM token_usage WHERE project_id = ?";
  for (auto _ : state) {
    f.db->read([&](SQLite::Database& db) {
      if (mode == 2) {
        auto tasks = RecordFetch::fetchAll<Task>(db, taskSql, "big");
        auto usage = RecordFetch::fetchAll<TokenUsage>(db, usageSql, "big");
        benchmark::DoNotOptimize(tasks);
        benchmark::DoNotOptimize(usage);
        return 0;
      }
      // Modes 0 and 1 also decode and keep the tasks, so the modes differ only in what they do
      // with the usage rows. Mode 1 less mode 0 is the cost of decoding them.
      auto tasks = RecordFetch::fetchAll<Task>(db, taskSql, "big");
      benchmark::DoNotOptimize(tasks);
      // Prepared inside the timed loop, so each iteration includes compiling the SQL.
      SQLite::Statement statement(db, usageSql);
      statement.bind(1, "big");
      int64_t rows = 0;
      while (statement.executeStep()) {
        if (mode == 1) {
          TokenUsage record = TokenUsage::fromRow(statement);
          benchmark::DoNotOptimize(record);
        }
        ++rows;
      }
      benchmark::DoNotOptimize(rows);
      return 0;
    });
  }
}
// `DenseRange` includes both ends, so this runs modes 0, 1 and 2.
BENCHMARK(BM_OverviewReads)->DenseRange(0, 2)->ArgName("mode")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
