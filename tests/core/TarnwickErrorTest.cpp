/*
 * Pins the sentences that TarnwickError's factory functions produce, since callers see them word
 * for word. Each factory stores a case and a value; what() and description() must both give the
 * same finished sentence. Equality and the catch as std::runtime_error are checked on the same
 * objects.
 */
#include "core/TarnwickError.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

TEST(TarnwickErrorTest, SentencesByteForByte) {
  // Values go in unescaped and untrimmed, so quotes and blanks inside them survive. For
  // noProjectForFolder only a truly empty list gives "There are no projects yet."; two spaces
  // count as a list and are printed as one. invalidArgument passes its text through and adds no
  // full stop.
  const std::vector<std::pair<TarnwickError, std::string>> cases = {
      {TarnwickError::projectNotFound("tw"),
       "No Tarnwick project matches \"tw\". Call list_projects to see the keys, or create_project."},
      {TarnwickError::noProjectForFolder(""),
       "No Tarnwick project matches this folder. Call create_project, or pass project explicitly. "
       "There are no projects yet."},
      {TarnwickError::noProjectForFolder("TW (Tarnwick)"),
       "No Tarnwick project matches this folder. Call create_project, or pass project explicitly. "
       "Existing projects: TW (Tarnwick)."},
      {TarnwickError::noProjectForFolder("  "),
       "No Tarnwick project matches this folder. Call create_project, or pass project explicitly. "
       "Existing projects:   ."},
      {TarnwickError::invalidKey("TW45"), "\"TW45\" isn't a valid task key. Keys look like TW-45."},
      {TarnwickError::taskNotFound("TW-7"), "No task TW-7 in this project. Check the key with list_tasks."},
      {TarnwickError::invalidArgument("A key prefix is 1\u20134 characters starting with a letter."),
       "A key prefix is 1\xE2\x80\x93" "4 characters starting with a letter."},
      {TarnwickError::invalidArgument("no full stop"), "no full stop"},
      {TarnwickError::projectNotFound(" a\"b "),
       "No Tarnwick project matches \" a\"b \". Call list_projects to see the keys, or create_project."},
  };
  for (const auto& [error, sentence] : cases) {
    EXPECT_EQ(std::string(error.what()), sentence);
    EXPECT_EQ(error.description(), sentence);
  }
}

TEST(TarnwickErrorTest, EqualityIsCaseAndText) {
  EXPECT_EQ(TarnwickError::taskNotFound("TW-1"), TarnwickError::taskNotFound("TW-1"));
  // Both errors carry the value TW-1, so only the case tells them apart; the next line holds the
  // case fixed and varies the value.
  EXPECT_FALSE(TarnwickError::taskNotFound("TW-1") == TarnwickError::invalidKey("TW-1"));
  EXPECT_FALSE(TarnwickError::taskNotFound("TW-1") == TarnwickError::taskNotFound("TW-2"));
  EXPECT_EQ(TarnwickError::invalidKey("x").kind(), TarnwickError::Case::invalidKey);
  EXPECT_EQ(TarnwickError::invalidKey("x").value(), "x");
}

TEST(TarnwickErrorTest, CaughtAsRuntimeError) {
  try {
    throw TarnwickError::invalidArgument("A project needs a name.");
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "A project needs a name.");
  }
}

}  // namespace
}  // namespace tarnwick
