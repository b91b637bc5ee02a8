// Full-text search over the `search` table.
#include "data/Queries.h"
#include "data/RecordFetch.h"
#include "data/SearchIndex.h"

namespace tarnwick::Queries {

std::vector<SearchHit> search(SQLite::Database& db, std::string_view query,
                              const std::optional<std::string>& currentProjectId, std::int64_t limit) {
  const std::string match = SearchIndex::sanitize(query);
  if (match.empty()) return {};
  PooledConnection::Statement statement(db,
                              "SELECT kind, ref_id, project_id, title,\n"
                              "       snippet(search, 4, '[', ']', '\u2026', 12) AS snip\n"
                              "FROM search\n"
                              "WHERE search MATCH ?\n"
                              "ORDER BY (project_id = ?) DESC, rank\n"
                              "LIMIT ?");
  RecordFetch::bindAll(*statement, match, currentProjectId.value_or(std::string()), limit);
  std::vector<SearchHit> hits;
  while (statement->executeStep()) {
    hits.push_back(SearchHit{RecordFetch::text(*statement, "kind"), RecordFetch::text(*statement, "ref_id"),
                             RecordFetch::text(*statement, "project_id"), RecordFetch::text(*statement, "title"),
                             RecordFetch::optionalText(*statement, "snip").value_or(std::string())});
  }
  return hits;
}

}  // namespace tarnwick::Queries
