// Reading commit subjects: closing words, key scanning and log parsing.
#include "core/git/GitLinker.h"

#include <gtest/gtest.h>

namespace tarnwick {
namespace {

std::vector<std::string> closing(std::string_view subject) {
  std::vector<std::string> out;
  for (const auto& key : GitLinker::closingKeys(subject)) out.push_back(key.formatted());
  return out;
}

TEST(GitLinker, ClosingKeys) {
  struct Case {
    std::string subject;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"Fixes TW-12", {"TW-12"}},
      {"fix tw-1; Closed AB1-2 and RESOLVES x-3", {"TW-1", "AB1-2", "X-3"}},
      {"resolve\t\u00a0TW-4", {"TW-4"}},                       // tabs and no-break spaces count as white space
      {"Fixes TW-1, TW-2", {"TW-1"}},                           // only the key right after the word
      {"Fixed: TW-3", {}},
      {"Closes #TW-3", {}},
      {"unfixed TW-3", {}},                                     // no boundary before the word
      {"prefix TW-3", {}},
      {"fixesTW-3", {}},                                        // white space is required
      {"fixes TW-3a", {}},                                      // the key must end at a word boundary
      {"fixes TW-3_x", {}},
      {"fixes TW-3-4", {"TW-3"}},
      {"fixes TWXYZ-3", {}},                                    // prefix of five
      {"fixes 1TW-3", {}},
      {"fixes TW-0", {}},                                       // does not parse: number must be positive
      {"fix fixes TW-9", {"TW-9"}},
      {"re-fix TW-8", {"TW-8"}},                                // a hyphen is a boundary
      {"FIXES TW-5 closes TW-6", {"TW-5", "TW-6"}},
      {"clo\u017fes TW-7", {"TW-7"}},                           // long s folds to s, as in case-insensitive matching
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(closing(c.subject), c.keys) << c.subject;
}

TEST(GitLinker, Linkages) {
  const std::set<std::string> valid = {"tw", "OLD"};
  struct Case {
    std::string subject;
    std::vector<std::pair<int64_t, bool>> links;  // number, close
  };
  const Case cases[] = {
      {"Fixes TW-12", {{12, true}}},
      {"TW-12 fixes TW-12", {{12, true}}},
      {"Fixes TW-12, TW-13", {{12, true}, {13, false}}},
      {"fixes tw-12", {}},                               // closes, but lower-case keys are not scanned
      {"fixes tw-12 TW-12", {{12, true}}},
      {"Fixed: TW-3", {{3, false}}},
      {"Closes #TW-3", {{3, false}}},
      {"unfixed TW-3", {{3, false}}},
      {"ZZ-4 and TW-5", {{5, false}}},                   // another project's key is ignored
      {"TW-5 OLD-5", {{5, false}}},
      {"TW-5, fixes OLD-5", {{5, false}}},               // the first mention decides
      {"fixes OLD-5", {{5, true}}},
      {"OLD-2 then TW-1 then TW-2", {{2, false}, {1, false}}},
  };
  for (const auto& c : cases) {
    const GitCommit commit{"abc123", c.subject, "2026-01-02T03:04:05+01:00"};
    std::vector<CommitLinkage> expected;
    for (auto [number, close] : c.links) expected.push_back({number, commit.hash, commit.subject, commit.authoredAt, close});
    EXPECT_EQ(GitLinker::linkages({commit}, valid), expected) << c.subject;
  }
}

TEST(GitLinker, LinkagesKeepCommitOrder) {
  std::vector<GitCommit> commits = {{"h2", "TW-2 and TW-1", "d2"}, {"h1", "fix TW-1", "d1"}};
  auto links = GitLinker::linkages(commits, {"TW"});
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0], (CommitLinkage{2, "h2", "TW-2 and TW-1", "d2", false}));
  EXPECT_EQ(links[1], (CommitLinkage{1, "h2", "TW-2 and TW-1", "d2", false}));
  EXPECT_EQ(links[2], (CommitLinkage{1, "h1", "fix TW-1", "d1", true}));
  EXPECT_TRUE(GitLinker::linkages(commits, {}).empty());
}

TEST(GitLinker, ParseLog) {
  const std::string s(1, GitLinker::sep);
  const std::string output = "aaa" + s + "First TW-1" + s + "2026-01-01T10:00:00+02:00\n" +
                             "\n" +
                             "bbb" + s + "sub" + s + "ject" + s + "2026-01-02T10:00:00Z\n" +  // separator in the subject
                             s + "no hash" + s + "2026-01-03T10:00:00Z\n" +
                             "ccc" + s + "two fields\n" +
                             "ddd" + s + "" + s + "2026-01-04T10:00:00Z";
  EXPECT_EQ(GitLinker::parseLog(output),
            (std::vector<GitCommit>{{"aaa", "First TW-1", "2026-01-01T10:00:00+02:00"},
                                    {"ddd", "", "2026-01-04T10:00:00Z"}}));
  EXPECT_TRUE(GitLinker::parseLog("").empty());
}

}  // namespace
}  // namespace tarnwick
