// The initialize hook: who is calling, and their agents and session rows.

#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Writer.h"
#include "data/Identifiers.h"
#include "data/QueriesLookup.h"
#include "mcp/AgentIdentifier.h"
#include "mcp/TarnwickServer.h"

namespace tarnwick {

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string TarnwickServer::assignOtherHue(TarnwickDatabase& database) {
  // Counted on the writer, which the hook's writes use next anyway: a reader
  // would be a connection of its own, opened (and its schema read) for this
  // one query while the client waits for its initialize answer.
  int64_t count = database.pool()->withWriter([](SQLite::Database& db) {
    int64_t others = 0;
    for (const std::string& id : Queries::agentIds(db)) {
      if (!AgentIdentifier::isBuiltinId(id) && id != Actor::human) ++others;
    }
    return others;
  });
  return std::string(AgentIdentifier::otherHues[static_cast<size_t>(count % 2)]);
}

bool TarnwickServer::announceClient(const ClientInfo& clientInfo, TarnwickLogger& logger) {
  if (clientInfo.name == connectionTestClientName) {
    logger.info("connection-test probe " + quoted(clientInfo.name) +
                " \u2014 not persisting an agent or session");
    return false;
  }
  const AgentIdentity identity = AgentIdentifier::identify(clientInfo.name);
  logger.info("client " + quoted(clientInfo.name) + " v" + clientInfo.version + " identified as " + identity.id);
  return true;
}

void TarnwickServer::registerClient(const ClientInfo& clientInfo, SessionState& state,
                                    const std::shared_ptr<TarnwickDatabase>& database,
                                    const std::optional<std::string>& cwd, TarnwickLogger& logger) {
  if (!database) return;
  try {
    const AgentIdentity identity = AgentIdentifier::identify(clientInfo.name);
    std::string sessionId = Identifiers::make();
    Writer writer(database);
    // Built-in agents are seeded with the schema, but the person may have
    // deleted one in the app; ensuring the row (a no-op when it exists) keeps
    // that agent's later sessions from failing on the foreign key.
    std::string hue = identity.isBuiltin ? identity.hue : assignOtherHue(*database);
    writer.ensureAgent(identity.id, identity.displayName, identity.initials, hue, identity.clientNamePattern);
    writer.startSession(sessionId, identity.id, clientInfo.name, clientInfo.version,
                        static_cast<int64_t>(::getpid()), cwd, std::nullopt);
    state.identify(identity.id, sessionId, cwd);
  } catch (const std::exception& error) {
    logger.error(std::string("initialize failed: ") + error.what());
  }
}

void TarnwickServer::handleInitialize(const ClientInfo& clientInfo, SessionState& state,
                                      const std::shared_ptr<TarnwickDatabase>& database,
                                      const std::optional<std::string>& cwd, TarnwickLogger& logger) {
  if (announceClient(clientInfo, logger)) registerClient(clientInfo, state, database, cwd, logger);
}

}  // namespace tarnwick
