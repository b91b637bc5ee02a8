/*
 * Turns Markdown checklists into tasks and compares the full result. The first checkbox sets a
 * base indentation: checkboxes at or left of it start tasks, and bullets further in, with or
 * without a box, become criteria of the task before them. Text without a checkbox gives an empty
 * list.
 */
#include "core/TodoImport.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

using TodoImport::ImportedTask;
using Tasks = std::vector<ImportedTask>;

TEST(TodoImportTest, PlainBulletsWithoutAnyCheckboxGiveNothing) {
  EXPECT_EQ(TodoImport::parse("- one\n- two\n  - three\nplain text\n"), Tasks{});
  EXPECT_EQ(TodoImport::parse(""), Tasks{});
}

TEST(TodoImportTest, NestedItemsBecomeCriteria) {
  const std::string text =
      "- [ ] Write docs\n"
      "  - [ ] outline\n"
      "  - add examples\n"
      "- [x] Ship\n";
  EXPECT_EQ(TodoImport::parse(text),
            (Tasks{{"Write docs", false, {"outline", "add examples"}}, {"Ship", true, {}}}));
}

TEST(TodoImportTest, WhichLinesAreItems) {
  struct Case {
    const char* text;
    Tasks expected;
  };
  // Only x and X mean done; another single character in the box still makes an open task. A blank
  // must follow the bullet, but none is needed after the box.
  const Case cases[] = {
      {"* [X] Upper mark", {{"Upper mark", true, {}}}},
      {"- [-] Dash mark", {{"Dash mark", false, {}}}},
      {"- [?] Other mark", {{"Other mark", false, {}}}},
      {"-[ ] No space after dash", {}},
      {"1. [ ] Numbered", {}},
      {"+ [ ] Plus bullet", {}},
      {"# [ ] Heading", {}},
      {"-\t\t[x]   Tabs and spaces  \t", {{"Tabs and spaces", true, {}}}},
      {"- [x]", {}},
      {"- [x]Glued", {{"Glued", true, {}}}},
      {"- [] Too short box", {}},
      // A box mark built from several code points is still one character.
      {"- [e\u0301] Accented mark", {{"Accented mark", false, {}}}},
      {"- [ ] Ends in\u00A0", {{"Ends in", false, {}}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TodoImport::parse(c.text), c.expected) << c.text;
  }
}

TEST(TodoImportTest, PlainBulletBeforeFirstCheckboxIsIgnored) {
  EXPECT_EQ(TodoImport::parse("  - stray\n- [ ] Task\n  - crit\n"), (Tasks{{"Task", false, {"crit"}}}));
}

TEST(TodoImportTest, FirstCheckboxSetsTheBaseIndentation) {
  // The base is 2 and stays 2. "Second" at 0 is a task, "nested" at 4 lies deeper than 2 and
  // becomes its criterion, and "Third" at 2 is a task again although it is indented further than
  // "Second".
  const std::string text =
      "  - [ ] First\n"
      "- [ ] Second\n"
      "    - [x] nested\n"
      "  - [ ] Third\n";
  EXPECT_EQ(TodoImport::parse(text),
            (Tasks{{"First", false, {}}, {"Second", false, {"nested"}}, {"Third", false, {}}}));
}

TEST(TodoImportTest, TabCountsAsFourSpaces) {
  EXPECT_EQ(TodoImport::parse("- [ ] Parent\n\t- [ ] child\n"), (Tasks{{"Parent", false, {"child"}}}));
}

TEST(TodoImportTest, EmptyTitleDropsTheTaskWithItsCriteria) {
  // A dropped task still collects the bullets below it, so "also lost" doesn't slip into the
  // criteria of "Kept".
  const std::string text =
      "- [x] \n"
      "  - lost\n"
      "- [ ] Kept\n"
      "- [ ]\n"
      "  - also lost\n";
  EXPECT_EQ(TodoImport::parse(text), (Tasks{{"Kept", false, {}}}));
}

TEST(TodoImportTest, EmptyNestedBulletAddsAnEmptyCriterion) {
  // Unlike a task's title, a criterion may be empty.
  EXPECT_EQ(TodoImport::parse("- [ ] Task\n  - \n"), (Tasks{{"Task", false, {""}}}));
}

TEST(TodoImportTest, CarriageReturnStaysAtTheEndOfTheText) {
  // Only the line feed ends a line, and the trim that removes tabs and no-break spaces leaves the
  // carriage return.
  EXPECT_EQ(TodoImport::parse("- [ ] One\r\n  - crit\r\n- [x] Two\r\n"),
            (Tasks{{"One\r", false, {"crit\r"}}, {"Two\r", true, {}}}));
}

}  // namespace
}  // namespace tarnwick
