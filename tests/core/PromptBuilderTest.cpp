/*
 * Compares whole prompts from PromptBuilder::build with expected strings. A prompt is a run of
 * paragraphs parted by blank lines: a sentence with key, project and title, then description,
 * criteria and context where there is something to show, and last the fixed closing line. The
 * tests vary one part of minimal() or fill every field, so a change in order, spacing or wording
 * fails here.
 */
#include "core/PromptBuilder.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

// Filled by position: key, project, title, description, open criteria, files, notes. Neighbouring
// members share a type, so reordering Input would still compile and shift the values silently.
PromptBuilder::Input minimal() { return {"TW-45", "Tarnwick", "Fix the login", "", {}, {}, {}}; }

const std::string closing = "When done, call update_task with status in_review and the commit hash.";

TEST(PromptBuilderTest, KeyProjectAndTitleOnlyGiveTwoParagraphs) {
  EXPECT_EQ(PromptBuilder::build(minimal()),
            "Work on TW-45 in the Tarnwick project: Fix the login.\n\n" + closing);
}

TEST(PromptBuilderTest, EmptyTitleIsUsedUnchanged) {
  auto input = minimal();
  input.title = "";
  EXPECT_EQ(PromptBuilder::build(input), "Work on TW-45 in the Tarnwick project: .\n\n" + closing);
}

TEST(PromptBuilderTest, EverythingPresent) {
  PromptBuilder::Input input{"TW-7",
                             "Board",
                             "Add export",
                             "\n  Write the **export**.\nKeep it short.  \n\n",
                             {"Tests pass", "Docs updated"},
                             {"src/a.cpp", "src/b.cpp"},
                             {"first\nsecond", "two", "three", "four"}};
  // Four notes go in and three come out. The line feed inside the first note becomes a space,
  // while the description keeps its inner line break and loses only the blanks at its ends.
  EXPECT_EQ(PromptBuilder::build(input),
            "Work on TW-7 in the Board project: Add export.\n\n"
            "Write the **export**.\nKeep it short.\n\n"
            "Acceptance criteria:\n- Tests pass\n- Docs updated\n\n"
            "Files already touched: src/a.cpp, src/b.cpp\n"
            "Notes: first second \u00B7 two \u00B7 three\n\n" +
                closing);
}

TEST(PromptBuilderTest, BlankDescriptionIsLeftOut) {
  auto input = minimal();
  // The no-break space matters: a trim that knew only ASCII blanks would leave a paragraph here.
  input.description = " \n\t \u00A0\n";
  EXPECT_EQ(PromptBuilder::build(input), PromptBuilder::build(minimal()));
}

TEST(PromptBuilderTest, ContextParagraphHoldsOnlyTheLinesThatExist) {
  auto filesOnly = minimal();
  filesOnly.files = {"a.txt"};
  EXPECT_EQ(PromptBuilder::build(filesOnly),
            "Work on TW-45 in the Tarnwick project: Fix the login.\n\n"
            "Files already touched: a.txt\n\n" +
                closing);

  auto notesOnly = minimal();
  notesOnly.notes = {"one", "two"};
  EXPECT_EQ(PromptBuilder::build(notesOnly),
            "Work on TW-45 in the Tarnwick project: Fix the login.\n\n"
            "Notes: one \u00B7 two\n\n" +
                closing);
}

TEST(PromptBuilderTest, CriteriaAreNeitherTrimmedNorNumbered) {
  auto input = minimal();
  input.openCriteria = {"  spaced ", "1. numbered"};
  EXPECT_EQ(PromptBuilder::build(input),
            "Work on TW-45 in the Tarnwick project: Fix the login.\n\n"
            "Acceptance criteria:\n-   spaced \n- 1. numbered\n\n" +
                closing);
}

}  // namespace
}  // namespace tarnwick
