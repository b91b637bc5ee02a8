// Full-text search over 100,000 indexed tasks and the filtered task list over
// 10,000 tasks of one project, on a real database file in a temp folder.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "data/Project.h"
#include "data/Queries.h"
#include "data/SearchIndex.h"
#include "data/TarnwickDatabase.h"
#include "data/Task.h"

namespace tarnwick {
namespace {

constexpr int kIndexedTasks = 100000;
constexpr int kProjects = 10;
constexpr int kListedTasks = 10000;

// Made-up words from syllables, so the index has a realistic spread of rare
// and common terms.
std::vector<std::string> makeVocabulary() {
  const char* syllables[] = {"ka", "lo", "mi", "re", "tu", "sa", "ne", "po", "vi", "da",
                             "gor", "lin", "tes", "mar", "pel", "sor", "qui", "zen", "bra", "fol"};
  std::vector<std::string> words;
  for (const char* a : syllables) {
    for (const char* b : syllables) {
      for (const char* c : {"", "n", "ter", "ing"}) words.push_back(std::string(a) + b + c);
    }
  }
  for (const char* w : {"login", "parser", "crash", "settings", "export", "board", "sync", "token"}) {
    words.push_back(w);
  }
  return words;
}

std::string sentence(std::mt19937& random, const std::vector<std::string>& words, int count) {
  // Skewed draw: a few words are common, most are rare.
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::string out;
  for (int i = 0; i < count; ++i) {
    const double u = unit(random);
    const auto index = static_cast<size_t>(u * u * u * static_cast<double>(words.size()));
    if (!out.empty()) out += ' ';
    out += words[index % words.size()];
  }
  return out;
}

class Store {
 public:
  Store() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarnwick-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    database = TarnwickDatabase::open(folder_ / "tarnwick.sqlite");
    fill();
  }
  ~Store() {
    database.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::shared_ptr<TarnwickDatabase> database;

 private:
  void fill() {
    const auto words = makeVocabulary();
    std::mt19937 random(42);
    database->write([&](SQLite::Database& db) {
      for (int p = 0; p < kProjects; ++p) {
        Project project{"p" + std::to_string(p), "Project " + std::to_string(p), "P" + std::to_string(p),
                        1, std::nullopt, ProjectStatus::active, std::nullopt, "2026-01-01T00:00:00.000Z", "human",
                        "2026-01-01T00:00:00.000Z", "human"};
        project.insert(db);
      }
      // Plain inserts: upsert's delete by the unindexed ref_id scans the whole
      // table, which would make filling 100,000 rows quadratic.
      SQLite::Statement insert(db,
                               "INSERT INTO search (kind, ref_id, project_id, title, body) VALUES (?, ?, ?, ?, ?)");
      for (int i = 0; i < kIndexedTasks; ++i) {
        insert.bind(1, std::string(toText(i % 7 == 0 ? SearchIndex::Kind::bug : SearchIndex::Kind::task)));
        insert.bind(2, "t" + std::to_string(i));
        insert.bind(3, "p" + std::to_string(i % kProjects));
        insert.bind(4, sentence(random, words, 6));
        insert.bind(5, sentence(random, words, 40));
        insert.exec();
        insert.reset();
      }
      const TaskStatus statuses[] = {TaskStatus::backlog, TaskStatus::todo,  TaskStatus::inProgress,
                                     TaskStatus::inReview, TaskStatus::done, TaskStatus::cancelled};
      for (int i = 0; i < kListedTasks; ++i) {
        Task task;
        task.id = "l" + std::to_string(i);
        task.projectId = "p0";
        task.number = i + 1;
        task.kind = i % 7 == 0 ? TaskKind::bug : TaskKind::task;
        task.title = sentence(random, words, 6);
        task.description = sentence(random, words, 40);
        task.status = statuses[i % 6];
        task.priority = i % 4;
        task.sortOrder = i;
        task.assignee = i % 3 == 0 ? std::optional<std::string>("codex") : std::nullopt;
        task.tags = {words[i % 50], i % 10 == 0 ? "ui" : "build-ui"};
        task.archived = i % 20 == 0;
        task.createdAt = "2026-01-01T00:00:00.000Z";
        task.createdBy = "human";
        task.updatedAt = task.createdAt;
        task.updatedBy = "human";
        task.insert(db);
      }
    });
  }

  std::filesystem::path folder_;
};

Store& store() {
  static Store instance;
  return instance;
}

void BM_SearchTermInNearlyEveryRow(benchmark::State& state) {
  auto& db = *store().database;
  for (auto _ : state) {
    auto hits = db.read([](SQLite::Database& c) { return Queries::search(c, "kaka", std::string("p3"), 20); });
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_SearchTermInNearlyEveryRow)->Unit(benchmark::kMillisecond);

void BM_SearchTwoTerms(benchmark::State& state) {
  auto& db = *store().database;
  for (auto _ : state) {
    auto hits = db.read([](SQLite::Database& c) { return Queries::search(c, "Fix login crash", std::nullopt, 20); });
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_SearchTwoTerms)->Unit(benchmark::kMillisecond);

void BM_SearchRarePrefix(benchmark::State& state) {
  auto& db = *store().database;
  for (auto _ : state) {
    auto hits = db.read([](SQLite::Database& c) { return Queries::search(c, "folfoli", std::string("p1"), 20); });
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_SearchRarePrefix)->Unit(benchmark::kMillisecond);

// One search per query kind a person or an agent types, each run 200 times
// on the full index: its median and 99th percentile, the hits it found, and
// the size of the full-text index (its postings, prefix indexes included).
// range(0) picks the query: 0 a word in nearly every row ("kaka", four
// letters), 1 a longer common word ("kakater"), 2 a rare word ("folfoling"),
// 3-6 the prefixes one types on the way to a common word ("k", "ka", "kaka",
// "kakat"), 7 three words of which two are rare ("Fix login crash"), 8 no
// word that the index holds ("zzzyzzy").
void BM_SearchAtScale(benchmark::State& state) {
  static const char* const queries[] = {"kaka", "kakater", "folfoling", "k", "ka", "kaka", "kakat", "Fix login crash",
                                        "zzzyzzy"};
  const std::string query = queries[state.range(0)];
  auto& db = *store().database;
  std::vector<double> ms;
  std::size_t hits = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    hits = db.read([&](SQLite::Database& c) { return Queries::search(c, query, std::string("p3"), 20); }).size();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(ms.size())))];
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["index_MB"] = db.read([](SQLite::Database& c) {
    SQLite::Statement size(c, "SELECT SUM(pgsize) FROM dbstat WHERE name IN ('search_data', 'search_idx')");
    return size.executeStep() ? size.getColumn(0).getDouble() / 1e6 : 0.0;
  });
  state.SetLabel(query);
}
BENCHMARK(BM_SearchAtScale)->DenseRange(0, 8)->Iterations(200)->Unit(benchmark::kMillisecond);

// One upsert into the full index, rolled back so every run sees the same rows.
void BM_UpsertIntoFullIndex(benchmark::State& state) {
  auto& db = *store().database;
  for (auto _ : state) {
    try {
      db.write([](SQLite::Database& c) {
        SearchIndex::upsert(c, SearchIndex::Kind::task, "t500", "p0", "Renamed title", "New description");
        throw std::runtime_error("roll back");
      });
    } catch (const std::runtime_error&) {
    }
  }
}
BENCHMARK(BM_UpsertIntoFullIndex)->Unit(benchmark::kMillisecond);

void BM_ListTasksFirstPage(benchmark::State& state) {
  auto& db = *store().database;
  for (auto _ : state) {
    auto tasks = db.read([](SQLite::Database& c) {
      return Queries::listTasks(c, "p0", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt, false, 50);
    });
    benchmark::DoNotOptimize(tasks);
  }
}
BENCHMARK(BM_ListTasksFirstPage)->Unit(benchmark::kMillisecond);

void BM_ListTasksAll(benchmark::State& state) {
  auto& db = *store().database;
  for (auto _ : state) {
    auto tasks = db.read([](SQLite::Database& c) {
      return Queries::listTasks(c, "p0", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, std::nullopt, true, kListedTasks);
    });
    benchmark::DoNotOptimize(tasks);
  }
}
BENCHMARK(BM_ListTasksAll)->Unit(benchmark::kMillisecond);

void BM_ListTasksFiltered(benchmark::State& state) {
  auto& db = *store().database;
  const std::vector<TaskStatus> statuses{TaskStatus::todo, TaskStatus::inProgress};
  for (auto _ : state) {
    auto tasks = db.read([&](SQLite::Database& c) {
      return Queries::listTasks(c, "p0", statuses, TaskKind::task, 2, std::string("codex"), std::string("ui"),
                                std::nullopt, std::string("login"), false, 50);
    });
    benchmark::DoNotOptimize(tasks);
  }
}
BENCHMARK(BM_ListTasksFiltered)->Unit(benchmark::kMillisecond);

// The same statement as the whole list, stepped without decoding: the share
// of the list's time that SQLite itself takes.
void BM_ListTasksAllSqlOnly(benchmark::State& state) {
  auto& db = *store().database;
  for (auto _ : state) {
    auto rows = db.read([](SQLite::Database& c) {
      SQLite::Statement statement(
          c,
          "SELECT * FROM tasks WHERE project_id = ? ORDER BY CASE status\n"
          "  WHEN 'backlog' THEN 0 WHEN 'todo' THEN 1 WHEN 'in_progress' THEN 2\n"
          "  WHEN 'in_review' THEN 3 WHEN 'done' THEN 4 WHEN 'cancelled' THEN 5 ELSE 6\n"
          "END ASC, priority ASC, sort_order ASC, created_at ASC LIMIT ?");
      statement.bind(1, "p0");
      statement.bind(2, static_cast<int64_t>(kListedTasks));
      int count = 0;
      while (statement.executeStep()) ++count;
      return count;
    });
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_ListTasksAllSqlOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  tarnwick::store();  // fill the database before any timing starts
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
