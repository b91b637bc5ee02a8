/*
 * Checks how a project name is turned into a short key prefix and kept unique. A base is derived
 * from the name's words or repaired from a proposal, and a counter from 2 upwards is added when
 * that base is already taken. The valid variants also keep the result within the four characters
 * and the alphabet that TaskKey accepts, so they may cut the base.
 */
#include "core/PrefixGenerator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/TaskKey.h"

namespace tarnwick {
namespace {

TEST(PrefixGeneratorTest, BaseFromName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Mobile app", "MA"},
      {"Notes", "NO"},
      {"my cool new web app", "MCN"},
      {"web-app", "WA"},
      {"don't panic", "DTP"},
      {"x", "X"},
      {"3D printer farm", "P3PF"},
      {"42", "P42"},
      {"!!! ...", "TW"},
      {"", "TW"},
      {"Über Tool", "ÜT"},
      {"U\u0308ber Tool", "U\u0308T"},  // a combining accent stays with its letter
      {"straße", "ST"},
      {"ß", "SS"},
      {"東京 app", "東A"},
      {"Ⅻ tables", "PⅫT"},   // a numeral that is no digit is still a number
      {"x²", "X²"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(PrefixGenerator::base(name), expected) << name;
}

TEST(PrefixGeneratorTest, Disambiguate) {
  // The input is put in capitals before it is compared, so "ma" collides with MA; MA2 is taken
  // too, which leaves MA3.
  EXPECT_EQ(PrefixGenerator::disambiguate("ma", {"MA", "MA2"}), "MA3");
  EXPECT_EQ(PrefixGenerator::disambiguate("ma", {}), "MA");
  EXPECT_EQ(PrefixGenerator::make("Mobile app", {"MA"}), "MA2");
}

TEST(PrefixGeneratorTest, ValidBaseRepairsOnlyInvalidProposals) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ab", "AB"}, {"ÜT", "T"}, {"東A", "A"}, {"東京", "TW"}, {"3D", "P3D"},
      {"ABCDEF", "ABCD"}, {"a-b", "AB"}, {"", "TW"},
  };
  for (const auto& [proposal, expected] : cases) {
    const std::string made = PrefixGenerator::validBase(proposal);
    EXPECT_EQ(made, expected) << proposal;
    EXPECT_TRUE(TaskKey::isValidPrefix(made)) << proposal;
  }
}

TEST(PrefixGeneratorTest, DisambiguateValidShortensTheBaseForTheCounter) {
  EXPECT_EQ(PrefixGenerator::disambiguateValid("ABCD", {}), "ABCD");
  EXPECT_EQ(PrefixGenerator::disambiguateValid("ABCD", {"ABCD"}), "ABC2");
  EXPECT_EQ(PrefixGenerator::disambiguateValid("ma", {"MA", "MA2"}), "MA3");

  std::set<std::string> taken = {"ABC"};
  for (int n = 2; n <= 9; ++n) taken.insert("ABC" + std::to_string(n));
  // ABC10 would have five characters, so the two-digit counter costs the base another letter.
  EXPECT_EQ(PrefixGenerator::disambiguateValid("ABC", taken), "AB10");

  std::set<std::string> all = {"A"};
  for (int n = 2; n <= 999; ++n) all.insert("A" + std::to_string(n));
  // A999 is the last form that fits a letter and a counter into four characters, so the search
  // ends without a value.
  EXPECT_EQ(PrefixGenerator::disambiguateValid("A", all), std::nullopt);
}

}  // namespace
}  // namespace tarnwick
