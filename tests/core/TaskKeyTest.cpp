/*
 * Checks the two ways text becomes a TaskKey. parse takes a whole string that must be one key and
 * is lenient about case and outer blanks; scan picks upper-case keys out of running text and is
 * strict about what touches them. A table fixes the edge cases of each, and a random test then
 * holds scan to the published keyPattern, with parse filtering the matches.
 */
#include "core/TaskKey.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace tarnwick {
namespace {

struct ParseCase {
  std::string text;
  std::optional<TaskKey> expected;
};

TEST(TaskKeyTest, ParseAcceptsAndRejects) {
  // Outer blanks, lower case, leading zeros and one plus sign are accepted, so " TW-45 ", "TW-045"
  // and "TW-+45" all equal TW-45. The number must lie between 1 and the largest int64_t; one above
  // that is refused rather than wrapped. Digits outside ASCII don't count.
  const std::vector<ParseCase> cases = {
      {"tw-45", TaskKey("TW", 45)},
      {" TW-45 ", TaskKey("TW", 45)},
      {"TW-045", TaskKey("TW", 45)},
      {"TW-+45", TaskKey("TW", 45)},
      {"tw-7\n", TaskKey("TW", 7)},
      {"A-1", TaskKey("A", 1)},
      {"A1B2-3", TaskKey("A1B2", 3)},
      {"TW-9223372036854775807", TaskKey("TW", 9223372036854775807LL)},
      {"TW45", std::nullopt},
      {"TW 45", std::nullopt},
      {"#TW-45", std::nullopt},
      {"TW-45a", std::nullopt},
      {"TW-", std::nullopt},
      {"-45", std::nullopt},
      {"TW-0", std::nullopt},
      {"ABCDE-1", std::nullopt},
      {"1AB-2", std::nullopt},
      {"TW-7-8", std::nullopt},
      {"TW-9223372036854775808", std::nullopt},
      {"TW- 4", std::nullopt},
      {"TW-++4", std::nullopt},
      {"TW-٣", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TaskKey::parse(c.text), c.expected) << "input: [" << c.text << "]";
  }
}

TEST(TaskKeyTest, FormattedAndUpperCasedPrefix) {
  const TaskKey key("tw", 45);
  EXPECT_EQ(key.prefix, "TW");
  EXPECT_EQ(key.formatted(), "TW-45");
  EXPECT_EQ(key.description(), "TW-45");
}

TEST(TaskKeyTest, IsValidPrefix) {
  for (const char* valid : {"ab", "A", "A1B2", "Z999"}) EXPECT_TRUE(TaskKey::isValidPrefix(valid)) << valid;
  for (const char* invalid : {"ABCDE", "1AB", "A-B", "", " AB", "AB ", "AB\n", "ÜT", "A_B"}) {
    EXPECT_FALSE(TaskKey::isValidPrefix(invalid)) << invalid;
  }
}

std::vector<std::string> formattedKeys(const std::vector<TaskKey>& keys) {
  std::vector<std::string> out;
  for (const auto& k : keys) out.push_back(k.formatted());
  return out;
}

TEST(TaskKeyTest, ScanFindsStandaloneUpperCaseKeys) {
  struct Case {
    std::string text;
    std::vector<std::string> keys;
  };
  // Repeats are kept in order of appearance. A candidate that is zero or too large is skipped and
  // the scan goes on, so "TW-0 TW-5" gives TW-5. Letters, digits, underscores and combining marks
  // at an edge spoil a key; a hyphen doesn't, so "AB-1-2" gives AB-1.
  const std::vector<Case> cases = {
      {"Fixes TW-12 and tw-13, see TW-12", {"TW-12", "TW-12"}},
      {"TW-0 TW-5", {"TW-5"}},
      {"fixTW-12", {}},
      {"TW-12a TW-12_b", {}},
      {"ABCDE-1", {}},
      {"(TW-12).", {"TW-12"}},
      {"TW-12,TW-13", {"TW-12", "TW-13"}},
      {"AB-1-2", {"AB-1"}},
      {"ÉTW-3 éTW-4 _TW-5 TW-6é", {}},
      {"TW-6\u0301 x", {}},
      {"TW-99999999999999999999 TW-7", {"TW-7"}},
      {"TW-12٣ TW-8", {"TW-8"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formattedKeys(TaskKey::scan(c.text)), c.keys) << "input: [" << c.text << "]";
  }
}

// The scanner stands in for the key pattern as a regular-expression engine
// reads it; ICU's engine is the reference here, on text mixing the characters
// that matter at key edges.
TEST(TaskKeyTest, ScanAgreesWithTheKeyPatternOnRandomText) {
  // The hyphen is listed twice to be drawn twice as often, and "TW-" and "ABCDE" are whole pieces,
  // so that keys and near misses turn up often enough.
  const std::vector<std::string> pieces = {"A", "B", "T", "W", "Z", "a", "w", "0", "1", "7", "9", "-", "-",
                                           " ", "_", ".", "é", "\u0301", "٣", "\n", "(", "ABCDE", "TW-",
                                           "\u200d", "x"};
  UErrorCode status = U_ZERO_ERROR;
  icu::RegexPattern* pattern = icu::RegexPattern::compile(
      icu::UnicodeString::fromUTF8(std::string(TaskKey::keyPattern)), 0, status);
  ASSERT_TRUE(U_SUCCESS(status));
  // The fixed seed makes every run draw the same texts, so a failure can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];

    std::vector<std::string> expected;
    const icu::UnicodeString unicodeText = icu::UnicodeString::fromUTF8(text);
    // An ICU matcher refers to its input instead of copying it, so unicodeText must be a named
    // variable that outlives the matcher.
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(unicodeText, status));
    while (matcher->find()) {
      std::string match;
      matcher->group(status).toUTF8String(match);
      // The pattern alone also matches numbers that are no valid key, such as TW-0; parse drops
      // them as scan does.
      if (auto key = TaskKey::parse(match)) expected.push_back(key->formatted());
    }
    ASSERT_EQ(formattedKeys(TaskKey::scan(text)), expected) << "input: [" << text << "]";
  }
  delete pattern;
}

}  // namespace
}  // namespace tarnwick
