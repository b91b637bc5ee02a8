/*
 * Checks the short texts used by sheets: labels for kinds, lines about deleting, and the help for
 * a project's key prefix. Each is built from its arguments alone, so the tests simply compare
 * results.
 */
#include <gtest/gtest.h>

#include "model/screens/SheetTexts.h"

namespace tarnwick {
namespace {

TEST(SheetTexts, KindLabelsNameTheFourKindsAndCapitaliseOthersWordByWord) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"task", "Task"},
      {"bug", "Bug"},
      {"plan", "Plan"},
      {"note", "Note"},
      // Only the exact texts are known kinds.
      {"Task", "Task"},
      {"NOTE", "Note"},
      {"release notes", "Release Notes"},
      {"mIxEd wORDS here", "Mixed Words Here"},
      {"\u00e9tude", "\u00c9tude"},
      {"", ""},
  };
  // Other kinds get a capital at the start of each word and small letters after it. The accented
  // case shows that this works on characters and not on single bytes.
  for (const auto& [kind, label] : cases) EXPECT_EQ(SheetTexts::kindLabel(kind), label) << kind;
}

TEST(SheetTexts, TrashAndProjectSettingsTexts) {
  EXPECT_EQ(SheetTexts::deletedLine("2 hours ago"), "Deleted 2 hours ago");
  EXPECT_EQ(SheetTexts::purgeTitle("NRV-3"), "Permanently delete NRV-3?");
  EXPECT_EQ(SheetTexts::purgeButton("NRV-3"), "Delete NRV-3");
  EXPECT_EQ(SheetTexts::deleteProjectTitle("Norvel"), "Delete Norvel?");
  // The help shows the prefix exactly as typed, "TW" while nothing is.
  EXPECT_EQ(SheetTexts::prefixHelp(""), "Keys like TW-12. The old prefix keeps resolving.");
  EXPECT_EQ(SheetTexts::prefixHelp("ab"), "Keys like ab-12. The old prefix keeps resolving.");
  // The typed space is not trimmed, hence the two spaces in a row.
  EXPECT_EQ(SheetTexts::prefixHelp(" x"), "Keys like  x-12. The old prefix keeps resolving.");
}

}  // namespace
}  // namespace tarnwick
