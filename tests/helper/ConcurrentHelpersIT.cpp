// Several helper processes (one per connected agent) on one database at once.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "helper/HelperProcess.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

using nlohmann::json;

// Runs several helper processes at the same time on one database file, each driven by its own
// thread. A thread writes only to its own slot in the result vectors, and the main thread reads
// them after joining, so they need no lock. The tests then merge the slots to show that no task
// was claimed twice and that no task number was repeated or skipped.
class ConcurrentHelpersIT : public TempEnvTest {
 protected:
  // Returns the folder the project is linked to; helpers started there work on it without naming
  // it. The database is created and closed again before any helper opens it.
  std::filesystem::path makeProject(int todoTasks) {
    auto folder = root() / "work";
    std::filesystem::create_directories(folder);
    auto db = TarnwickDatabase::open(support() / "tarnwick.sqlite");
    Writer writer(db);
    auto project = writer.createProject("Shared", folder.string(), std::string("SH"), "human").project;
    std::vector<TaskInput> items;
    for (int i = 0; i < todoTasks; ++i) items.emplace_back("Task " + std::to_string(i));
    // With no tasks asked for, nothing is added, so the first task a helper creates is SH-1.
    if (!items.empty()) writer.addTasks(project.id, items, "human");
    return folder;
  }
};

TEST_F(ConcurrentHelpersIT, ThreeAgentsClaimThirtyDistinctTasks) {
  auto folder = makeProject(30);
  const std::vector<std::string> clients{"claude-code", "cursor", "codex"};
  std::vector<std::vector<std::string>> claimed(clients.size());
  std::vector<int> errors(clients.size(), 0);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (size_t i = 0; i < clients.size(); ++i) {
    // The index is captured by value because the loop goes on changing it. The rest is captured by
    // reference and outlives the threads, which are joined in this function.
    threads.emplace_back([&, i] {
      HelperProcess helper({}, folder);
      helper.initialize(clients[i], false);
      // Start claiming together, once every helper is up.
      ++ready;
      while (ready < static_cast<int>(clients.size())) std::this_thread::yield();
      for (;;) {
        json result = helper.callTool("next_task");
        if (result["isError"] == true) {
          ++errors[i];
          break;
        }
        json payload = json::parse(result["content"][0]["text"].get<std::string>());
        if (payload["task"].is_null()) break;
        claimed[i].push_back(payload["task"]["key"]);
      }
      EXPECT_EQ(helper.waitForExit(), 0);
    });
  }
  for (auto& t : threads) t.join();

  std::set<std::string> all;
  size_t total = 0;
  for (size_t i = 0; i < clients.size(); ++i) {
    EXPECT_EQ(errors[i], 0) << clients[i];
    total += claimed[i].size();
    all.insert(claimed[i].begin(), claimed[i].end());
  }
  // The total counts each claim and the set drops repeats, so both must be 30. One task handed to
  // two agents, with the others claimed once, would give 31 and 30.
  EXPECT_EQ(total, 30u);
  EXPECT_EQ(all.size(), 30u);
  auto db = TarnwickDatabase::open(support() / "tarnwick.sqlite");
  db->read([](SQLite::Database& c) {
    EXPECT_EQ(c.execAndGet("SELECT COUNT(*) FROM tasks WHERE status = 'in_progress'").getInt64(), 30);
  });
}

TEST_F(ConcurrentHelpersIT, TwoAgentsAddingAtOnceGetConsecutiveNumbers) {
  auto folder = makeProject(0);
  const std::vector<std::string> clients{"claude-code", "cursor"};
  std::vector<std::vector<std::string>> keys(clients.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < clients.size(); ++i) {
    threads.emplace_back([&, i] {
      HelperProcess helper({}, folder);
      helper.initialize(clients[i], false);
      for (int n = 0; n < 25; ++n) {
        json result = helper.callTool("add_tasks", {{"tasks", json::array({{{"title", clients[i] + " " + std::to_string(n)}}})}});
        // A failure here ends only this thread's function; its keys are then short and the
        // comparison at the end fails too.
        ASSERT_EQ(result["isError"], false) << result.dump();
        keys[i].push_back(json::parse(result["content"][0]["text"].get<std::string>())["created"][0]);
      }
      EXPECT_EQ(helper.waitForExit(), 0);
    });
  }
  for (auto& t : threads) t.join();

  std::set<std::string> all;
  for (const auto& k : keys) all.insert(k.begin(), k.end());
  std::set<std::string> expected;
  for (int n = 1; n <= 50; ++n) expected.insert("SH-" + std::to_string(n));
  // Two agents adding 25 tasks each must fill SH-1 to SH-50. A repeated number would leave the set
  // too small, and a skipped one would push a key past 50.
  EXPECT_EQ(all, expected);
}

}  // namespace
}  // namespace tarnwick::test
