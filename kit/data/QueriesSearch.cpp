// Full-text search over the `search` table.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <unordered_map>

#include <sqlite3.h>

#include "data/Queries.h"
#include "data/RecordFetch.h"
#include "data/SearchIndex.h"

namespace tarnwick::Queries {

namespace {

// How many of a query's newest matches are ranked. FTS5's rank costs a few
// microseconds per matching row (it reads each row's size), and a word that
// a year of tasks holds matches tens of thousands of them: ranking all of
// them cost a project with history 150 ms a search. The newest matches are
// where open work and recent notes lie; a query with fewer matches than this
// is ranked whole, exactly as before.
constexpr std::int64_t rankedMatches = 400;

struct SearchCandidate {
  std::int64_t rowid = 0;
  bool current = false;
  double score = 0;  // bm25: lower is better
};

// The current project's hits first, then by rank; among equals the newer.
bool rankedBefore(const SearchCandidate& a, const SearchCandidate& b) {
  if (a.current != b.current) return a.current;
  if (a.score != b.score) return a.score < b.score;
  return a.rowid > b.rowid;
}

// The best hits among the rows seen so far, kept while the window is read.
// A row is offered as it is read; only a row that enters this set makes its
// snippet, so the window is read once, and a prefix query (whose terms FTS5
// gathers whole at each read) pays that gathering once.
class RunningBest {
 public:
  explicit RunningBest(std::size_t size) : size_(size) {}
  bool offer(std::int64_t rowid, bool current, double score) {
    const SearchCandidate candidate{rowid, current, score};
    if (size_ == 0) return false;
    if (heap_.size() == size_) {
      // heap_.front() is the worst kept.
      if (!rankedBefore(candidate, heap_.front())) return false;
      texts_.erase(heap_.front().rowid);
      std::pop_heap(heap_.begin(), heap_.end(), rankedBefore);
      heap_.pop_back();
    }
    heap_.push_back(candidate);
    std::push_heap(heap_.begin(), heap_.end(), rankedBefore);
    return true;
  }
  // The texts of a row just kept (a later offer may still push it out).
  void keepTexts(std::int64_t rowid, SearchHit hit) { texts_[rowid] = std::move(hit); }
  std::vector<SearchHit> ordered() {
    std::sort(heap_.begin(), heap_.end(), rankedBefore);
    std::vector<SearchHit> hits;
    hits.reserve(heap_.size());
    for (const auto& candidate : heap_) {
      const auto texts = texts_.find(candidate.rowid);
      if (texts != texts_.end()) hits.push_back(std::move(texts->second));
    }
    return hits;
  }

 private:
  std::size_t size_;
  std::vector<SearchCandidate> heap_;
  std::unordered_map<std::int64_t, SearchHit> texts_;
};

// The set the SQL function below offers rows to: one search runs at a time
// on a thread, and a connection serves one thread at a time.
thread_local RunningBest* offeredTo = nullptr;
thread_local bool lastKept = false;

constexpr const char* keepsFunction = "tarnwick_search_keeps";

void searchKeeps(sqlite3_context* context, int, sqlite3_value** values) {
  if (offeredTo == nullptr) {
    sqlite3_result_error(context, "tarnwick_search_keeps runs only inside a search", -1);
    return;
  }
  lastKept = offeredTo->offer(sqlite3_value_int64(values[0]), sqlite3_value_int(values[1]) != 0,
                              sqlite3_value_double(values[2]));
  sqlite3_result_int(context, lastKept ? 1 : 0);
}

// Whether the row whose columns are being read was kept (a row's columns are
// read left to right, after the column that offered it).
void searchKept(sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_int(context, lastKept ? 1 : 0); }

// The newest matches in rowid order, read off the index (no sort); each is
// offered to the running best with its rank, and only a kept one makes its
// snippet.
constexpr const char* windowSql =
    "SELECT rowid, tarnwick_search_keeps(rowid, project_id = ?, bm25(search)),\n"
    "       kind, ref_id, project_id, title,\n"
    "       CASE WHEN tarnwick_search_kept() THEN snippet(search, 4, '[', ']', '\u2026', 12) END\n"
    "FROM search\n"
    "WHERE search MATCH ?\n"
    "ORDER BY rowid DESC LIMIT ?";

// The function lives on the connection from the first search on; adding it
// again would expire every statement the connection keeps prepared.
std::unique_ptr<PooledConnection::Statement> prepareWindow(SQLite::Database& db) {
  try {
    return std::make_unique<PooledConnection::Statement>(db, windowSql);
  } catch (const SQLite::Exception&) {
    SQLite::Statement known(db, "SELECT 1 FROM pragma_function_list WHERE name = ?");
    known.bind(1, keepsFunction);
    if (known.executeStep()) throw;
  }
  using Function = void (*)(sqlite3_context*, int, sqlite3_value**);
  for (const auto& [name, arguments, function] : {std::tuple<const char*, int, Function>{keepsFunction, 3, searchKeeps},
                                                  std::tuple<const char*, int, Function>{"tarnwick_search_kept", 0,
                                                                                         searchKept}}) {
    const int rc = sqlite3_create_function_v2(db.getHandle(), name, arguments, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                              nullptr, function, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw SQLite::Exception(db.getHandle(), rc);
  }
  return std::make_unique<PooledConnection::Statement>(db, windowSql);
}

class Offering {
 public:
  explicit Offering(RunningBest& best) { offeredTo = &best; }
  ~Offering() { offeredTo = nullptr; }
  Offering(const Offering&) = delete;
  Offering& operator=(const Offering&) = delete;
};

}  // namespace

std::vector<SearchHit> search(SQLite::Database& db, std::string_view query,
                              const std::optional<std::string>& currentProjectId, std::int64_t limit) {
  const std::string match = SearchIndex::sanitize(query);
  if (match.empty() || limit == 0) return {};
  // An empty id is no project's, so with none every row compares equal.
  const std::string projectId = currentProjectId.value_or(std::string());
  // A caller asking for more hits than the window holds (or for all of them)
  // has the window grow to that many: it never gets fewer hits than there are
  // matches, only, past the window, newer ones in place of better older ones.
  const std::int64_t window = limit < 0 ? -1 : std::max(limit, rankedMatches);
  RunningBest best(limit < 0 ? SIZE_MAX : static_cast<std::size_t>(limit));
  auto statement = prepareWindow(db);
  Offering offering(best);
  RecordFetch::bindAll(**statement, projectId, match, window);
  while ((*statement)->executeStep()) {
    SQLite::Statement& row = **statement;
    if (row.getColumn(1).getInt() == 0) continue;
    best.keepTexts(row.getColumn(0).getInt64(),
                   SearchHit{row.getColumn(2).getString(), row.getColumn(3).getString(), row.getColumn(4).getString(),
                             row.getColumn(5).getString(), row.getColumn(6).getString()});
  }
  return best.ordered();
}

}  // namespace tarnwick::Queries
