#include <gtest/gtest.h>

#include "model/components/ComponentVariants.h"

namespace tarnwick {
namespace {

// A right-to-left override in an agent's name stays inside the name: the
// sentences around it get the name as a directional isolate.
TEST(ComponentVariants, AgentNamesInSentencesAreIsolated) {
  const ActorRef evil{"evil", "\u202Eevil", "EV", "#112233"};
  const QVariantMap row = ComponentVariants::activity(ActivityRowVM{7, evil, "completed HP-2", "1m"});
  EXPECT_EQ(row["actorText"].toString(), QString::fromUtf8("\u2068\u202Eevil\u2069"));
  EXPECT_EQ(row["text"].toString(), "completed HP-2");
  EXPECT_EQ(row["actor"].toMap()["displayName"].toString(), QString::fromUtf8("\u202Eevil"));
}

TEST(ComponentVariants, AbsentActorsAreNull) {
  CriterionVM criterion{"c1", "Works", false, std::nullopt};
  EXPECT_TRUE(ComponentVariants::criterion(criterion).checkedByAgent.isNull());
  criterion.checkedByAgent = ActorRef{"codex", "Codex", "CO", "#10A37F"};
  EXPECT_EQ(ComponentVariants::criterion(criterion).checkedByAgent.value<ActorValue>().id, "codex");
}

TEST(ComponentVariants, PropertiesAndUsage) {
  TaskDetailVM detail;
  detail.priorityLabel = "P1";
  detail.createdBy = ActorRef{"human", "You", "YO", "6A717C"};
  detail.commit = "abcdef0123";
  const QVariantList rows = ComponentVariants::properties(detail);
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[1].value<PropertyRowValue>().kind, "chip");
  EXPECT_EQ(rows[3].value<PropertyRowValue>().kind, "actor");
  EXPECT_EQ(rows[3].value<PropertyRowValue>().actor.displayName, "You");
  EXPECT_EQ(rows[4].value<PropertyRowValue>().value, "abcdef0");
  EXPECT_EQ(rows[4].value<PropertyRowValue>().tooltip, "abcdef0123");

  UsageTotals usage;
  usage.output = 2500;
  const UsageBlockValue block = ComponentVariants::usage(usage);
  EXPECT_EQ(block.tokens, "2.5k");
  EXPECT_FALSE(block.hasCost);
  EXPECT_EQ(block.lines.size(), 4);
  EXPECT_EQ(block.modelsNote, "");
}

}  // namespace
}  // namespace tarnwick
