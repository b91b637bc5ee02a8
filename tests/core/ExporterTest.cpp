/*
 * Checks the Markdown that Exporter::markdown builds from a title and its columns: a column
 * without rows loses its heading too, each row becomes a checkbox line ticked by its flag, and
 * Markdown characters in titles pass through unescaped.
 */
#include "core/Exporter.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(ExporterTest, EveryColumnEmptyGivesOnlyTheHeading) {
  EXPECT_EQ(Exporter::markdown("Tarnwick", {{"Backlog", {}}, {"Todo", {}}}), "# Tarnwick\n");
  EXPECT_EQ(Exporter::markdown("Tarnwick", {}), "# Tarnwick\n");
}

TEST(ExporterTest, RowsInTodoAndDoneOnly) {
  std::vector<Exporter::Column> columns{
      {"Backlog", {}},
      {"Todo", {{"TW-1", "Write *docs* [draft]", false}, {"TW-2", "Ship", false}}},
      {"In progress", {}},
      {"Done", {{"TW-3", "Set up CI", true}}},
  };
  EXPECT_EQ(Exporter::markdown("My # Board", columns),
            "# My # Board\n"
            "\n## Todo\n\n"
            "- [ ] TW-1 Write *docs* [draft]\n"
            "- [ ] TW-2 Ship\n"
            "\n## Done\n\n"
            "- [x] TW-3 Set up CI\n");
}

}  // namespace
}  // namespace tarnwick
