// Helpers killed with SIGKILL at random moments while they write: every write
// a helper answered as a success is still there afterwards, search rows stay
// one per task, and the database file is intact.

#include <signal.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "helper/HelperProcess.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

using nlohmann::json;

// What one agent slot was told had succeeded.
struct Answered {
  std::map<std::string, std::string> added;    // task key -> title it was added with
  std::map<std::string, std::string> renamed;  // task key -> title it was renamed to
};

// The pid of the helper a slot is running, guarded so that a kill only ever
// reaches a process that has not been reaped yet (its pid cannot be reused).
struct Slot {
  std::mutex mutex;
  pid_t pid = 0;
};

class CrashSafetyIT : public TempEnvTest {};

TEST_F(CrashSafetyIT, KilledHelpersLoseNoAnsweredWrite) {
  // A request written to a helper killed a moment before must fail the write,
  // not end this process.
  struct IgnorePipeSignal {
    void (*previous)(int) = ::signal(SIGPIPE, SIG_IGN);
    ~IgnorePipeSignal() { ::signal(SIGPIPE, previous); }
  } ignorePipeSignal;
  const auto folder = root() / "work";
  std::filesystem::create_directories(folder);
  {
    auto db = TarnwickDatabase::open(support() / "tarnwick.sqlite");
    Writer(db).createProject("Crash", folder.string(), std::string("CR"), "human");
  }

  constexpr int slots = 4;
  constexpr int killsWanted = 300;
  std::vector<Slot> running(slots);
  std::vector<Answered> answered(slots);
  std::atomic<int> kills{0};
  std::atomic<bool> stop{false};

  std::vector<std::thread> agents;
  for (int s = 0; s < slots; ++s) {
    agents.emplace_back([&, s] {
      int serial = 0;
      while (!stop) {
        HelperProcess helper({}, folder);
        {
          std::lock_guard lock(running[s].mutex);
          running[s].pid = helper.pid();
        }
        try {
          helper.initialize("agent-" + std::to_string(s), false);
          while (!stop) {
            const std::string title = "slot " + std::to_string(s) + " task " + std::to_string(++serial);
            json added = helper.callTool("add_tasks", {{"tasks", json::array({{{"title", title}}})}});
            if (added["isError"] == true) continue;
            const std::string key =
                json::parse(added["content"][0]["text"].get<std::string>())["created"][0].get<std::string>();
            answered[s].added[key] = title;
            const std::string renamed = title + " renamed";
            json updated = helper.callTool("update_task", {{"key", key}, {"title", renamed}});
            if (updated["isError"] != true) answered[s].renamed[key] = renamed;
          }
        } catch (const std::exception&) {
          // Killed mid-call: no answer, so nothing of this call is counted.
        }
        std::lock_guard lock(running[s].mutex);
        running[s].pid = 0;
      }
    });
  }

  std::mt19937 random(18);
  std::uniform_int_distribution<int> pause(1, 25);
  std::uniform_int_distribution<int> pick(0, slots - 1);
  while (kills < killsWanted) {
    std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    Slot& slot = running[static_cast<size_t>(pick(random))];
    std::lock_guard lock(slot.mutex);
    if (slot.pid > 0 && ::kill(slot.pid, SIGKILL) == 0) ++kills;
  }
  stop = true;
  for (auto& agent : agents) agent.join();

  auto db = TarnwickDatabase::open(support() / "tarnwick.sqlite");
  size_t addedCount = 0;
  db->read([&](SQLite::Database& c) {
    EXPECT_EQ(c.execAndGet("PRAGMA integrity_check").getString(), "ok");
    SQLite::Statement title(c,
                            "SELECT t.title FROM tasks t JOIN projects p ON p.id = t.project_id "
                            "WHERE p.key_prefix = 'CR' AND t.number = ?");
    for (const auto& slot : answered) {
      for (const auto& [key, added] : slot.added) {
        ++addedCount;
        title.bind(1, static_cast<int64_t>(std::stoll(key.substr(3))));
        ASSERT_TRUE(title.executeStep()) << key << " answered as added but missing";
        const std::string stored = title.getColumn(0).getString();
        auto renamed = slot.renamed.find(key);
        if (renamed != slot.renamed.end()) {
          EXPECT_EQ(stored, renamed->second) << key;
        } else {
          EXPECT_TRUE(stored == added || stored == added + " renamed") << key << ": " << stored;
        }
        title.reset();
      }
    }
    // One search row per task, holding the task's current title.
    EXPECT_EQ(c.execAndGet("SELECT COUNT(*) FROM tasks t WHERE (SELECT COUNT(*) FROM search s "
                           "WHERE s.ref_id = t.id AND s.title = t.title) <> 1")
                  .getInt64(),
              0);
    EXPECT_EQ(c.execAndGet("SELECT COUNT(*) FROM search").getInt64(),
              c.execAndGet("SELECT COUNT(*) FROM tasks").getInt64());
  });
  db->write([](SQLite::Database& c) { c.exec("INSERT INTO search (search) VALUES ('integrity-check')"); });
  EXPECT_GE(kills.load(), killsWanted);
  EXPECT_GT(addedCount, 0u);
}

}  // namespace
}  // namespace tarnwick::test
