/*
 * Checks the sentences of the setup guide, which change with the names of the connected agents.
 * The list of names is tested first because the line about connected agents has the same form,
 * with a verb added.
 */
#include <gtest/gtest.h>

#include "model/screens/GuideTexts.h"

namespace tarnwick {
namespace {

using Names = std::vector<std::string>;

// Each agent's name is a directional isolate (U+2068 ... U+2069).
TEST(GuideTexts, ListsNamesAsASentence) {
  EXPECT_EQ(GuideTexts::list({}), "");
  EXPECT_EQ(GuideTexts::list({"A"}), "\u2068A\u2069");
  EXPECT_EQ(GuideTexts::list({"A", "B"}), "\u2068A\u2069 and \u2068B\u2069");
  // A comma separates all names but the last two, which are joined by "and" with no comma before
  // it.
  EXPECT_EQ(GuideTexts::list({"A", "B", "C"}), "\u2068A\u2069, \u2068B\u2069 and \u2068C\u2069");
}

TEST(GuideTexts, ARightToLeftOverrideInANameStaysInsideIt) {
  // The isolate must close right after the name, or the override would also reverse the words
  // behind it.
  const Names names{"\u202Eevil", "Codex"};
  EXPECT_EQ(GuideTexts::connectedLine(names), "\u2068\u202Eevil\u2069 and \u2068Codex\u2069 are connected.");
  EXPECT_EQ(GuideTexts::copyLine(names), "Paste it into a \u2068\u202Eevil\u2069 session in this repo.");
}

TEST(GuideTexts, StepsFollowTheConnectedAgents) {
  EXPECT_EQ(GuideTexts::connectedLine({}), "");
  EXPECT_EQ(GuideTexts::copyLine({}), "Paste it into an agent session in this repo.");
  // One name takes "is", several take "are", and no names give an empty line.
  EXPECT_EQ(GuideTexts::connectedLine({"Cursor"}), "\u2068Cursor\u2069 is connected.");
  EXPECT_EQ(GuideTexts::copyLine({"Cursor"}), "Paste it into a \u2068Cursor\u2069 session in this repo.");
  const Names three{"Claude Code", "Cursor", "Codex"};
  EXPECT_EQ(GuideTexts::connectedLine(three), "\u2068Claude Code\u2069, \u2068Cursor\u2069 and \u2068Codex\u2069 are connected.");
  // Only the first name is used, however many agents are connected.
  EXPECT_EQ(GuideTexts::copyLine(three), "Paste it into a \u2068Claude Code\u2069 session in this repo.");
  EXPECT_EQ(GuideTexts::stepName(1, "Connect an agent", true), "Step 1, done: Connect an agent");
  EXPECT_EQ(GuideTexts::stepName(2, "Copy the setup prompt", false), "Step 2: Copy the setup prompt");
  EXPECT_EQ(GuideTexts::leadLine("Ctrl+N"), "Ask your agent to plan this project, or press Ctrl+N.");
}

}  // namespace
}  // namespace tarnwick
