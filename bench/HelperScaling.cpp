// The helper under load, through its pipes as agents see it:
// - 1, 2, 4 and 8 helper processes on one database, each making 500 calls of
//   the mix add_tasks → next_task → update_task (done) → list_tasks: calls per
//   second in all, the median, 99th percentile and slowest call, the largest
//   the WAL file grew, PRAGMA integrity_check and tasks claimed twice;
// - one helper making 500 add_tasks of one task on a project of 1,000 tasks
//   and on a project of 100,000 indexed tasks, each with two criteria;
// - one helper on a project of 1,000 and of 100,000 tasks (two criteria
//   each): the median of next_task, update_task and list_tasks' first page;
// - start to the first tools/list answer, beside a minimal C responder that
//   answers the same lines, in one run (existing database and new folder);
// - list_tasks' first page of 50 among 10,000 tasks and get_context with
//   1,000 open tasks;
// - every tool and the board's load on two projects of the same 1,000 open
//   tasks in one database, one of them with 99,000 done tasks behind its
//   open work: each tool's median on both, alternated call by call.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "HelperPipes.h"
#include "loading/LiveBoardLoader.h"
#include "core/Writer.h"
#include "data/Identifiers.h"
#include "data/Project.h"
#include "data/Queries.h"
#include "data/SearchIndex.h"
#include "data/TarnwickDatabase.h"
#include "data/Task.h"

