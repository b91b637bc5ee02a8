// The query rule of full-text search, and search over a real FTS5 table.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RecordFixtures.h"
#include "data/Queries.h"
#include "data/SearchIndex.h"

namespace tarnwick {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SanitizeTest, SplitsOnEverythingButLettersMarksAndNumbers) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Fix Login!", R"("fix"* "login"*)"},
      {"fix, login", R"("fix"* "login"*)"},
      {"TW-45", R"("tw"* "45"*)"},
      {"  - -- \t\n", ""},
      {"", ""},
      // FTS5 syntax cannot survive: quotes, stars, column filters, operators.
      {R"(title:"x" OR y* NEAR(a b) ^c)", R"("title"* "x"* "or"* "y"* "near"* "a"* "b"* "c"*)"},
      {"snake_case/path.cpp", R"("snake"* "case"* "path"* "cpp"*)"},
      // Unicode letters, combining marks and numbers stay inside a word.
      {"Caf\u00c9 cafe\u0301 \u00bd \u0661\u0662", "\"caf\u00e9\"* \"cafe\u0301\"* \"\u00bd\"* \"\u0661\u0662\"*"},
      {"\u65e5\u672c\u8a9e\u3001\u30c6\u30b9\u30c8", "\"\u65e5\u672c\u8a9e\"* \"\u30c6\u30b9\u30c8\"*"},
      // Lower-casing ignores the locale: a dotted capital I becomes i with a
      // combining dot (a mark, so it stays in the word).
      {"\u0130stanbul", "\"i\u0307stanbul\"*"},
      {"emoji\U0001F600here", R"("emoji"* "here"*)"},
      // Malformed UTF-8 separates words instead of failing.
      {"ab\xff" "cd", R"("ab"* "cd"*)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SearchIndex::sanitize(c.input), c.expected) << "input: " << c.input;
  }
}

TEST(SearchWithoutSqlTest, SeparatorOnlyQueryTouchesNoTable) {
  // An empty connection has no search table: any statement would throw.
  SQLite::Database empty(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  EXPECT_THAT(Queries::search(empty, " - -- ", std::nullopt, 20), IsEmpty());
  EXPECT_THROW(Queries::search(empty, "x", std::nullopt, 20), SQLite::Exception);
}

class SearchTest : public test::StoreTest {
 protected:
  void index(SearchIndex::Kind kind, const std::string& refId, const std::string& projectId,
             const std::string& title, const std::string& body) {
    write([&](SQLite::Database& db) { SearchIndex::upsert(db, kind, refId, projectId, title, body); });
  }
  std::vector<Queries::SearchHit> search(const std::string& query,
                                         const std::optional<std::string>& current = std::nullopt,
                                         std::int64_t limit = 20) {
    return read([&](SQLite::Database& db) { return Queries::search(db, query, current, limit); });
  }
  std::vector<std::string> refs(const std::string& query, const std::optional<std::string>& current = std::nullopt,
                                std::int64_t limit = 20) {
    std::vector<std::string> out;
    for (const auto& hit : search(query, current, limit)) out.push_back(hit.refId);
    return out;
  }
  // The same query's refs as SQLite's own ranked read of the search table
  // orders them, for comparison.
  std::vector<std::string> sqliteRanked(const std::string& query, const std::optional<std::string>& current,
                                        std::int64_t limit) {
    return read([&](SQLite::Database& db) {
      SQLite::Statement statement(db,
                                  "SELECT ref_id FROM search WHERE search MATCH ?\n"
                                  "ORDER BY (project_id = ?) DESC, rank, rowid DESC LIMIT ?");
      statement.bind(1, SearchIndex::sanitize(query));
      statement.bind(2, current.value_or(""));
      statement.bind(3, static_cast<int64_t>(limit));
      std::vector<std::string> ids;
      while (statement.executeStep()) ids.push_back(statement.getColumn(0).getString());
      return ids;
    });
  }
};

TEST_F(SearchTest, PrefixMatchesAndTheKindColumnIsIndexed) {
  index(SearchIndex::Kind::task, "t1", "p1", "Login page", "Show the form");
  index(SearchIndex::Kind::bug, "t2", "p1", "Crash on save", "Steps");
  index(SearchIndex::Kind::note, "n1", "p1", "TW-45", "Looked at it");
  index(SearchIndex::Kind::plan, "pl1", "p1", "Roadmap", "Ship the login flow");

  EXPECT_THAT(refs("log"), ::testing::UnorderedElementsAre("t1", "pl1"));
  EXPECT_EQ(refs("Fix Login!"), refs("fix, login"));
  EXPECT_THAT(refs("bu"), ElementsAre("t2"));
  EXPECT_THAT(refs("note"), ElementsAre("n1"));
  EXPECT_THAT(refs("tw-45"), ElementsAre("n1"));
  EXPECT_THAT(refs("login crash"), IsEmpty());
  EXPECT_THAT(refs("\"login"), ::testing::UnorderedElementsAre("t1", "pl1"));

  const auto hits = search("roadmap");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0], (Queries::SearchHit{"plan", "pl1", "p1", "Roadmap", "Ship the login flow"}));
}

