#include "loading/BoardReads.h"

#include <chrono>

#include "data/Enums.h"
#include "data/Queries.h"
#include "data/QueriesBoard.h"

namespace tarnwick::BoardReads {

std::vector<Agent> agentsExceptPerson(SQLite::Database& db) {
  std::vector<Agent> agents = Queries::allAgents(db);
  std::erase_if(agents, [](const Agent& agent) { return agent.id == Actor::human; });
  return agents;
}

std::vector<AgentSession> sessionsThatCount(SQLite::Database& db, Timestamp::Date now) {
  // A readable last-seen time is UTC text whose first 19 characters give the
  // second, so text order follows time order to within a second or two (a
  // 60th second, fractions of other lengths): a session seen less than 600 s
  // before `now` sorts after any instant 900 s before it.
  const std::string recent = Timestamp::string(now - std::chrono::seconds(900));
  return Queries::recentAndLatestSessions(db, recent);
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
  std::vector<std::string> ids;
  ids.reserve(tasks.size());
  for (const Task& task : tasks) {
    if (task.projectId == projectId) ids.push_back(task.id);
  }
  return Queries::fileCounts(db, ids);
}

}  // namespace tarnwick::BoardReads