namespace {

namespace fs = std::filesystem;
using namespace tarnwick;
using namespace tarnwick::bench;
using Clock = std::chrono::steady_clock;

constexpr int callsPerHelper = 500;

// The private home of the run, removed when the program ends.
struct BenchRoot {
  fs::path path = isolateEnvironment("tarnwick-bench-scaling");
  ~BenchRoot() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

fs::path& benchRoot() {
  static BenchRoot root;
  return root.path;
}

// A new support folder for one measurement, so runs do not share a database.
fs::path freshSupport(const std::string& name) {
  fs::path support = benchRoot() / ("support-" + name);
  fs::remove_all(support);
  setenv("TARNWICK_SUPPORT_DIR", support.c_str(), 1);
  return support;
}

double sinceMs(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

void reportLatencies(benchmark::State& state, const std::vector<double>& ms) {
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}

json payloadOf(const json& result) { return json::parse(result["content"][0]["text"].get<std::string>()); }

// Polls the size of the database's WAL file until stopped; keeps the largest.
class WalWatch {
 public:
  explicit WalWatch(fs::path database) : wal_(database.string() + "-wal"), thread_([this] { watch(); }) {}
  ~WalWatch() { stop(); }
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  double largestMegabytes() const { return static_cast<double>(largest_) / (1024.0 * 1024.0); }

 private:
  void watch() {
    while (!stop_) {
      struct stat info;
      if (::stat(wal_.c_str(), &info) == 0) largest_ = std::max<long long>(largest_, info.st_size);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  std::string wal_;
  std::atomic<bool> stop_{false};
  std::atomic<long long> largest_{0};
  std::thread thread_;
};

// Tasks written straight into the tables (with their search rows and
// `criteria` criteria each), so a big board is made in seconds; one in
// `openEvery` stays open in Todo, the rest are Done.
void fillProject(TarnwickDatabase& database, const std::string& projectId, int count, int openEvery,
                 int criteria = 0) {
  database.write([&](SQLite::Database& db) {
    SQLite::Statement search(db, "INSERT INTO search (kind, ref_id, project_id, title, body) VALUES ('task', ?, ?, ?, ?)");
    SQLite::Statement criterion(db, "INSERT INTO task_criteria (id, task_id, text, position) VALUES (?, ?, ?, ?)");
    const std::string now = "2026-01-01T00:00:00.000Z";
    for (int i = 0; i < count; ++i) {
      Task task;
      task.id = Identifiers::make();
      task.projectId = projectId;
      task.number = i + 1;
      task.kind = TaskKind::task;
      task.title = "Task " + std::to_string(i + 1) + " of the big board";
      task.description = "Some description of what task " + std::to_string(i + 1) + " is about";
      task.status = i % openEvery == 0 ? TaskStatus::todo : TaskStatus::done;
      task.priority = i % 4;
      task.sortOrder = i + 1;
      task.createdAt = task.updatedAt = now;
      task.createdBy = task.updatedBy = "human";
      task.insert(db);
      search.bind(1, task.id);
      search.bind(2, projectId);
      search.bind(3, task.title);
      search.bind(4, task.description);
      search.exec();
      search.reset();
      for (int c = 0; c < criteria; ++c) {
        criterion.bind(1, Identifiers::make());
        criterion.bind(2, task.id);
        criterion.bind(3, "Criterion " + std::to_string(c + 1) + " of task " + std::to_string(i + 1));
        criterion.bind(4, c);
        criterion.exec();
        criterion.reset();
      }
    }
    SQLite::Statement next(db, "UPDATE projects SET next_number = ? WHERE id = ?");
    next.bind(1, count + 1);
    next.bind(2, projectId);
    next.exec();
    // The rows went in as one write, which leaves them where no table that
    // grew call by call has them (see SearchIndex::settleBulk); the store
    // gathers them as it does after its own writes of that size.
    SearchIndex::settleBulk(db);
  });
}

// A project over `folder` in the current support folder, holding `tasks` tasks.
std::string makeProject(const fs::path& folder, const std::string& prefix, int tasks, int openEvery = 1,
                        int criteria = 0) {
  fs::create_directories(folder);
  auto db = TarnwickDatabase::open(fs::path(getenv("TARNWICK_SUPPORT_DIR")) / "tarnwick.sqlite");
  auto project = Writer(db).createProject("Board " + prefix, folder.string(), prefix, "human").project;
  if (tasks > 0) fillProject(*db, project.id, tasks, openEvery, criteria);
  return project.id;
}

struct Session {
  std::vector<double> ms;
  std::vector<std::string> claimed;
  int errors = 0;
};

void runMix(Helper& helper, const std::string& name, const std::string& prefix, Session& session) {
  std::string lastClaimed;
  for (int i = 0; i < callsPerHelper; ++i) {
    json arguments;
    std::string tool;
    switch (i % 4) {
      case 0:
        tool = "add_tasks";
        arguments = {{"project", prefix},
                     {"tasks", json::array({{{"title", name + " task " + std::to_string(i)},
                                             {"criteria", {"first", "second"}}}})}};
        break;
      case 1:
        tool = "next_task";
        arguments = {{"project", prefix}};
        break;
      case 2:
        if (lastClaimed.empty()) {
          tool = "list_tasks";
          arguments = {{"project", prefix}, {"limit", 20}};
        } else {
          tool = "update_task";
          arguments = {{"key", lastClaimed}, {"status", "done"}};
        }
        break;
      default:
        tool = "list_tasks";
        arguments = {{"project", prefix}, {"limit", 20}};
        break;
    }
    const auto start = Clock::now();
    json result;
    try {
      result = helper.callTool(tool, arguments);
    } catch (const std::exception&) {
      ++session.errors;
      return;
    }
    session.ms.push_back(sinceMs(start));
    if (result["isError"] == true) {
      ++session.errors;
      continue;
    }
    if (tool == "next_task") {
      json payload = payloadOf(result);
      lastClaimed = payload["task"].is_null() ? "" : payload["task"]["key"].get<std::string>();
      if (!lastClaimed.empty()) session.claimed.push_back(lastClaimed);
    }
  }
}

void BM_ManyHelpers(benchmark::State& state) {
  const int helpers = static_cast<int>(state.range(0));
  const std::vector<std::string> clients{"claude-code", "cursor", "codex", "claude-ai",
                                         "Zed Editor",  "Agent Five", "Agent Six", "Agent Seven"};
  for (auto _ : state) {
    const fs::path support = freshSupport("many-" + std::to_string(helpers));
    const fs::path folder = benchRoot() / ("many-" + std::to_string(helpers));
    makeProject(folder, "MH", 0);
    std::vector<Session> sessions(static_cast<size_t>(helpers));
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    Clock::time_point start;
    double elapsedMs = 0;
    {
      WalWatch wal(support / "tarnwick.sqlite");
      std::vector<std::thread> threads;
      for (int h = 0; h < helpers; ++h) {
        threads.emplace_back([&, h] {
          Helper helper(folder);
          helper.initialize(clients[static_cast<size_t>(h)]);
          ++ready;
          while (!go) std::this_thread::yield();
          runMix(helper, clients[static_cast<size_t>(h)], "MH", sessions[static_cast<size_t>(h)]);
        });
      }
      while (ready < helpers) std::this_thread::sleep_for(std::chrono::microseconds(200));
      start = Clock::now();
      go = true;
      for (auto& t : threads) t.join();
      elapsedMs = sinceMs(start);
      wal.stop();
      state.counters["wal_max_MB"] = wal.largestMegabytes();
    }
    std::vector<double> all;
    int errors = 0;
    std::vector<std::string> claimed;
    for (const auto& s : sessions) {
      all.insert(all.end(), s.ms.begin(), s.ms.end());
      errors += s.errors;
      claimed.insert(claimed.end(), s.claimed.begin(), s.claimed.end());
    }
    std::set<std::string> distinct(claimed.begin(), claimed.end());
    SQLite::Database check(support / "tarnwick.sqlite");
    SQLite::Statement integrity(check, "PRAGMA integrity_check");
    integrity.executeStep();
    state.SetIterationTime(elapsedMs / 1000.0);
    state.counters["calls_per_s"] = static_cast<double>(all.size()) / (elapsedMs / 1000.0);
    reportLatencies(state, all);
    state.counters["errors"] = errors;
    state.counters["claimed_twice"] = static_cast<double>(claimed.size() - distinct.size());
    state.counters["integrity_ok"] = integrity.getColumn(0).getString() == "ok" ? 1 : 0;
  }
}
BENCHMARK(BM_ManyHelpers)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->ArgName("helpers")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One helper adding one task at a time to a project that already holds
// `range(0)` tasks (and as many search rows), each with two criteria.
void BM_OneHelperAddTasks(benchmark::State& state) {
  const int existing = static_cast<int>(state.range(0));
  for (auto _ : state) {
    freshSupport("add-" + std::to_string(existing));
    const fs::path folder = benchRoot() / ("add-" + std::to_string(existing));
    makeProject(folder, "AT", existing, 5, 2);
    Helper helper(folder);
    helper.initialize();
    std::vector<double> ms;
    int errors = 0;
    for (int i = 0; i < callsPerHelper; ++i) {
      const auto start = Clock::now();
      json result = helper.callTool(
          "add_tasks", {{"tasks", json::array({{{"title", "Added task " + std::to_string(i)}, {"description", "More"}}})}});
      ms.push_back(sinceMs(start));
      if (result["isError"] == true) ++errors;
    }
    double total = 0;
    for (double m : ms) total += m;
    state.SetIterationTime(total / 1000.0);
    reportLatencies(state, ms);
    state.counters["over_20ms"] = static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double m) { return m > 20; }));
    state.counters["errors"] = errors;
  }
}
BENCHMARK(BM_OneHelperAddTasks)->Arg(1000)->Arg(100000)->ArgName("tasks")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One helper working through a project of `range(0)` tasks, half of them in
// Todo, each with two criteria: rounds of next_task (claiming), update_task on
// the claimed task (a criterion checked, moved to Done) and list_tasks' first
// page of 50. Reports each tool's median and 99th percentile.
void BM_OneHelperToolsAtScale(benchmark::State& state) {
  const int existing = static_cast<int>(state.range(0));
  constexpr int rounds = 200;
  for (auto _ : state) {
    freshSupport("tools-" + std::to_string(existing));
    const fs::path folder = benchRoot() / ("tools-" + std::to_string(existing));
    makeProject(folder, "TS", existing, 2, 2);
    Helper helper(folder);
    helper.initialize();
    std::vector<double> next, update, list;
    int errors = 0;
    auto timed = [&](std::vector<double>& into, const std::string& tool, const json& arguments) {
      const auto start = Clock::now();
      json result = helper.callTool(tool, arguments);
      into.push_back(sinceMs(start));
      if (result["isError"] == true) ++errors;
      return result;
    };
    for (int i = 0; i < rounds; ++i) {
      json claimed = payloadOf(timed(next, "next_task", json::object()));
      if (claimed["task"].is_null()) {
        ++errors;
        break;
      }
      timed(update, "update_task",
            {{"key", claimed["task"]["key"]}, {"check_criteria", {"1"}}, {"status", "done"}});
      timed(list, "list_tasks", {{"limit", 50}});
    }
    double total = 0;
    for (const auto* series : {&next, &update, &list}) {
      for (double m : *series) total += m;
    }
    state.SetIterationTime(total / 1000.0);
    state.counters["next_med_ms"] = percentile(next, 0.5);
    state.counters["update_med_ms"] = percentile(update, 0.5);
    state.counters["list_med_ms"] = percentile(list, 0.5);
    state.counters["next_p99_ms"] = percentile(next, 0.99);
    state.counters["update_p99_ms"] = percentile(update, 0.99);
    state.counters["list_p99_ms"] = percentile(list, 0.99);
    state.counters["errors"] = errors;
  }
}
BENCHMARK(BM_OneHelperToolsAtScale)->Arg(1000)->Arg(100000)->ArgName("tasks")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Start to the first tools/list answer: range(0) 0 = the helper on an existing
// database, 1 = the helper in a new support folder, 2 = the minimal C responder.
void BM_StartToFirstToolsList(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const fs::path folder = benchRoot() / "start";
  if (!fs::exists(folder)) {
    freshSupport("start");
    makeProject(folder, "ST", 1000, 2);
  }
  const fs::path program = which == 2 ? fs::path(TARNWICK_BIN_DIR) / "minimal_responder" : helperPath();
  std::vector<double> ms;
  int fresh = 0;
  for (auto _ : state) {
    if (which == 1) {
      freshSupport("start-new-" + std::to_string(fresh++));
    } else {
      setenv("TARNWICK_SUPPORT_DIR", (benchRoot() / "support-start").c_str(), 1);
    }
    const auto start = Clock::now();
    {
      Helper helper(folder, program);
      helper.initialize();
      helper.send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/list"}});
      std::string answer = helper.readLine();
      ms.push_back(sinceMs(start));
      benchmark::DoNotOptimize(answer);
    }
    state.SetIterationTime(ms.back() / 1000.0);
  }
  reportLatencies(state, ms);
}
BENCHMARK(BM_StartToFirstToolsList)->Arg(0)->Arg(1)->Arg(2)->ArgName("helper_new_responder")->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

// One read tool's round trip on a big project: range(0) 0 = list_tasks' first
// page of 50 among 10,000 tasks, 1 = get_context with 1,000 open tasks.
void BM_ReadRoundTrip(benchmark::State& state) {
  const bool context = state.range(0) == 1;
  const std::string name = context ? "context" : "list";
  freshSupport("read-" + name);
  const fs::path folder = benchRoot() / ("read-" + name);
  if (context) {
    makeProject(folder, "GC", 1000, 1);
  } else {
    makeProject(folder, "LT", 10000, 3);
  }
  Helper helper(folder);
  helper.initialize();
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = Clock::now();
    json result = context ? helper.callTool("get_context", json::object())
                          : helper.callTool("list_tasks", {{"limit", 50}});
    ms.push_back(sinceMs(start));
    state.SetIterationTime(ms.back() / 1000.0);
    if (result["isError"] == true) state.SkipWithError("tool failed");
  }
  reportLatencies(state, ms);
}
BENCHMARK(BM_ReadRoundTrip)->Arg(0)->Arg(1)->ArgName("get_context")->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// Two projects of the same 1,000 open tasks (Todo), each in a database of
// its own: "FR" holds nothing else, "HI" has 99,000 done tasks behind its
// open work (a database of 100,000 tasks). Another agent holds 50 tasks of
// each in progress. One helper per project makes the same calls, alternated
// call by call, so both see the same machine: every tool, next_task as an
// agent's loop (claim, then mark done), search for a rare term, for one in
// every row and for two prefixes of one, and the board's load. Counters: each median in ms per
// project ("<what>_fr", "<what>_hi") and the ratio ("<what>_x").
// create_project runs last, on folders of its own, so list_projects reads
// one project.
void BM_HistoryBehindOpenWork(benchmark::State& state) {
  constexpr int rounds = 60;
  const std::vector<std::string> prefixes{"FR", "HI"};
  for (auto _ : state) {
    std::vector<fs::path> supports{freshSupport("history-fr"), freshSupport("history-hi")};
    std::vector<fs::path> folders{benchRoot() / "history-fr", benchRoot() / "history-hi"};
    std::vector<std::string> projectIds;
    for (int side = 0; side < 2; ++side) {
      setenv("TARNWICK_SUPPORT_DIR", supports[static_cast<size_t>(side)].c_str(), 1);
      projectIds.push_back(makeProject(folders[static_cast<size_t>(side)], prefixes[static_cast<size_t>(side)],
                                       side == 0 ? 1000 : 100000, side == 0 ? 1 : 100));
      Helper other(folders[static_cast<size_t>(side)]);
      other.initialize("cursor");
      for (int i = 0; i < 50; ++i) other.callTool("next_task", json::object());
    }
    // Each helper reads the support folder from its environment at start.
    std::vector<std::unique_ptr<Helper>> helpers;
    std::vector<std::shared_ptr<TarnwickDatabase>> databases;
    for (int side = 0; side < 2; ++side) {
      setenv("TARNWICK_SUPPORT_DIR", supports[static_cast<size_t>(side)].c_str(), 1);
      helpers.push_back(std::make_unique<Helper>(folders[static_cast<size_t>(side)]));
      helpers.back()->initialize();
      databases.push_back(TarnwickDatabase::open(supports[static_cast<size_t>(side)] / "tarnwick.sqlite"));
    }
    const ActorRef you{"human", "You", "Y", "4A505C"};
    const UserCalendar calendar = UserCalendar::current();

    std::map<std::string, std::vector<double>> ms[2];
    int errors = 0;
    auto timed = [&](int side, const std::string& what, const std::string& tool, const json& arguments) {
      const auto start = Clock::now();
      json result = helpers[static_cast<size_t>(side)]->callTool(tool, arguments);
      ms[side][what].push_back(sinceMs(start));
      if (result["isError"] == true) ++errors;
      return result;
    };
    std::string plan[2];
    for (int round = 0; round < rounds; ++round) {
      for (int turn = 0; turn < 2; ++turn) {
        // Which project goes first changes every round.
        const int side = (round + turn) % 2;
        const std::string n = std::to_string(round);
        timed(side, "list_projects", "list_projects", json::object());
        timed(side, "get_context", "get_context", json::object());
        timed(side, "list_tasks", "list_tasks", {{"limit", 50}});
        json claimed = payloadOf(timed(side, "next_task", "next_task", json::object()));
        if (claimed["task"].is_null()) {
          ++errors;
        } else {
          timed(side, "update_task", "update_task", {{"key", claimed["task"]["key"]}, {"status", "done"}});
        }
        timed(side, "add_tasks", "add_tasks",
              {{"tasks", json::array({{{"title", "Added " + n}, {"criteria", {"first", "second"}}}})}});
        timed(side, "search_rare", "search", {{"query", "task " + std::to_string(500 + round)}});
        timed(side, "search_every_row", "search", {{"query", "board"}});
        // As a person types a word that every row holds: a prefix longer
        // than the table keeps an index for, then one it does.
        timed(side, "search_prefix", "search", {{"query", "descr"}});
        timed(side, "search_short_prefix", "search", {{"query", "de"}});
        timed(side, "add_note", "add_note", {{"body", "Note " + n}});
        timed(side, "report_bug", "report_bug", {{"title", "Bug " + n}, {"repro_steps", "Open it"}});
        json written = payloadOf(timed(side, "write_plan", "write_plan",
                                       plan[side].empty() ? json{{"title", "Plan"}, {"body", "Body " + n}}
                                                          : json{{"title", "Plan"}, {"body", "Body " + n},
                                                                 {"plan_id", plan[side]}}));
        if (written.contains("plan_id")) plan[side] = written["plan_id"].get<std::string>();
        const auto start = Clock::now();
        auto board = LiveBoardLoader::load(*databases[static_cast<size_t>(side)], projectIds[static_cast<size_t>(side)], you, std::chrono::system_clock::now(),
                                           calendar, false);
        ms[side]["board_load"].push_back(sinceMs(start));
        if (!board) ++errors;
      }
    }
    for (int round = 0; round < 10; ++round) {
      for (int side = 0; side < 2; ++side) {
        const std::string name = "New " + prefixes[static_cast<size_t>(side)] + std::to_string(round);
        const fs::path folder = benchRoot() / ("history-new-" + std::to_string(side) + "-" + std::to_string(round));
        fs::create_directories(folder);
        timed(side, "create_project", "create_project", {{"name", name}, {"repo_path", folder.string()}});
      }
    }
    double total = 0;
    for (auto& side : ms) {
      for (auto& [what, series] : side) {
        for (double m : series) total += m;
      }
    }
    state.SetIterationTime(total / 1000.0);
    for (const auto& [what, series] : ms[0]) {
      const double fresh = percentile(series, 0.5);
      const double history = percentile(ms[1][what], 0.5);
      state.counters[what + "_fr"] = fresh;
      state.counters[what + "_hi"] = history;
      state.counters[what + "_x"] = fresh > 0 ? history / fresh : 0;
    }
    state.counters["errors"] = errors;
  }
}
BENCHMARK(BM_HistoryBehindOpenWork)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