TEST_F(SearchTest, SnippetMarksMatchesAndCutsWithAnEllipsis) {
  index(SearchIndex::Kind::task, "t1", "p1", "Long",
        "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
        "sixteen seventeen eighteen nineteen twenty needle after words follow here");
  const auto hits = search("needle");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_THAT(hits[0].snippet, ::testing::HasSubstr("[needle]"));
  EXPECT_THAT(hits[0].snippet, ::testing::StartsWith("\u2026"));

  // A hit in the title only still has the body's text as its snippet.
  index(SearchIndex::Kind::task, "t2", "p1", "Unique heading", "short body");
  EXPECT_EQ(search("unique").at(0).snippet, "short body");
}

TEST_F(SearchTest, CurrentProjectComesBeforeBetterHitsElsewhere) {
  index(SearchIndex::Kind::task, "strong", "other", "parser parser parser", "parser parser");
  index(SearchIndex::Kind::task, "weak", "mine", "Something", "a long body that mentions the parser only once "
                                                               "among many other words of little interest");
  EXPECT_THAT(refs("parser"), ElementsAre("strong", "weak"));
  EXPECT_THAT(refs("parser", std::string("mine")), ElementsAre("weak", "strong"));
  EXPECT_THAT(refs("parser", std::string("nobody")), ElementsAre("strong", "weak"));
}

TEST_F(SearchTest, UpsertReplacesRemoveForgetsAndLimitsFollowSqlite) {
  index(SearchIndex::Kind::task, "t1", "p1", "Old title", "old body");
  index(SearchIndex::Kind::bug, "t1", "p1", "New title", "new body");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM search WHERE ref_id = 't1'"), "1");
  EXPECT_THAT(refs("old"), IsEmpty());
  ASSERT_EQ(search("new").size(), 1u);
  EXPECT_EQ(search("new")[0].kind, "bug");

  for (int i = 0; i < 5; ++i) {
    index(SearchIndex::Kind::note, "n" + std::to_string(i), "p1", "", "common word");
  }
  EXPECT_THAT(refs("common", std::nullopt, 0), IsEmpty());
  EXPECT_EQ(refs("common", std::nullopt, 3).size(), 3u);
  EXPECT_EQ(refs("common", std::nullopt, -1).size(), 5u);

  write([](SQLite::Database& db) { SearchIndex::remove(db, "t1"); });
  EXPECT_THAT(refs("new"), IsEmpty());
  write([](SQLite::Database& db) { SearchIndex::remove(db, "never-indexed"); });
}

TEST_F(SearchTest, AFailedWriteLeavesNoSearchRow) {
  EXPECT_THROW(write([](SQLite::Database& db) {
                 SearchIndex::upsert(db, SearchIndex::Kind::task, "t1", "p1", "Rolled back", "body");
                 throw std::runtime_error("later step failed");
               }),
               std::runtime_error);
  EXPECT_THAT(refs("rolled"), IsEmpty());
}

