// The initialize hook in-process on a real database: what it stores, what it
// logs, and what a failure leaves behind.

#include "data/Queries.h"
#include "mcp/BoardFixture.h"
#include "mcp/TarnwickServer.h"

namespace tarnwick::test {
namespace {

// Calls the hook directly, without a client connection, and judges it by three things: the
// SessionState it leaves, the rows in the database and the lines in the log.
class InitializeHookIT : public BoardFixture {
 protected:
  std::vector<std::string> logEvents() {
    std::vector<std::string> events;
    // The log file may not exist before something has been logged, so a missing file reads as no
    // events.
    std::string text = std::filesystem::exists(logger.fileURL()) ? readFile(logger.fileURL()) : "";
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
      // Skips the 25 characters that precede the level, so events start with "[INFO]" or "[ERROR]"
      // and can be compared without their time. Each line must be at least that long.
      events.push_back(text.substr(start + 25, nl - start - 25));
    }
    return events;
  }
  int64_t sessions() {
    return database->read([](SQLite::Database& db) {
      return db.execAndGet("SELECT COUNT(*) FROM agent_sessions").getInt64();
    });
  }

  TarnwickLogger logger{root() / "logs" / "mcp.log"};
};

TEST_F(InitializeHookIT, IdentifiedAgentGetsItsSessionInTheState) {
  SessionState state(std::string("/work/app"));
  TarnwickServer::handleInitialize({"Zed Editor", "0.9"}, state, database, std::string("/work/app"), logger);
  CallContext context = state.context();
  EXPECT_EQ(context.agentId, "zed_editor");
  ASSERT_TRUE(context.sessionId);
  auto session = database->read([&](SQLite::Database& db) { return Queries::session(db, *context.sessionId); });
  ASSERT_TRUE(session);
  EXPECT_EQ(session->agentId, "zed_editor");
  EXPECT_EQ(session->clientName, "Zed Editor");
  EXPECT_EQ(session->clientVersion, "0.9");
  EXPECT_EQ(session->cwd, "/work/app");
  // The hook runs inside the test process, so the stored process id is the test's own.
  EXPECT_EQ(session->pid, static_cast<int64_t>(::getpid()));
  // No project has been created for /work/app, so the session is stored without one.
  EXPECT_FALSE(session->projectId);

  // The same agent again: a second session, the agent row untouched.
  database->write([](SQLite::Database& db) { db.exec("UPDATE agents SET hue = '#000000' WHERE id = 'zed_editor'"); });
  // The hue was changed by hand just before, so a registration that rewrote the agent row would
  // show up as a lost "#000000".
  SessionState again(std::nullopt);
  TarnwickServer::handleInitialize({"Zed Editor", "1.0"}, again, database, std::nullopt, logger);
  EXPECT_EQ(sessions(), 2);
  auto agent = database->read([](SQLite::Database& db) { return Queries::agent(db, "zed_editor"); });
  EXPECT_EQ(agent->hue, "#000000");
  EXPECT_EQ(agent->displayName, "Zed Editor");
}

TEST_F(InitializeHookIT, HuesAlternateForNewAgents) {
  // Asking for a hue does not use it up: "First" still receives this same value below. The answer
  // changes once another agent has been stored.
  EXPECT_EQ(TarnwickServer::assignOtherHue(*database), "#3E7A2A");  // the git actor counts
  SessionState state(std::nullopt);
  TarnwickServer::handleInitialize({"First", "1"}, state, database, std::nullopt, logger);
  EXPECT_EQ(TarnwickServer::assignOtherHue(*database), "#8A6A12");
  TarnwickServer::handleInitialize({"Second", "1"}, state, database, std::nullopt, logger);
  auto hues = database->read([](SQLite::Database& db) {
    return std::make_pair(Queries::agent(db, "first")->hue, Queries::agent(db, "second")->hue);
  });
  EXPECT_EQ(hues, std::make_pair(std::string("#3E7A2A"), std::string("#8A6A12")));
}

TEST_F(InitializeHookIT, ProbeAndMissingDatabaseStoreNothing) {
  SessionState probe(std::string("/x"));
  TarnwickServer::handleInitialize({"tarnwick-app-test", "1"}, probe, database, std::string("/x"), logger);
  EXPECT_EQ(probe.context(), (CallContext{"human", std::nullopt, std::string("/x"), {}}));
  // A null database stands for one that could not be opened. The client is still identified and
  // logged, but with nowhere to store it the context stays "human".
  SessionState unavailable(std::nullopt);
  TarnwickServer::handleInitialize({"cursor", "2"}, unavailable, nullptr, std::nullopt, logger);
  EXPECT_EQ(unavailable.context().agentId, "human");
  // Covers both calls, the probe with a working database and the real client without one.
  EXPECT_EQ(sessions(), 0);
  EXPECT_EQ(logEvents(),
            (std::vector<std::string>{
                "[INFO] connection-test probe \"tarnwick-app-test\" \xE2\x80\x94 not persisting an agent or session",
                "[INFO] client \"cursor\" v2 identified as cursor"}));
}

TEST_F(InitializeHookIT, AFailedRegistrationLeavesTheConnectionAsHuman) {
  database->write([](SQLite::Database& db) {
    // The trigger refuses session rows but lets agent rows through, so the failure strikes between
    // the two writes.
    db.exec("CREATE TRIGGER refuse BEFORE INSERT ON agent_sessions BEGIN SELECT RAISE(ABORT, 'sessions refused'); END");
  });
  SessionState state(std::string("/w"));
  TarnwickServer::handleInitialize({"New Agent", "1"}, state, database, std::string("/w"), logger);
  // The state is not left half changed: neither the new agent id nor a session id shows, and the
  // working folder given at the start is kept.
  EXPECT_EQ(state.context(), (CallContext{"human", std::nullopt, std::string("/w"), {}}));
  // The agent row was written in its own operation and stays.
  EXPECT_TRUE(database->read([](SQLite::Database& db) { return Queries::agent(db, "new_agent").has_value(); }));
  auto events = logEvents();
  ASSERT_EQ(events.size(), 2u);
  // The text given to RAISE travels through the SQLite exception into the log, and the hook itself
  // does not throw.
  EXPECT_EQ(events[1], "[ERROR] initialize failed: sessions refused");
}

}  // namespace
}  // namespace tarnwick::test
