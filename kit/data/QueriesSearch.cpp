// Full-text search over the `search` table.
#include <algorithm>
#include <cstdint>
#include <unordered_map>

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

struct Candidate {
  std::int64_t rowid = 0;
  bool current = false;
  double score = 0;  // bm25: lower is better
};

// The newest matches, read off the index in rowid order (no sort, no row of
// the content table beyond the project column), with their rank.
std::vector<Candidate> newestMatches(SQLite::Database& db, const std::string& match, const std::string& projectId,
                                     std::int64_t count) {
  PooledConnection::Statement statement(db,
                                        "SELECT rowid, project_id = ?, bm25(search)\n"
                                        "FROM search\n"
                                        "WHERE search MATCH ?\n"
                                        "ORDER BY rowid DESC LIMIT ?");
  RecordFetch::bindAll(*statement, projectId, match, count);
  std::vector<Candidate> candidates;
  while (statement->executeStep()) {
    candidates.push_back(Candidate{statement->getColumn(0).getInt64(), statement->getColumn(1).getInt() != 0,
                                   statement->getColumn(2).getDouble()});
  }
  return candidates;
}

}  // namespace

std::vector<SearchHit> search(SQLite::Database& db, std::string_view query,
                              const std::optional<std::string>& currentProjectId, std::int64_t limit) {
  const std::string match = SearchIndex::sanitize(query);
  if (match.empty() || limit == 0) return {};
  // An empty id is no project's, so with none every row compares equal.
  const std::string projectId = currentProjectId.value_or(std::string());
  // A caller asking for more hits than the window holds (or for all of them)
  // gets them ranked: the window only ever cuts what nobody would see.
  const std::int64_t window = limit < 0 ? -1 : std::max(limit, rankedMatches);
  std::vector<Candidate> candidates = newestMatches(db, match, projectId, window);
  // The current project's hits first, then by rank; among equals the newer.
  const auto better = [](const Candidate& a, const Candidate& b) {
    if (a.current != b.current) return a.current;
    if (a.score != b.score) return a.score < b.score;
    return a.rowid > b.rowid;
  };
  const std::size_t kept =
      limit < 0 ? candidates.size() : std::min(candidates.size(), static_cast<std::size_t>(limit));
  std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(kept), candidates.end(),
                    better);
  candidates.resize(kept);
  if (candidates.empty()) return {};

  // The texts and snippets of the hits alone, in one read over their rowid
  // range: a row in the range that is not a hit is passed over before its
  // snippet is made (the unary plus keeps that test out of the index read).
  std::unordered_map<std::int64_t, std::size_t> order;
  std::int64_t lowest = candidates.front().rowid, highest = lowest;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    order.emplace(candidates[i].rowid, i);
    lowest = std::min(lowest, candidates[i].rowid);
    highest = std::max(highest, candidates[i].rowid);
  }
  std::string wanted = "[";
  for (const Candidate& candidate : candidates) {
    if (wanted.size() > 1) wanted += ',';
    wanted += std::to_string(candidate.rowid);
  }
  wanted += ']';
  PooledConnection::Statement statement(db,
                                        "SELECT rowid, kind, ref_id, project_id, title,\n"
                                        "       snippet(search, 4, '[', ']', '\u2026', 12) AS snip\n"
                                        "FROM search\n"
                                        "WHERE search MATCH ? AND rowid BETWEEN ? AND ?\n"
                                        "  AND +rowid IN (SELECT value FROM json_each(?))");
  RecordFetch::bindAll(*statement, match, lowest, highest, wanted);
  std::vector<SearchHit> hits(candidates.size());
  std::vector<bool> found(candidates.size(), false);
  while (statement->executeStep()) {
    const auto at = order.find(statement->getColumn(0).getInt64());
    if (at == order.end()) continue;
    hits[at->second] = SearchHit{RecordFetch::text(*statement, "kind"), RecordFetch::text(*statement, "ref_id"),
                                 RecordFetch::text(*statement, "project_id"), RecordFetch::text(*statement, "title"),
                                 RecordFetch::optionalText(*statement, "snip").value_or(std::string())};
    found[at->second] = true;
  }
  // Both reads run in the caller's one read transaction, so every hit is
  // found again; the guard only keeps a default hit from ever showing.
  std::vector<SearchHit> result;
  result.reserve(hits.size());
  for (std::size_t i = 0; i < hits.size(); ++i) {
    if (found[i]) result.push_back(std::move(hits[i]));
  }
  return result;
}

}  // namespace tarnwick::Queries
