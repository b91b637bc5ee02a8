#include "loading/BoardReads.h"

#include <chrono>

#include "data/Enums.h"
#include "data/RecordFetch.h"

namespace tarnwick::BoardReads {

std::vector<Agent> agentsExceptPerson(SQLite::Database& db) {
  std::vector<Agent> agents = RecordFetch::fetchAll<Agent>(db, "SELECT * FROM agents ORDER BY created_at ASC");
  std::erase_if(agents, [](const Agent& agent) { return agent.id == Actor::human; });
  return agents;
}

std::vector<AgentSession> sessionsThatCount(SQLite::Database& db, Timestamp::Date now) {
  // A readable last-seen time is UTC text whose first 19 characters give the
  // second, so text order follows time order to within a second or two (a
  // 60th second, fractions of other lengths): a session seen less than 600 s
  // before `now` sorts after any instant 900 s before it.
  const std::string recent = Timestamp::string(now - std::chrono::seconds(900));
  return RecordFetch::fetchAll<AgentSession>(
      db,
      // The row of a bare column next to MAX() is the one holding the maximum.
      "SELECT * FROM agent_sessions WHERE last_seen_at >= ?\n"
      "UNION\n"
      "SELECT * FROM agent_sessions WHERE rowid IN\n"
      "  (SELECT latest FROM (SELECT rowid AS latest, MAX(last_seen_at) FROM agent_sessions GROUP BY agent_id))\n"
      "ORDER BY last_seen_at DESC",
      recent);
}

std::unordered_set<std::string> activeAgentIDs(const std::vector<Agent>& agents,
                                               const std::vector<AgentSession>& sessions, Timestamp::Date now) {
  std::unordered_set<std::string> known;
  for (const Agent& agent : agents) known.insert(agent.id);
  std::unordered_set<std::string> active;
  for (const AgentSession& session : sessions) {
    if (!known.contains(session.agentId) || active.contains(session.agentId)) continue;
    auto seen = Timestamp::date(session.lastSeenAt);
    if (!seen) continue;
    if (std::chrono::duration<double>(now - *seen).count() < activeWindowSeconds) active.insert(session.agentId);
  }
  return active;
}

std::unordered_map<std::string, int> fileCounts(SQLite::Database& db, const std::string& projectId,
                                                const std::vector<Task>& tasks) {
  // One look-up per task in the primary key's index: the project's other
  // tasks' files are never read.
  SQLite::Statement statement(db, "SELECT COUNT(*) FROM task_files WHERE task_id = ?");
  std::unordered_map<std::string, int> counts;
  for (const Task& task : tasks) {
    if (task.projectId != projectId) continue;
    statement.bind(1, task.id);
    if (statement.executeStep()) {
      const int count = statement.getColumn(0).getInt();
      if (count > 0) counts[task.id] = count;
    }
    statement.reset();
  }
  return counts;
}

}  // namespace tarnwick::BoardReads
