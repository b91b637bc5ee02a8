// Full-text search over the `search` table.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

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

// How many rows matching one word of the query are counted for that word's
// weight. bm25 weighs a word by how many rows of the whole table hold it,
// and counts them by reading every one: for a word in each of 100,000 rows
// that read cost more than the rest of the search. A word with fewer
// matches than this is counted exactly, so its weight is bm25's own; one
// with more is estimated from where its newest matches lie (see
// estimatedMatches), and a common word weighs little either way.
constexpr std::int64_t countedMatches = 1000;

// How many words of the index one longer prefix may stand for. FTS5 answers
// a prefix without an index of its length by gathering every row of every
// word that starts with it before the first row comes back: "board"*
// gathered 100,000 rows to rank the newest 400. The same prefix written as
// its words ("board" OR "boards") is read newest first like a single word.
// Each word costs a lookup of its own, so past this many the prefix is left
// to FTS5 (a prefix that long with that many words is mostly rare numbers).
constexpr std::size_t widestExpansion = 16;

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

// What the rank function needs to know of the query: which piece of the
// agent's text each FTS5 phrase stands for, and how many rows match each
// piece. A piece written as several words is weighed as the one prefix it
// is, so the score is bm25's score of the prefix query.
struct Weighing {
  std::vector<std::size_t> pieceOfPhrase;  // FTS5 numbers the phrases left to right
  std::vector<std::int64_t> matching;      // per piece
  bool ready = false;
  double averageLength = 0;
  std::vector<double> idf;        // per piece
  std::vector<double> frequency;  // per piece, of the row being ranked
};

// The set the SQL functions below offer rows to, and the weighing the rank
// function reads: one search runs at a time on a thread, and a connection
// serves one thread at a time.
thread_local RunningBest* offeredTo = nullptr;
thread_local bool lastKept = false;
thread_local Weighing* weighedBy = nullptr;

constexpr const char* keepsFunction = "tarnwick_search_keeps";
constexpr const char* keptFunction = "tarnwick_search_kept";
constexpr const char* rankFunction = "tarnwick_search_rank";
// The words of the index, one row per occurrence, in word order: read with
// a lower bound and LIMIT 1 it finds the next word in one lookup.
constexpr const char* wordsTable = "tarnwick_search_words";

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

// bm25 as FTS5 computes it (k1 1.2, b 0.75, every column weighing 1, the
// same arithmetic in the same order, so equal inputs give equal scores),
// with each piece's match count taken from the weighing instead of read
// from the whole table.
void searchRank(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* context, int, sqlite3_value**) {
  if (weighedBy == nullptr) {
    sqlite3_result_error(context, "tarnwick_search_rank runs only inside a search", -1);
    return;
  }
  Weighing& weighing = *weighedBy;
  const double k1 = 1.2;
  const double b = 0.75;
  if (!weighing.ready) {
    if (api->xPhraseCount(fts) != static_cast<int>(weighing.pieceOfPhrase.size())) {
      sqlite3_result_error(context, "tarnwick_search_rank: the query is not the one weighed", -1);
      return;
    }
    sqlite3_int64 rows = 0;
    sqlite3_int64 tokens = 0;
    int rc = api->xRowCount(fts, &rows);
    if (rc == SQLITE_OK) rc = api->xColumnTotalSize(fts, -1, &tokens);
    if (rc != SQLITE_OK) {
      sqlite3_result_error_code(context, rc);
      return;
    }
    weighing.averageLength = static_cast<double>(tokens) / static_cast<double>(rows);
    weighing.idf.clear();
    for (const std::int64_t hits : weighing.matching) {
      const sqlite3_int64 matching = std::min<sqlite3_int64>(hits, rows);
      double idf = std::log((rows - matching + 0.5) / (matching + 0.5));
      if (idf <= 0.0) idf = 1e-6;
      weighing.idf.push_back(idf);
    }
    weighing.frequency.assign(weighing.matching.size(), 0.0);
    weighing.ready = true;
  }
  std::fill(weighing.frequency.begin(), weighing.frequency.end(), 0.0);
  int instances = 0;
  int rc = api->xInstCount(fts, &instances);
  for (int i = 0; rc == SQLITE_OK && i < instances; ++i) {
    int phrase = 0, column = 0, offset = 0;
    rc = api->xInst(fts, i, &phrase, &column, &offset);
    if (rc == SQLITE_OK) weighing.frequency[weighing.pieceOfPhrase[static_cast<std::size_t>(phrase)]] += 1.0;
  }
  int rowTokens = 0;
  if (rc == SQLITE_OK) rc = api->xColumnSize(fts, -1, &rowTokens);
  if (rc != SQLITE_OK) {
    sqlite3_result_error_code(context, rc);
    return;
  }
  const double D = static_cast<double>(rowTokens);
  double score = 0.0;
  for (std::size_t piece = 0; piece < weighing.idf.size(); ++piece) {
    const double f = weighing.frequency[piece];
    score += weighing.idf[piece] * ((f * (k1 + 1.0)) / (f + k1 * (1 - b + b * D / weighing.averageLength)));
  }
  sqlite3_result_double(context, -1.0 * score);
}

