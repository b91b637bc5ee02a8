#pragma once
// A real database file in a per-test temp folder, a Writer on it, and small
// readers for checking what the Writer left behind.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/Writer.h"
#include "data/Activity.h"
#include "data/DatabaseChangeNotifier.h"
#include "data/DatabaseChangeObserver.h"
#include "data/Identifiers.h"
#include "data/Project.h"
#include "data/Queries.h"
#include "data/RecordFetch.h"
#include "data/TarnwickDatabase.h"
#include "data/Timestamp.h"
#include "support/TempEnv.h"

namespace tarnwick::test {

// Counts the change signals that reach this process.
class SignalCounter {
 public:
  SignalCounter()
      : observer_([this] { received_.fetch_add(1); },
                  // Run each delivery where it arrives: the count is all the
                  // tests need and it is atomic.
                  [](std::function<void()> block) { block(); }) {}

  // How many signals `action` posted, when `expected` of them are due. A
  // marker signal is posted afterwards: datagrams arrive in order, so once
  // expected + 1 are in, all the action's are in too (a surplus is already
  // queued and shows in the short wait after). Waiting for the count to stop
  // moving instead would end early whenever the receiving thread is held off
  // the processor between two signals.
  int postsDuring(int expected, const std::function<void()>& action) {
    const int before = received_.load();
    action();
    DatabaseChangeNotifier::postChange();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (received_.load() < before + expected + 1 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return received_.load() - before - 1;
  }

 private:
  std::atomic<int> received_{0};
  DatabaseChangeObserver observer_;
};

class WriterFixture : public TempEnvTest {
 protected:
  WriterFixture()
      : database(TarnwickDatabase::open(support() / "tarnwick.sqlite")), writer(database) {}

  // Inserts a project straight through its record, so these tests do not
  // depend on the project operations.
  Project makeProject(const std::string& prefix = "TA", int64_t nextNumber = 1) {
    const std::string now = Timestamp::now();
    Project project{Identifiers::make(), "Project " + prefix, prefix, nextNumber, std::nullopt,
                    ProjectStatus::active, std::nullopt, now, "human", now, "human"};
    database->write([&](SQLite::Database& db) { project.insert(db); });
    return project;
  }

  std::optional<Project> project(const std::string& id) {
    return database->read([&](SQLite::Database& db) { return Queries::project(db, id); });
  }
  std::optional<Task> task(const std::string& id) {
    return database->read([&](SQLite::Database& db) { return Queries::task(db, id); });
  }
  std::vector<TaskCriterion> criteria(const std::string& taskId) {
    return database->read([&](SQLite::Database& db) { return Queries::criteria(db, taskId); });
  }

  // Every activity row in insertion order.
  std::vector<Activity> activity() {
    return database->read([&](SQLite::Database& db) {
      return RecordFetch::fetchAll<Activity>(db, "SELECT * FROM activity ORDER BY id ASC");
    });
  }
  std::vector<std::string> summaries() {
    std::vector<std::string> out;
    for (const auto& row : activity()) out.push_back(row.summary);
    return out;
  }

  int64_t count(const std::string& sql) {
    return database->read([&](SQLite::Database& db) { return RecordFetch::fetchCount(db, sql); });
  }
  int64_t count(const std::string& sql, const std::string& arg) {
    return database->read([&](SQLite::Database& db) { return RecordFetch::fetchCount(db, sql, arg); });
  }

  // The ref ids the full-text index finds for `query`.
  std::vector<std::string> searchIds(const std::string& query) {
    std::vector<std::string> ids;
    for (const auto& hit : database->read(
             [&](SQLite::Database& db) { return Queries::search(db, query, std::nullopt, 50); })) {
      ids.push_back(hit.refId);
    }
    return ids;
  }

  // Runs plain SQL outside the Writer (to set up states it never writes).
  void exec(const std::string& sql, const std::vector<std::string>& args = {}) {
    database->write([&](SQLite::Database& db) {
      SQLite::Statement statement(db, sql);
      for (std::size_t i = 0; i < args.size(); ++i) statement.bind(static_cast<int>(i + 1), args[i]);
      statement.exec();
    });
  }

  std::shared_ptr<TarnwickDatabase> database;
  Writer writer;
};

inline TaskInput todo(std::string title) { return TaskInput(std::move(title)); }

}  // namespace tarnwick::test
