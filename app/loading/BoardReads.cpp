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

std::vector<AgentSession> sessions(SQLite::Database& db) {
  return RecordFetch::fetchAll<AgentSession>(db, "SELECT * FROM agent_sessions ORDER BY last_seen_at DESC");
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

std::unordered_map<std::string, int> fileCounts(SQLite::Database& db, const std::string& projectId) {
  SQLite::Statement statement(db,
                              "SELECT tf.task_id AS id, COUNT(*) AS n FROM task_files tf\n"
                              "JOIN tasks t ON t.id = tf.task_id\n"
                              "WHERE t.project_id = ? GROUP BY tf.task_id");
  statement.bind(1, projectId);
  std::unordered_map<std::string, int> counts;
  while (statement.executeStep()) {
    counts[statement.getColumn(0).getString()] = statement.getColumn(1).getInt();
  }
  return counts;
}

}  // namespace tarnwick::BoardReads
