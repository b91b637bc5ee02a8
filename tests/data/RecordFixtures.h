#pragma once
// A real database file per test, and small builders for rows that tests of
// the records, the named reads and search fill it with.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "data/Project.h"
#include "data/TarnwickDatabase.h"
#include "data/Task.h"
#include "support/TempEnv.h"

namespace tarnwick::test {

class StoreTest : public TempEnvTest {
 protected:
  void SetUp() override { database = TarnwickDatabase::open(root() / "tarnwick.sqlite"); }

  // Runs fn inside one write transaction.
  template <class F>
  auto write(F&& fn) {
    return database->write(std::forward<F>(fn));
  }
  // Runs fn inside one read transaction.
  template <class F>
  auto read(F&& fn) {
    return database->read(std::forward<F>(fn));
  }
  void exec(const std::string& sql) {
    write([&](SQLite::Database& db) { db.exec(sql); });
  }
  // The first column of the first row as text, "<null>" for NULL, "<none>"
  // when there is no row.
  std::string scalar(const std::string& sql) {
    return read([&](SQLite::Database& db) -> std::string {
      SQLite::Statement statement(db, sql);
      if (!statement.executeStep()) return "<none>";
      const auto column = statement.getColumn(0);
      return column.isNull() ? "<null>" : column.getString();
    });
  }

  std::shared_ptr<TarnwickDatabase> database;
};

inline Project makeProject(const std::string& id, const std::string& prefix, const std::string& name) {
  return Project{id,       name,  prefix, 1, std::nullopt, ProjectStatus::active, std::nullopt,
                 "2026-01-01T00:00:00.000Z", "human", "2026-01-01T00:00:00.000Z", "human"};
}

inline Task makeTask(const std::string& id, const std::string& projectId, std::int64_t number,
                     const std::string& title) {
  Task task;
  task.id = id;
  task.projectId = projectId;
  task.number = number;
  task.kind = TaskKind::task;
  task.type = TaskType::feature;
  task.title = title;
  task.status = TaskStatus::todo;
  task.priority = 2;
  task.sortOrder = static_cast<double>(number);
  task.createdAt = "2026-01-01T00:00:00.000Z";
  task.createdBy = "human";
  task.updatedAt = "2026-01-01T00:00:00.000Z";
  task.updatedBy = "human";
  return task;
}

}  // namespace tarnwick::test
