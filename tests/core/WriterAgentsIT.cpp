/*
 * Runs the writer's agent and session operations against a database and reads the records back
 * through Queries to see what each call changed. Agents come first: adding them without
 * overwriting, renaming, hiding, and deleting those without history. Sessions follow, with rules
 * for which fields a repeated start or a touch may replace. Sessions refer to agents and projects,
 * so an agent must exist before a session can start for it, and an unknown id makes the call fail.
 */
#include <gtest/gtest.h>

#include "WriterFixture.h"

namespace tarnwick::test {
namespace {

class WriterAgentsIT : public WriterFixture {
 protected:
  std::optional<Agent> agent(const std::string& id) {
    return database->read([&](SQLite::Database& db) { return Queries::agent(db, id); });
  }
  std::optional<AgentSession> session(const std::string& id) {
    return database->read([&](SQLite::Database& db) { return Queries::session(db, id); });
  }
};

TEST_F(WriterAgentsIT, EnsureAddsOnceAndNeverOverwrites) {
  writer.ensureAgent("aider", "Aider", "AI", "#112233", std::string("aider*"));
  // A copy from before the later calls, used as the baseline for comparing the whole record.
  const Agent added = *agent("aider");
  EXPECT_EQ(added.displayName, "Aider");
  EXPECT_EQ(added.clientNamePattern, "aider*");
  EXPECT_FALSE(added.hidden);

  writer.setAgentHidden("aider", true);
  // Each argument but the id differs from the first call. Comparing against the old record with
  // only hidden changed shows that none of them got through and that the agent was not made
  // visible again.
  writer.ensureAgent("aider", "Other", "OT", "#000000", std::nullopt);
  Agent expected = added;
  expected.hidden = true;
  EXPECT_EQ(agent("aider"), expected);
}

TEST_F(WriterAgentsIT, ABuiltInAgentDeletedByThePersonComesBackOnEnsure) {
  // "codex" is in the database before the test adds anything, so ensureAgent finds it and must
  // leave it alone.
  const Agent seeded = *agent("codex");
  writer.ensureAgent("codex", "Renamed", "RN", "#000000", std::nullopt);
  EXPECT_EQ(agent("codex"), seeded);

  writer.deleteAgent("codex");
  EXPECT_EQ(agent("codex"), std::nullopt);
  // After the deletion nothing holds the id, so the same call that was ignored before now inserts.
  writer.ensureAgent("codex", "Codex", "CX", "#10A37F", std::string("codex"));
  ASSERT_TRUE(agent("codex"));
  EXPECT_EQ(agent("codex")->displayName, "Codex");
  // Its next session can be recorded again.
  writer.startSession("s1", "codex", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_TRUE(session("s1"));
}

TEST_F(WriterAgentsIT, RenameTrimsAndIgnoresBlankNames) {
  const Agent before = *agent("cursor");
  // Besides ordinary white space these are a zero-width space, a text direction mark, and a byte
  // order mark with a zero-width joiner. None of them shows on screen, so a name made only of them
  // counts as blank.
  for (const std::string blank : {"  \n ", "\u200B", "\u202E", "\uFEFF\u200D"}) {
    writer.renameAgent("cursor", blank);
    EXPECT_EQ(agent("cursor"), before);
  }
  writer.renameAgent("cursor", "  My Cursor ");
  EXPECT_EQ(agent("cursor")->displayName, "My Cursor");
  // The initials are not worked out again from the new name.
  EXPECT_EQ(agent("cursor")->initials, before.initials);
  // An unknown id is ignored: no error, and no agent is created.
  writer.renameAgent("nobody", "x");
  EXPECT_EQ(agent("nobody"), std::nullopt);
}

// History means being the assignee of a task or the actor of an activity row. A session alone does
// not count and is removed together with its agent.
TEST_F(WriterAgentsIT, DeleteRefusesAnAgentWithHistory) {
  writer.ensureAgent("aider", "Aider", "AI", "#112233", std::nullopt);
  writer.startSession("s1", "aider", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);

  const Project p = makeProject("TW");
  const auto tasks = writer.addTasks(p.id, {todo("t")}, "human");
  // Set by SQL so that the agent becomes an assignee without an activity row, which would be
  // history of its own and would block the later deletion.
  exec("UPDATE tasks SET assignee = 'aider' WHERE id = ?", {tasks[0].id});
  EXPECT_THROW(writer.deleteAgent("aider"), AgentAdminError);
  // The refused call must leave both the agent and its session in place.
  EXPECT_TRUE(agent("aider"));
  EXPECT_TRUE(session("s1"));

  exec("UPDATE tasks SET assignee = NULL");
  writer.deleteAgent("aider");
  EXPECT_EQ(agent("aider"), std::nullopt);
  EXPECT_EQ(session("s1"), std::nullopt);

  // Being the actor of an activity row is history too.
  writer.addNote(p.id, std::nullopt, "hello", "cursor");
  try {
    // Caught by hand because the kind of the error is checked too. ADD_FAILURE is reached only
    // when the deletion goes through.
    writer.deleteAgent("cursor");
    ADD_FAILURE();
  } catch (const AgentAdminError& error) {
    EXPECT_EQ(error.kind(), AgentAdminError::Case::hasHistory);
  }
}

TEST_F(WriterAgentsIT, StartSessionInsertsThenRefreshesOnlyWhatAClientMayLearn) {
  const Project p1 = makeProject("P1");
  const Project p2 = makeProject("P2");
  writer.startSession("s", "claude_code", std::string("claude-code"), std::string("1.0"), 42,
                      std::string("/work"), p1.id);
  const AgentSession first = *session("s");
  EXPECT_EQ(first.startedAt, first.lastSeenAt);
  EXPECT_EQ(first.pid, 42);
  EXPECT_EQ(first.currentTaskId, std::nullopt);

  // A repeated start differs in almost every argument. Only the version is taken over: agent, pid
  // and folder keep their first values, and the missing client name and project do not erase the
  // stored ones.
  writer.startSession("s", "cursor", std::nullopt, std::string("2.0"), 99, std::string("/elsewhere"), std::nullopt);
  AgentSession second = *session("s");
  EXPECT_EQ(second.agentId, "claude_code");
  EXPECT_EQ(second.clientName, "claude-code");
  EXPECT_EQ(second.clientVersion, "2.0");
  EXPECT_EQ(second.pid, 42);
  EXPECT_EQ(second.cwd, "/work");
  EXPECT_EQ(second.projectId, p1.id);
  EXPECT_EQ(second.startedAt, first.startedAt);
  // Not strictly greater, as both calls can fall within the same millisecond.
  EXPECT_GE(second.lastSeenAt, first.lastSeenAt);

  // A project that is given replaces the stored one, unlike the missing one above.
  writer.startSession("s", "claude_code", std::nullopt, std::nullopt, std::nullopt, std::nullopt, p2.id);
  EXPECT_EQ(session("s")->projectId, p2.id);

  // The agent must exist; the insert fails in the database and leaves no session behind.
  EXPECT_THROW(writer.startSession("t", "nobody", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                   std::nullopt),
               SQLite::Exception);
  EXPECT_EQ(session("t"), std::nullopt);
}

TEST_F(WriterAgentsIT, TouchSessionMovesLastSeenAndOptionallyTheProject) {
  const Project p1 = makeProject("P1");
  const Project p2 = makeProject("P2");
  writer.startSession("s", "codex", std::nullopt, std::nullopt, std::nullopt, std::nullopt, p1.id);
  // Moves the time far into the past, so the strict comparison after the touch holds however
  // quickly the test runs. Times in this fixed format sort as text.
  exec("UPDATE agent_sessions SET last_seen_at = '2000-01-01T00:00:00.000Z'");

  writer.touchSession("s", std::nullopt);
  EXPECT_EQ(session("s")->projectId, p1.id);
  EXPECT_GT(session("s")->lastSeenAt, "2000-01-01T00:00:00.000Z");
  writer.touchSession("s", p2.id);
  EXPECT_EQ(session("s")->projectId, p2.id);
  // Touching an unknown session does nothing, while an unknown project raises an error and keeps
  // the stored one.
  writer.touchSession("unknown", p2.id);
  EXPECT_THROW(writer.touchSession("s", std::string("no-such-project")), SQLite::Exception);
  EXPECT_EQ(session("s")->projectId, p2.id);
}

}  // namespace
}  // namespace tarnwick::test