// Replacing a row by the title it was written with finds it through the
// index; whatever that title turns out to be, one row per id remains.
TEST_F(SearchTest, ReplaceByStoredTitleLeavesOneRowWhateverTheTitle) {
  struct Case {
    std::string written;  // title the row holds
    std::string told;     // title the caller says it holds
  };
  const std::vector<Case> cases = {
      {"Fix login page", "Fix login page"},
      {"Fix login page", "Something else entirely"},  // not found by words: whole-table delete
      {"-- !!", "-- !!"},                             // no words at all
      {"İstanbul office", "İstanbul office"},
      {"café menu", "café menu"},
      {"Shared words here", "shared"},  // the words of another row as well
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string id = "t" + std::to_string(i);
    index(SearchIndex::Kind::task, "other" + std::to_string(i), "p1", cases[i].written, "other body");
    index(SearchIndex::Kind::task, id, "p1", cases[i].written, "old body");
    write([&](SQLite::Database& db) {
      SearchIndex::replace(db, SearchIndex::Kind::bug, id, "p1", "Renamed " + id, "new body", cases[i].told);
    });
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM search WHERE ref_id = '" + id + "'"), "1") << cases[i].written;
    EXPECT_EQ(scalar("SELECT title || '/' || kind FROM search WHERE ref_id = '" + id + "'"), "Renamed " + id + "/bug");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM search WHERE ref_id = 'other" + std::to_string(i) + "'"), "1");
  }

  index(SearchIndex::Kind::task, "gone", "p1", "Remove me", "body");
  write([](SQLite::Database& db) { SearchIndex::remove(db, "gone", "Remove me"); });
  write([](SQLite::Database& db) { SearchIndex::remove(db, "never-indexed", "Remove me"); });
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM search WHERE ref_id = 'gone'"), "0");
  write([](SQLite::Database& db) { SearchIndex::insertNew(db, SearchIndex::Kind::note, "n-new", "p1", "", "fresh"); });
  EXPECT_THAT(refs("fresh"), ElementsAre("n-new"));
}

// Below the ranked window the order is exactly the one SQLite's own ranked
// read gives: current project first, then rank, over every match.
TEST_F(SearchTest, FewerMatchesThanTheWindowRankLikeOneRankedRead) {
  write([](SQLite::Database& db) {
    for (int i = 0; i < 120; ++i) {
      // Distinct lengths and word counts give distinct ranks.
      std::string body = "alpha";
      for (int w = 0; w < i % 17; ++w) body += " filler";
      for (int w = 0; w < i % 5; ++w) body += " beta";
      // Longer prefixes than the table indexes: "fille" stands for two
      // words, "zetaa" for more than are looked up one by one.
      for (int w = 0; w < i % 3; ++w) body += " fillers";
      if (i % 4 == 0) body += " zetaa" + std::to_string(i % 20);
      SearchIndex::upsert(db, SearchIndex::Kind::task, "r" + std::to_string(i), "p" + std::to_string(i % 3),
                          "Row " + std::to_string(i), body);
    }
  });
  struct Case {
    std::string query;
    std::optional<std::string> current;
    std::int64_t limit;
  };
  const std::vector<Case> cases = {
      {"beta", std::nullopt, 20}, {"beta", std::string("p1"), 20}, {"alpha be", std::string("p2"), 7},
      {"beta", std::string("p0"), -1}, {"row 1", std::nullopt, 50}, {"filler beta", std::string("none"), 200},
      {"fille", std::nullopt, 30}, {"beta fille", std::string("p1"), 40}, {"zetaa", std::nullopt, -1},
      {"fillers zetaa alpha", std::string("p2"), 20}, {"filler", std::nullopt, 15},
  };
  for (const auto& c : cases) {
    const auto expected = sqliteRanked(c.query, c.current, c.limit);
    ASSERT_FALSE(expected.empty()) << c.query;
    EXPECT_EQ(refs(c.query, c.current, c.limit), expected) << c.query << " limit " << c.limit;
  }
  // A longer prefix that no word of the index starts with matches nothing,
  // alone or beside words that match.
  EXPECT_THAT(refs("fillez"), IsEmpty());
  EXPECT_THAT(refs("alpha fillez"), IsEmpty());
  // The hit carries its own row's texts and snippet.
  const auto hits = search("beta", std::string("p1"), 1);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].projectId, "p1");
  EXPECT_EQ(hits[0].title, "Row " + hits[0].refId.substr(1));
  EXPECT_NE(hits[0].snippet.find("[beta]"), std::string::npos) << hits[0].snippet;
}

