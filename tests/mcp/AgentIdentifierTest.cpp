/*
 * Checks how the name a client reports becomes an agent identity. A name that matches a built-in
 * pattern takes that agent's fixed identity; other names get an id from slugify and initials from
 * deriveInitials, with "agent" as the id when the slug is empty.
 */
#include <gtest/gtest.h>

#include "mcp/AgentIdentifier.h"

namespace tarnwick {
namespace {

TEST(AgentIdentifier, BuiltInAgentsByNameInTableOrder) {
  struct Case {
    const char* clientName;
    const char* id;
  };
  // Matching ignores letter case and accepts a pattern inside a longer name. "Claude Code" with a
  // space does not contain "claude-code", so it falls through to the broader "claude" and becomes
  // claude_desktop.
  const Case cases[] = {{"claude-code", "claude_code"},    {"Claude-Code", "claude_code"},
                        {"claude-code-cli", "claude_code"}, {"cursor-vscode", "cursor"},
                        {"openai-codex", "codex"},          {"claude-ai", "claude_desktop"},
                        {"Claude Code", "claude_desktop"},  {"CURSOR", "cursor"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clientName);
    AgentIdentity identity = AgentIdentifier::identify(c.clientName);
    EXPECT_EQ(identity.id, c.id);
    EXPECT_TRUE(identity.isBuiltin);
  }
  EXPECT_EQ(AgentIdentifier::identify("claude-code"),
            (AgentIdentity{"claude_code", "Claude Code", "CC", "#6E52CC", "claude-code", true}));
  // For a built-in agent the fifth field holds the pattern that matched, not the name that was
  // sent.
  EXPECT_EQ(AgentIdentifier::identify("x-claude"),
            (AgentIdentity{"claude_desktop", "Claude Desktop", "CD", "#B5476B", "claude", true}));
}

TEST(AgentIdentifier, OtherClientsBecomeNewAgents) {
  EXPECT_EQ(AgentIdentifier::identify("Zed Editor"),
            (AgentIdentity{"zed_editor", "Zed Editor", "ZE", "#8A6A12", "Zed Editor", false}));
  EXPECT_EQ(AgentIdentifier::identify(""), (AgentIdentity{"agent", "Agent", "", "#8A6A12", "", false}));
  // A name that shows nothing is named as an empty one is.
  for (const std::string invisible : {"\u200B", "\u200D\uFEFF", "\u202E"}) {
    const AgentIdentity identity = AgentIdentifier::identify(invisible);
    EXPECT_EQ(identity.id, "agent") << invisible;
    EXPECT_EQ(identity.displayName, "Agent") << invisible;
  }
  // Punctuation gives an empty slug and no initials, so the id falls back to "agent" while the
  // visible name is kept.
  EXPECT_EQ(AgentIdentifier::identify("!?-"), (AgentIdentity{"agent", "!?-", "", "#8A6A12", "!?-", false}));
  // The probe's name in another letter case is an ordinary client.
  EXPECT_EQ(AgentIdentifier::identify("Tarnwick-App-Test").id, "tarnwick_app_test");
}

TEST(AgentIdentifier, SlugAndInitials) {
  struct Case {
    const char* text;
    const char* slug;
    const char* initials;
  };
  // Initials are the first two letters or digits in upper case, not one per word: "My Agent!"
  // gives "MY" and "7 of 9" gives "7O". In slugs a run of spaces makes one underscore, but "a - b"
  // keeps two because the dropped hyphen separated its spaces.
  const Case cases[] = {
      {"Zed Editor", "zed_editor", "ZE"},
      {"My Agent!", "my_agent", "MY"},
      {"a - b", "a__b", "AB"},
      {"x", "x", "X"},
      {"__Édith  Çava__", "édith_çava", "ÉD"},
      {"Ωmega 7", "ωmega_7", "ΩM"},
      {"7 of 9", "7_of_9", "7O"},
      {"...", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AgentIdentifier::slugify(c.text), c.slug);
    EXPECT_EQ(AgentIdentifier::deriveInitials(c.text), c.initials);
  }
}

}  // namespace
}  // namespace tarnwick
