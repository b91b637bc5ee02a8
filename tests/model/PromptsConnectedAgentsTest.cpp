// The agents the first-run guide names as connected.
#include <gtest/gtest.h>

#include "model/ConnectedAgentNames.h"

namespace tarnwick {
namespace {

// Checks how connect states and agent rows merge into one list of names without repeats.
AgentRowVM row(const std::string& name) { return AgentRowVM{name, ActorRef{name, name, "X", "111111"}, "Idle"}; }

TEST(ConnectedAgentNamesTest, ConnectedAgentsComeFirstAndEachNameOnce) {
  const std::vector<ConnectedAgentNames::Entry> table{
      {"claude-code", "Claude Code"}, {"cursor", "Cursor"}, {"codex", "Codex"}};
  EXPECT_TRUE(ConnectedAgentNames::list(table, {}, {}).empty());

  const std::map<std::string, ConnectState> states{{"codex", ConnectState::done()},
                                                   {"cursor", ConnectState::busy()},
                                                   {"claude-code", ConnectState::done()}};
  // Codex is done and also has a row, yet is named once; Cursor is only busy and is left out.
  // Names match by exact case, so "codex" stays beside "Codex".
  EXPECT_EQ(ConnectedAgentNames::list(table, states, {row("Aider"), row("Codex"), row("codex")}),
            (std::vector<std::string>{"Claude Code", "Codex", "Aider", "codex"}));
}

}  // namespace
}  // namespace tarnwick
