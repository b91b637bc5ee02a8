#include <gtest/gtest.h>

#include "model/screens/GuideTexts.h"

namespace tarnwick {
namespace {

using Names = std::vector<std::string>;

TEST(GuideTexts, ListsNamesAsASentence) {
  EXPECT_EQ(GuideTexts::list({}), "");
  EXPECT_EQ(GuideTexts::list({"A"}), "A");
  EXPECT_EQ(GuideTexts::list({"A", "B"}), "A and B");
  EXPECT_EQ(GuideTexts::list({"A", "B", "C"}), "A, B and C");
}

TEST(GuideTexts, StepsFollowTheConnectedAgents) {
  EXPECT_EQ(GuideTexts::connectedLine({}), "");
  EXPECT_EQ(GuideTexts::copyLine({}), "Paste it into an agent session in this repo.");
  EXPECT_EQ(GuideTexts::connectedLine({"Cursor"}), "Cursor is connected.");
  EXPECT_EQ(GuideTexts::copyLine({"Cursor"}), "Paste it into a Cursor session in this repo.");
  const Names three{"Claude Code", "Cursor", "Codex"};
  EXPECT_EQ(GuideTexts::connectedLine(three), "Claude Code, Cursor and Codex are connected.");
  EXPECT_EQ(GuideTexts::copyLine(three), "Paste it into a Claude Code session in this repo.");
  EXPECT_EQ(GuideTexts::stepName(1, "Connect an agent", true), "Step 1, done: Connect an agent");
  EXPECT_EQ(GuideTexts::stepName(2, "Copy the setup prompt", false), "Step 2: Copy the setup prompt");
  EXPECT_EQ(GuideTexts::leadLine("Ctrl+N"), "Ask your agent to plan this project, or press Ctrl+N.");
}

}  // namespace
}  // namespace tarnwick