// A word in every row of a long history: only the newest few hundred
// matches are ranked, so an old better match is passed over, unless the
// caller asks for every hit.
TEST_F(SearchTest, ManyMatchesRankOnlyTheNewestUnlessEveryHitIsAsked) {
  write([](SQLite::Database& db) {
    SearchIndex::upsert(db, SearchIndex::Kind::task, "oldest", "p1", "Common common", "common common common");
    for (int i = 0; i < 600; ++i) {
      SearchIndex::upsert(db, SearchIndex::Kind::task, "t" + std::to_string(i), i % 2 ? "p1" : "p2",
                          "Task " + std::to_string(i), "a common word among several others in this row");
    }
    // Newer than every other, and the only one that says it twice.
    SearchIndex::upsert(db, SearchIndex::Kind::note, "newest", "p2", "", "common common words");
  });
  const auto top = refs("common", std::string("p1"), 20);
  ASSERT_EQ(top.size(), 20u);
  EXPECT_THAT(top, ::testing::Not(::testing::Contains("oldest")));
  // The current project's hits first, newest first among equal ranks.
  EXPECT_THAT(std::vector<std::string>(top.begin(), top.begin() + 3), ElementsAre("t599", "t597", "t595"));
  EXPECT_EQ(refs("common", std::nullopt, 1), std::vector<std::string>{"newest"});

  const auto every = refs("common", std::nullopt, -1);
  EXPECT_EQ(every.size(), 602u);
  EXPECT_EQ(every.front(), "oldest");
  EXPECT_EQ(refs("common", std::string("p2"), 700).size(), 602u);
}

// A word in more rows than are counted for its weight: the weight comes
// from where its newest matches lie. Beside a rarer word, the order over
// every match is still SQLite's own (a word in most rows weighs next to
// nothing either way), and so is the order among deleted rows' gaps.
TEST_F(SearchTest, CommonWordsWeighedFromTheirNewestMatchesRankAsSqliteDoes) {
  write([](SQLite::Database& db) {
    for (int i = 0; i < 2600; ++i) {
      std::string body = i % 10 == 0 ? "usual" : "usual usual";
      for (int w = 0; w < i % 7; ++w) body += " padding";
      if (i % 23 == 0) body += " seldom";
      if (i % 31 == 0) body += " seldom seldom";
      if (i % 3 == 0) body += " oftener";
      SearchIndex::insertNew(db, SearchIndex::Kind::task, "c" + std::to_string(i), "p" + std::to_string(i % 2),
                             "Item " + std::to_string(i), body);
    }
    // Gaps in the rowids, as deleted tasks leave them.
    db.exec("DELETE FROM search WHERE rowid % 5 = 1 AND rowid < 1500");
  });
  for (const auto& [query, current] : std::vector<std::pair<std::string, std::optional<std::string>>>{
           {"usual seldom", std::nullopt}, {"usua seldo", std::string("p1")}, {"oftener seldom", std::nullopt},
           {"seldom usual oftener", std::string("p0")}}) {
    const auto expected = sqliteRanked(query, current, 20);
    ASSERT_EQ(expected.size(), 20u) << query;
    EXPECT_EQ(refs(query, current, 20), expected) << query;
  }
}

TEST(SearchKindTest, TextsRoundTrip) {
  for (auto kind : {SearchIndex::Kind::task, SearchIndex::Kind::bug, SearchIndex::Kind::plan,
                    SearchIndex::Kind::note}) {
    EXPECT_EQ(fromText<SearchIndex::Kind>(toText(kind)), kind);
  }
  EXPECT_EQ(fromText<SearchIndex::Kind>("Task"), std::nullopt);
  EXPECT_EQ(toText(SearchIndex::Kind::bug), "bug");
}

}  // namespace
}  // namespace tarnwick
