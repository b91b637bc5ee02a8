/*
 * Each read picks one of two fixed SQL texts through `prepare`, steps the statement to its end and
 * turns every row into a value, which is either collected in a vector or handed straight to a
 * callback.
 */
#include "data/QueriesOverview.h"

#include "data/LiveTask.h"
#include "data/RecordFetch.h"

namespace tarnwick::Queries {
namespace {

// The statement of `withProject` with the project bound, or of `everyProject`.
SQLite::Statement prepare(SQLite::Database& db, const std::optional<std::string>& projectId, const char* withProject,
                          const char* everyProject) {
  SQLite::Statement statement(db, projectId ? withProject : everyProject);
  // Only the absent id reads every project; an empty string still filters. The statement for every
  // project has no placeholder, so binding there would throw.
  if (projectId) statement.bind(1, *projectId);
  return statement;
}

}  // namespace

std::vector<Task> listedTasks(SQLite::Database& db, const std::optional<std::string>& projectId) {
  // The condition is pasted after AND in one text and after WHERE in the other, so a top-level OR
  // in it would need brackets to stay within the project.
  SQLite::Statement statement = prepare(db, projectId,
                                        "SELECT * FROM tasks WHERE project_id = ? AND " TARNWICK_LIVE_TASK,
                                        "SELECT * FROM tasks WHERE " TARNWICK_LIVE_TASK);
  RecordFetch::ColumnIndexCache columns(statement);
  std::vector<Task> rows;
  while (statement.executeStep()) rows.push_back(Task::fromRow(statement));
  return rows;
}

void forEachUsage(SQLite::Database& db, const std::optional<std::string>& projectId,
                  const std::function<void(const TokenUsage&)>& each) {
  SQLite::Statement statement =
      prepare(db, projectId, "SELECT * FROM token_usage WHERE project_id = ?", "SELECT * FROM token_usage");
  // The record passed to `each` is a temporary, gone when the call returns, and the statement is
  // still open meanwhile. An exception from `each` ends the read.
  RecordFetch::ColumnIndexCache columns(statement);
  while (statement.executeStep()) each(TokenUsage::fromRow(statement));
}

std::vector<MilestoneName> milestoneNamesOf(SQLite::Database& db, const std::optional<std::string>& projectId) {
  SQLite::Statement statement =
      prepare(db, projectId, "SELECT id, name FROM milestones WHERE project_id = ?", "SELECT id, name FROM milestones");
  std::vector<MilestoneName> rows;
  while (statement.executeStep()) {
    // Fields are fetched by column name, so both SELECT texts must keep yielding `id` and `name`.
    rows.push_back(MilestoneName{RecordFetch::text(statement, "id"), RecordFetch::text(statement, "name")});
  }
  return rows;
}

}  // namespace tarnwick::Queries
