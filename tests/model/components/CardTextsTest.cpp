#include <gtest/gtest.h>

#include "model/components/CardTexts.h"

namespace tarnwick {
namespace {

TaskCardVM loginCard() {
  TaskCardVM card;
  card.id = "t-45";
  card.key = "TW-45";
  card.title = "Fix login";
  card.priorityLabel = "P1";
  card.isBug = true;
  card.severityLabel = "High";
  card.actor = ActorRef{"claude_code", "Claude Code", "CC", "#D97757"};
  card.status = TaskStatus::inProgress;
  card.isWorking = true;
  card.blocked = true;
  return card;
}

TEST(CardTexts, AccessibilityOfAWorkingBlockedBug) {
  const TaskCardVM card = loginCard();
  EXPECT_EQ(CardTexts::accessibilityLabel(card), "TW-45, Fix login");
  EXPECT_EQ(CardTexts::accessibilityValue(card), "P1, High severity, blocked, Claude Code working now");
}

TEST(CardTexts, TheWorkingLineIsolatesTheActorsName) {
  TaskCardVM card = loginCard();
  EXPECT_EQ(CardTexts::workingLine(card), "\u2068Claude Code\u2069 is working on this");
  card.actor.displayName = "\u202Eevil";
  EXPECT_EQ(CardTexts::workingLine(card), "\u2068\u202Eevil\u2069 is working on this");
}

TEST(CardTexts, AccessibilityValueParts) {
  struct Case {
    const char* name;
    void (*change)(TaskCardVM&);
    const char* value;
  };
  const Case cases[] = {
      {"plain", [](TaskCardVM& c) { c.isBug = false, c.blocked = false, c.isWorking = false; }, "P1, Claude Code"},
      {"bug without severity", [](TaskCardVM& c) { c.severityLabel.reset(); }, "P1, blocked, Claude Code working now"},
      {"severity on a task", [](TaskCardVM& c) { c.isBug = false; }, "P1, blocked, Claude Code working now"},
      {"done", [](TaskCardVM& c) { c.status = TaskStatus::done, c.isWorking = false, c.blocked = false; },
       "P1, High severity, done, Claude Code"},
  };
  for (const Case& c : cases) {
    TaskCardVM card = loginCard();
    c.change(card);
    EXPECT_EQ(CardTexts::accessibilityValue(card), c.value) << c.name;
  }
}

TEST(CardTexts, SeverityChipOnlyForABugWithASeverity) {
  TaskCardVM card = loginCard();
  EXPECT_TRUE(CardTexts::showsSeverity(card));
  card.severityLabel.reset();
  EXPECT_FALSE(CardTexts::showsSeverity(card));
  card = loginCard();
  card.isBug = false;
  EXPECT_FALSE(CardTexts::showsSeverity(card));
}

TEST(CardTexts, FilesTextKeepsThePluralAndHidesZero) {
  EXPECT_EQ(CardTexts::filesText(0), "");
  EXPECT_EQ(CardTexts::filesText(-1), "");
  EXPECT_EQ(CardTexts::filesText(1), "1 file");
  EXPECT_EQ(CardTexts::filesText(12), "12 files");
}

}  // namespace
}  // namespace tarnwick