// The newest matches in rowid order, read off the index (no sort); each is
// offered to the running best with its rank, and only a kept one makes its
// snippet.
constexpr const char* windowSql =
    "SELECT rowid, tarnwick_search_keeps(rowid, project_id = ?, tarnwick_search_rank(search)),\n"
    "       kind, ref_id, project_id, title,\n"
    "       CASE WHEN tarnwick_search_kept() THEN snippet(search, 4, '[', ']', '\u2026', 12) END\n"
    "FROM search\n"
    "WHERE search MATCH ?\n"
    "ORDER BY rowid DESC LIMIT ?";

// A piece's newest matches, to count them (see countedMatches).
constexpr const char* matchesSql = "SELECT rowid FROM search WHERE search MATCH ? ORDER BY rowid DESC LIMIT ?";

// The first word of the index at or after a bound.
constexpr const char* nextWordSql = "SELECT term FROM temp.tarnwick_search_words WHERE term >= ? LIMIT 1";

// The table's first and last rowid, off the ends of its rowid order.
constexpr const char* firstRowidSql = "SELECT rowid FROM search ORDER BY rowid LIMIT 1";
constexpr const char* lastRowidSql = "SELECT rowid FROM search ORDER BY rowid DESC LIMIT 1";

bool functionKnown(SQLite::Database& db, const char* name) {
  SQLite::Statement known(db, "SELECT 1 FROM pragma_function_list WHERE name = ?");
  known.bind(1, name);
  return known.executeStep();
}

fts5_api* fts5Of(SQLite::Database& db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db.getHandle(), "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
    sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
  }
  sqlite3_finalize(statement);
  return api;
}

// The connection's readers refuse every write, the temporary schema's too;
// the words table is made with that refusal lifted for the one statement.
void createWordsTable(SQLite::Database& db) {
  SQLite::Statement queryOnly(db, "PRAGMA query_only");
  const bool refusing = queryOnly.executeStep() && queryOnly.getColumn(0).getInt() != 0;
  queryOnly.reset();
  if (refusing) db.exec("PRAGMA query_only = OFF");
  try {
    db.exec(std::string("CREATE VIRTUAL TABLE IF NOT EXISTS temp.") + wordsTable +
            " USING fts5vocab(main, search, instance)");
  } catch (...) {
    if (refusing) db.exec("PRAGMA query_only = ON");
    throw;
  }
  if (refusing) db.exec("PRAGMA query_only = ON");
}

