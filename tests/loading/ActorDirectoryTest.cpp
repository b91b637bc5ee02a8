// Drawing actors: directory entries, the fallback for ids no agent names, and
// the character-aware initials of that fallback.
#include <gtest/gtest.h>

#include "fixture/Records.h"
#include "loading/ActorDirectory.h"

namespace tarnwick {
namespace {

TEST(ActorDirectoryTest, FallbackIsBuiltFromTheIdAlone) {
  ActorDirectory directory({test::claudeCode()}, test::you());
  struct Case {
    std::string id, name, initials;
  };
  const std::vector<Case> cases = {
      {"codex-2", "codex-2", "CO"},
      {"x", "x", "X"},
      {"", "", ""},
      {"émile", "émile", "ÉM"},
      // One reader-visible character each: a flag and a waving hand with a tone.
      {"🇩🇪👋🏽z", "🇩🇪👋🏽z", "🇩🇪👋🏽"},
      // Full case mapping: one letter may become two.
      {"ßq", "ßq", "SSQ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ActorRef actor = directory.actor(c.id);
    EXPECT_EQ(actor, (ActorRef{c.id, c.name, c.initials, "4A505C"}));
    EXPECT_FALSE(directory.byID.contains(c.id));
  }
}

TEST(ActorDirectoryTest, AgentsAreDrawnFromTheirRowsWithTheLaterDuplicateWinning) {
  Agent hidden = test::agent("ghost", "Ghost", "GH", "#123456", /*hidden=*/true);
  Agent first = test::agent("dup", "First", "F1", "#111111");
  Agent second = test::agent("dup", "Second", "S2", "#222222");
  ActorDirectory directory({test::claudeCode(), hidden, first, second}, test::you());

  EXPECT_EQ(directory.actor("claude_code"), (ActorRef{"claude_code", "Claude Code", "CC", "#6E52CC"}));
  EXPECT_EQ(directory.actor("ghost"), (ActorRef{"ghost", "Ghost", "GH", "#123456"}));
  EXPECT_EQ(directory.actor("dup").displayName, "Second");
  EXPECT_EQ(directory.actor("human"), test::you());
}

TEST(ActorDirectoryTest, AnAgentRowNamedHumanReplacesThePersonOnlyInTheLookup) {
  ActorDirectory directory({test::agent("human", "Stored You", "Y", "#4A505C")}, test::you());
  EXPECT_EQ(directory.actor("human").displayName, "Stored You");
  EXPECT_EQ(directory.you, test::you());
}

}  // namespace
}  // namespace tarnwick
