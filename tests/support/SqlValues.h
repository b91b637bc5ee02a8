#pragma once
// A query's first column as text, for tests that look at a file with plain SQL.
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick::test {

// Every row's first column, NULL as "<null>".
inline std::vector<std::string> column(SQLite::Database& db, const std::string& sql) {
  std::vector<std::string> values;
  SQLite::Statement statement(db, sql);
  while (statement.executeStep()) {
    values.push_back(statement.getColumn(0).isNull() ? "<null>" : statement.getColumn(0).getString());
  }
  return values;
}

// The first row's first column, "<none>" without a row.
inline std::string scalar(SQLite::Database& db, const std::string& sql) {
  auto values = column(db, sql);
  return values.empty() ? "<none>" : values.front();
}

}  // namespace tarnwick::test
