// Full-text search over the `search` table.
#include "data/Queries.h"
#include "data/RecordFetch.h"
#include "data/SearchIndex.h"

namespace tarnwick::Queries {

namespace {

// Ranked by the full-text table itself (ORDER BY rank alone is answered
// inside its read), so the snippet is made only for the rows returned, not
// for every match before a sort, and the read stops at the limit.
constexpr const char* searchColumns =
    "SELECT kind, ref_id, project_id, title,\n"
    "       snippet(search, 4, '[', ']', '\u2026', 12) AS snip\n"
    "FROM search\n";

void appendHits(PooledConnection::Statement& statement, std::vector<SearchHit>& hits) {
  while (statement->executeStep()) {
    hits.push_back(SearchHit{RecordFetch::text(*statement, "kind"), RecordFetch::text(*statement, "ref_id"),
                             RecordFetch::text(*statement, "project_id"), RecordFetch::text(*statement, "title"),
                             RecordFetch::optionalText(*statement, "snip").value_or(std::string())});
  }
}

}  // namespace

std::vector<SearchHit> search(SQLite::Database& db, std::string_view query,
                              const std::optional<std::string>& currentProjectId, std::int64_t limit) {
  const std::string match = SearchIndex::sanitize(query);
  if (match.empty()) return {};
  std::vector<SearchHit> hits;
  if (!currentProjectId) {
    PooledConnection::Statement statement(db, std::string(searchColumns) +
                                                  "WHERE search MATCH ?\n"
                                                  "ORDER BY rank LIMIT ?");
    RecordFetch::bindAll(*statement, match, limit);
    appendHits(statement, hits);
    return hits;
  }
  // The current project's hits first, then the others', each in rank order:
  // two ranked reads, the second only when the first left room.
  {
    PooledConnection::Statement statement(db, std::string(searchColumns) +
                                                  "WHERE search MATCH ? AND project_id = ?\n"
                                                  "ORDER BY rank LIMIT ?");
    RecordFetch::bindAll(*statement, match, *currentProjectId, limit);
    appendHits(statement, hits);
  }
  const std::int64_t left = limit < 0 ? -1 : limit - static_cast<std::int64_t>(hits.size());
  if (left == 0) return hits;
  PooledConnection::Statement statement(db, std::string(searchColumns) +
                                                "WHERE search MATCH ? AND project_id IS NOT ?\n"
                                                "ORDER BY rank LIMIT ?");
  RecordFetch::bindAll(*statement, match, *currentProjectId, left);
  appendHits(statement, hits);
  return hits;
}

}  // namespace tarnwick::Queries
