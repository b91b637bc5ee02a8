// Writer: agents and their sessions. None of these write activity or search
// rows.

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Text.h"
#include "core/Writer.h"
#include "data/Queries.h"
#include "data/RecordFetch.h"
#include "data/Statements.h"

namespace tarnwick {

void Writer::ensureAgent(const std::string& id, const std::string& displayName, const std::string& initials,
                         const std::string& hue, const std::optional<std::string>& clientNamePattern) const {
  const std::string now = clock();
  // Built-in agents go through here too: one the person deleted must come
  // back when it next connects, and an existing row is never touched.
  transact([&](SQLite::Database& db) {
    if (Queries::agent(db, id)) return;
    Agent agent;
    agent.id = id;
    agent.displayName = displayName;
    agent.initials = initials;
    agent.hue = hue;
    agent.clientNamePattern = clientNamePattern;
    agent.createdAt = now;
    agent.hidden = false;
    agent.insert(db);
  });
}

void Writer::renameAgent(const std::string& id, const std::string& displayName) const {
  const std::string name = Text::trimmed(displayName);
  if (Text::isBlank(name)) return;
  transactAndPost([&](SQLite::Database& db) {
    Statements::setAgentDisplayName(db, id, name);
  });
}

void Writer::setAgentHidden(const std::string& id, bool hidden) const {
  transactAndPost([&](SQLite::Database& db) {
    Statements::setAgentHidden(db, id, hidden);
  });
}

void Writer::deleteAgent(const std::string& id) const {
  transactAndPost([&](SQLite::Database& db) {
    if (Queries::agentHasHistory(db, id)) throw AgentAdminError::hasHistory();
    Statements::deleteAgentAndSessions(db, id);
  });
}

void Writer::startSession(const std::string& id, const std::string& agentId,
                          const std::optional<std::string>& clientName,
                          const std::optional<std::string>& clientVersion, const std::optional<int64_t>& pid,
                          const std::optional<std::string>& cwd, const std::optional<std::string>& projectId) const {
  const std::string now = clock();
  transactAndPost([&](SQLite::Database& db) {
    auto session = Queries::session(db, id);
    if (!session) {
      AgentSession fresh;
      fresh.id = id;
      fresh.agentId = agentId;
      fresh.clientName = clientName;
      fresh.clientVersion = clientVersion;
      fresh.pid = pid;
      fresh.cwd = cwd;
      fresh.projectId = projectId;
      fresh.startedAt = now;
      fresh.lastSeenAt = now;
      fresh.insert(db);
      return;
    }
    // A session keeps who started it, where and when; only what the client
    // may learn later is refreshed.
    if (clientName) session->clientName = clientName;
    if (clientVersion) session->clientVersion = clientVersion;
    if (projectId) session->projectId = projectId;
    session->lastSeenAt = now;
    session->update(db);
  });
}

void Writer::touchSession(const std::string& id, const std::optional<std::string>& projectId) const {
  const std::string now = clock();
  transact([&](SQLite::Database& db) { Statements::touchSession(db, id, now, projectId); });
}

}  // namespace tarnwick