// Adds what the search's statements use and the connection lacks: the SQL
// functions, the rank function and the words table. They stay on the
// connection from the first search on (adding a function again would expire
// every statement the connection keeps prepared). False when nothing was
// missing, so the failure to prepare was another.
bool addSearchHelpers(SQLite::Database& db) {
  bool added = false;
  using Function = void (*)(sqlite3_context*, int, sqlite3_value**);
  for (const auto& [name, arguments, function] : {std::tuple<const char*, int, Function>{keepsFunction, 3, searchKeeps},
                                                  std::tuple<const char*, int, Function>{keptFunction, 0, searchKept}}) {
    if (functionKnown(db, name)) continue;
    const int rc = sqlite3_create_function_v2(db.getHandle(), name, arguments, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                              nullptr, function, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throw SQLite::Exception(db.getHandle(), rc);
    added = true;
  }
  if (!functionKnown(db, rankFunction)) {
    fts5_api* api = fts5Of(db);
    if (api == nullptr) throw SQLite::Exception("FTS5 is not available on this connection");
    const int rc = api->xCreateFunction(api, rankFunction, nullptr, searchRank, nullptr);
    if (rc != SQLITE_OK) throw SQLite::Exception(db.getHandle(), rc);
    added = true;
  }
  SQLite::Statement present(db, "SELECT 1 FROM temp.sqlite_master WHERE name = ?");
  present.bind(1, wordsTable);
  if (!present.executeStep()) {
    present.reset();
    createWordsTable(db);
    added = true;
  }
  return added;
}

std::unique_ptr<PooledConnection::Statement> prepareSearch(SQLite::Database& db, const char* sql) {
  try {
    return std::make_unique<PooledConnection::Statement>(db, sql);
  } catch (const SQLite::Exception&) {
    if (!addSearchHelpers(db)) throw;
  }
  return std::make_unique<PooledConnection::Statement>(db, sql);
}

class Offering {
 public:
  Offering(RunningBest& best, Weighing& weighing) {
    offeredTo = &best;
    weighedBy = &weighing;
  }
  ~Offering() {
    offeredTo = nullptr;
    weighedBy = nullptr;
  }
  Offering(const Offering&) = delete;
  Offering& operator=(const Offering&) = delete;
};

std::string quotedWord(const std::string& word) {
  std::string out = "\"";
  for (const char c : word) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// Letters and digits of ASCII reach the index as they are; any other text
// passes through the tokenizer's folding (accents, marks) first, so only a
// piece of ASCII is looked up among the index's words as it stands.
bool plainAscii(const std::string& piece) {
  return std::all_of(piece.begin(), piece.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The index's words that start with `piece`, at most `most` + 1 of them.
std::vector<std::string> wordsStartingWith(SQLite::Database& db, const std::string& piece, std::size_t most) {
  auto next = prepareSearch(db, nextWordSql);
  std::vector<std::string> found;
  std::string bound = piece;
  while (found.size() <= most) {
    SQLite::Statement& statement = **next;
    statement.reset();
    statement.bind(1, bound);
    if (!statement.executeStep()) break;
    std::string word = statement.getColumn(0).getString();
    if (word.compare(0, piece.size(), piece) != 0) break;
    // Every character of a word sorts after \x01, so this bound passes over
    // the occurrences of `word` and stops at the first longer or later word.
    bound = word + '\x01';
    found.push_back(std::move(word));
  }
  return found;
}

// How many rows match `expression`: counted while fewer than countedMatches,
// else estimated from the rowid span its newest countedMatches cover, as a
// share of the table's span (rowids grow with each row added, so a word
// found in every row covers as many rowids as it has matches).
std::int64_t matchingRows(SQLite::Database& db, const std::string& expression) {
  auto statement = prepareSearch(db, matchesSql);
  RecordFetch::bindAll(**statement, expression, countedMatches);
  std::int64_t counted = 0;
  std::int64_t oldest = 0;
  while ((*statement)->executeStep()) {
    ++counted;
    oldest = (*statement)->getColumn(0).getInt64();
  }
  if (counted < countedMatches) return counted;
  auto end = [&](const char* sql) {
    PooledConnection::Statement read(db, sql);
    return read->executeStep() ? read->getColumn(0).getInt64() : 0;
  };
  const std::int64_t first = end(firstRowidSql);
  const std::int64_t last = end(lastRowidSql);
  const double covered = static_cast<double>(last - oldest + 1);
  const double span = static_cast<double>(last - first + 1);
  if (covered <= 0 || span <= 0) return counted;
  return std::max(counted, static_cast<std::int64_t>(static_cast<double>(counted) * span / covered));
}

}  // namespace

std::vector<SearchHit> search(SQLite::Database& db, std::string_view query,
                              const std::optional<std::string>& currentProjectId, std::int64_t limit) {
  const std::vector<std::string> pieces = SearchIndex::words(query);
  if (pieces.empty() || limit == 0) return {};

  // Each piece as FTS5 reads it fastest: a prefix of an indexed length, or
  // of text the index holds folded, stays a prefix; a longer one becomes the
  // index's words that start with it. The rows that match are the same.
  Weighing weighing;
  std::vector<std::string> expressions;
  for (const std::string& piece : pieces) {
    const std::size_t index = expressions.size();
    if (plainAscii(piece) && piece.size() > SearchIndex::longestIndexedPrefix) {
      const std::vector<std::string> words = wordsStartingWith(db, piece, widestExpansion);
      // No word starts with it: no row holds every piece.
      if (words.empty()) return {};
      if (words.size() <= widestExpansion) {
        std::string expression;
        for (const std::string& word : words) {
          expression += expression.empty() ? "(" : " OR ";
          expression += quotedWord(word);
          weighing.pieceOfPhrase.push_back(index);
        }
        expressions.push_back(expression + ")");
        continue;
      }
    }
    expressions.push_back(quotedWord(piece) + "*");
    weighing.pieceOfPhrase.push_back(index);
  }
  // AND spelled out: this SQLite's FTS5 takes no implicit AND beside a
  // bracketed OR.
  std::string match;
  for (const std::string& expression : expressions) {
    if (!match.empty()) match += " AND ";
    match += expression;
    weighing.matching.push_back(matchingRows(db, expression));
  }

  // An empty id is no project's, so with none every row compares equal.
  const std::string projectId = currentProjectId.value_or(std::string());
  // A caller asking for more hits than the window holds (or for all of them)
  // has the window grow to that many: it never gets fewer hits than there are
  // matches, only, past the window, newer ones in place of better older ones.
  const std::int64_t window = limit < 0 ? -1 : std::max(limit, rankedMatches);
  RunningBest best(limit < 0 ? SIZE_MAX : static_cast<std::size_t>(limit));
  auto statement = prepareSearch(db, windowSql);
  Offering offering(best, weighing);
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
