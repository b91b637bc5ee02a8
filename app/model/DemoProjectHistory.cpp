// The demo's presence, its back-dated history and token usage, and its removal.
#include <cmath>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Identifiers.h"
#include "data/Queries.h"
#include "data/QueriesLookup.h"
#include "data/SettingKeys.h"
#include "data/Setting.h"
#include "data/Staging.h"
#include "data/TarnwickDatabase.h"
#include "data/TokenUsage.h"
#include "model/DemoProject.h"

namespace tarnwick::DemoProject {

namespace {

// Presence is judged by the Norvel key alone; removal reads and clears both.
constexpr const char* norvelKey = SettingKeys::demoProjectId;
constexpr const char* clipmereKey = SettingKeys::demoClipmereId;

// `days` (fractions allowed) before `now`, in whole milliseconds so that
// 45.3 days comes out as 04:48:00.000 and not a hair earlier.
std::string daysBefore(Timestamp::Date now, double days) {
  // For example, 0.4 days is 34,560,000 ms, or 9 h 36 min.
  const auto offset = std::chrono::milliseconds(std::llround(days * 86'400'000.0));
  return Timestamp::string(now - offset);
}

std::optional<std::string> taskNumbered(SQLite::Database& db, const std::string& projectId, int64_t number) {
  std::optional<Task> task = Queries::task(db, projectId, number);
  if (!task) return std::nullopt;
  return task->id;
}

// taskId is empty for usage that belongs to no task, and daysAgo may be a fraction.
struct UsageRow {
  std::optional<std::string> taskId;
  const char* agent;
  int64_t input, output, cacheWrite, cacheRead;
  double daysAgo;
  const char* phase;
};

void insertUsage(SQLite::Database& db, const History& history, const UsageRow& row) {
  TokenUsage usage;
  // Each row gets a fresh key, while the session id below is the fixed text "demo", not one of the
  // seeded sessions.
  usage.messageKey = upperCaseUUID();
  usage.projectId = history.norvelId;
  usage.taskId = row.taskId;
  usage.agentId = row.agent;
  usage.sessionId = "demo";
  usage.model = "claude-opus-4-8";
  usage.input = row.input;
  usage.output = row.output;
  usage.cacheWrite = row.cacheWrite;
  usage.cacheRead = row.cacheRead;
  usage.at = daysBefore(history.now, row.daysAgo);
  usage.phase = row.phase;
  usage.insert(db);
}

void spreadCreationDates(SQLite::Database& db, const History& history) {
  for (const auto& [id, number] : Queries::taskNumbers(db, history.norvelId)) {
    // Each higher number is 0.7 days newer: NRV-1 lands 45.3 days back, NRV-52 9.6 and NRV-61 3.3.
    // The floor of 2 days would take over from number 63, where the formula gives 1.9.
    const double days = 46 + (-0.7 * static_cast<double>(number));
    Staging::setTaskCreatedAt(db, id, daysBefore(history.now, days >= 2 ? days : 2));
  }
}

// Both times count backwards from now, so startedDaysAgo has to be the larger for the task to
// start before it ends.
void setWorkTimes(SQLite::Database& db, const History& history, const std::string& taskId, double startedDaysAgo,
                  double completedDaysAgo) {
  Staging::setTaskWorkTimes(db, taskId, daysBefore(history.now, startedDaysAgo),
                            daysBefore(history.now, completedDaysAgo));
}

void spreadFinishedWork(SQLite::Database& db, const History& history) {
  setWorkTimes(db, history, history.nrv22, 4, 2);
  setWorkTimes(db, history, history.nrv19, 6, 3);

  // The rest in the order the seed created them (row order), which is not
  // their number order: NRV-12 came before NRV-1.
  static constexpr double cycleDays[] = {1.0, 3.0, 2.0, 5.0, 1.5, 4.0, 2.5};
  std::vector<std::string> done = Queries::doneTaskIdsInInsertOrder(db, history.norvelId);
  // These two already have their times from above; leaving them in would overwrite those and shift
  // the index of the others.
  std::erase_if(done, [&](const std::string& id) { return id == history.nrv22 || id == history.nrv19; });
  for (size_t i = 0; i < done.size(); ++i) {
    // Index 0, NRV-12, completes 9 days ago and starts at 10; index 1, NRV-1, completes at 12 and
    // starts at 15. The eighth task, NRV-15, completes at 30 and wraps round to cycleDays[0], so
    // it starts at 31.
    const double completed = 9.0 + 3.0 * static_cast<double>(i);
    setWorkTimes(db, history, done[i], completed + cycleDays[i % 7], completed);
  }

  // Still in progress, so it gets a start time and no completion.
  Staging::setTaskStartedAt(db, history.nrv31, daysBefore(history.now, 3));
}

// Indexes follow Seeder::sessions(): claude_code was last seen at now and works on NRV-31, cursor
// 20 minutes earlier and codex 61 minutes earlier, both without a current task.
void placeSessions(SQLite::Database& db, const History& history) {
  Staging::placeSession(db, history.sessions[0], Timestamp::string(history.now), history.nrv31);
  Staging::placeSession(db, history.sessions[1], Timestamp::string(history.now - std::chrono::seconds(1200)),
                        std::nullopt);
  Staging::placeSession(db, history.sessions[2], Timestamp::string(history.now - std::chrono::seconds(3660)),
                        std::nullopt);
}

void writeUsage(SQLite::Database& db, const History& history) {
  const std::vector<UsageRow> first = {
      {history.nrv26, "claude_code", 150000, 35000, 300000, 1000000, 24, "in_progress"},
      {history.nrv26, "claude_code", 30000, 7000, 20000, 198000, 21, "follow_up"},
      {history.nrv31, "claude_code", 110000, 30000, 210000, 623000, 2, "in_progress"},
      {history.nrv44, "cursor", 60000, 16000, 120000, 416000, 20, "in_progress"},
  };
  for (const UsageRow& row : first) insertUsage(db, history, row);

  // History carries no ids for these two, so they are looked up by number; if one is not found,
  // its rows are written without a task.
  const std::optional<std::string> nrv18 = taskNumbered(db, history.norvelId, 18);
  const std::optional<std::string> nrv52 = taskNumbered(db, history.norvelId, 52);
  const std::vector<UsageRow> rest = {
      {nrv18, "codex", 40000, 10000, 80000, 258000, 25, "in_progress"},
      {nrv52, "claude_code", 15000, 4000, 30000, 92000, 18, "in_progress"},
      {history.nrv19, "claude_code", 12000, 3000, 20000, 55000, 3, "in_progress"},
      {history.nrv22, "cursor", 10000, 2000, 15000, 43000, 2, "in_progress"},
      {std::nullopt, "claude_code", 30000, 8000, 40000, 120000, 3, "unattributed"},
      {std::nullopt, "claude_code", 55000, 14000, 70000, 260000, 6, "untracked"},
  };
  for (const UsageRow& row : rest) insertUsage(db, history, row);

  const std::optional<std::string> taskRotation[] = {history.nrv26, history.nrv31, history.nrv44, nrv18};
  static constexpr const char* agentRotation[] = {"claude_code", "cursor", "codex"};
  // Skipping 5, 11, 17, 23 and 29 leaves 25 rows spread over a month. The rotations have lengths 4
  // and 3, so task and agent pair up differently from row to row: x = 6 gives NRV-44 with
  // claude_code, 6.4 days ago.
  for (int x = 0; x < 30; ++x) {
    if (x % 6 == 5) continue;
    insertUsage(db, history,
                {taskRotation[x % 4], agentRotation[x % 3], 5000, 1500, 8000, 10000, x + 0.4, "in_progress"});
  }
}

// The stored demo project ids (Norvel's first); empty when they cannot be
// read.
std::vector<std::string> storedIDs(TarnwickDatabase& database) {
  try {
    return database.read([](SQLite::Database& db) {
      std::vector<std::string> ids;
      for (const char* key : {norvelKey, clipmereKey}) {
        if (auto stored = Setting::fetch(db, key)) ids.push_back(stored->value);
      }
      return ids;
    });
  } catch (const std::exception&) {
    // An empty list makes remove() return without deleting anything.
    return {};
  }
}

}  // namespace

std::string upperCaseUUID() {
  std::string id = Identifiers::make();
  for (char& c : id) {
    // Digits and hyphens pass through; only a to f change.
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  return id;
}

// Takes two reads: the stored id, then whether a project with that id still exists. A stale
// setting therefore counts as absent.
std::optional<std::string> existingId(TarnwickDatabase& database) {
  std::optional<std::string> stored;
  try {
    stored = database.read([](SQLite::Database& db) -> std::optional<std::string> {
      std::optional<Setting> found = Setting::fetch(db, norvelKey);
      if (!found) return std::nullopt;
      return found->value;
    });
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!stored) return std::nullopt;
  try {
    const bool found = database.read([&](SQLite::Database& db) { return Queries::project(db, *stored).has_value(); });
    if (!found) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return stored;
}

// One transaction holds all four steps, so a failure in one undoes the others. The tasks and
// sessions must already exist, since the steps date them by id.
void backDate(TarnwickDatabase& database, const History& history) {
  database.write([&](SQLite::Database& db) {
    spreadCreationDates(db, history);
    spreadFinishedWork(db, history);
    placeSessions(db, history);
    writeUsage(db, history);
  });
}

void remove(TarnwickDatabase& database) {
  const std::vector<std::string> ids = storedIDs(database);
  if (ids.empty()) return;
  database.write([&](SQLite::Database& db) {
    // Removing the search rows too keeps the palette from listing the
    // removed tasks.
    for (const std::string& id : ids) Staging::removeProjectForGood(db, id);
    // Both keys are cleared even if only one was stored, in the same transaction as the projects
    // they name.
    for (const char* key : {norvelKey, clipmereKey}) Setting::remove(db, key);
  });
}

}  // namespace tarnwick::DemoProject
