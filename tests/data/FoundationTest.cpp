/*
 * Pins down the exact results of the data layer's small value helpers: folder paths, ids,
 * timestamps, stored enumeration texts and priorities. The tests share no fixture and don't depend
 * on each other's order; those that need folders or variables set up their own. Much of what they
 * fix is text that gets stored or compared, so a changed character or width counts as a failure.
 */
#include <set>

#include <gtest/gtest.h>

#include "data/AppPaths.h"
#include "data/Enums.h"
#include "data/Identifiers.h"
#include "data/Timestamp.h"
#include "support/TempEnv.h"

namespace fs = std::filesystem;
using namespace tarnwick;
using tarnwick::test::ScopedEnv;
using tarnwick::test::TempDir;

TEST(AppPathsTest, SupportAndLogFoldersFollowTheEnvironment) {
  TempDir dir;
  ScopedEnv home("HOME", dir.path().string());
  struct Case {
    std::optional<std::string> variable;
    fs::path support;
    fs::path logs;
  };
  const fs::path def = dir.path() / "Library/Application Support/Tarnwick";
  // Unset and empty differ: both give the default support folder, but an empty variable puts the
  // logs inside it, as a set one does. The trailing slashes matter, since path comparison treats
  // "Logs" and "Logs/" as different.
  const Case cases[] = {
      {std::nullopt, def, dir.path() / "Library/Logs/Tarnwick/"},
      {"/tmp/x", "/tmp/x", "/tmp/x/Logs/"},
      {"", def, def / "Logs/"},
  };
  for (const auto& c : cases) {
    ScopedEnv var("TARNWICK_SUPPORT_DIR", c.variable);
    AppPaths paths = AppPaths::fromProcessEnvironment();
    EXPECT_EQ(paths.supportDirectory, c.support);
    EXPECT_EQ(paths.logsDirectory(), c.logs);
    EXPECT_EQ(paths.databaseURL(), c.support / "tarnwick.sqlite");
  }
}

TEST(AppPathsTest, EnsureSupportDirectoryCreatesParentsAndFailsOnAFile) {
  TempDir dir;
  AppPaths paths{dir.path() / "a/b/c"};
  paths.ensureSupportDirectory();
  // The second call checks that an existing folder is accepted.
  paths.ensureSupportDirectory();
  EXPECT_TRUE(fs::is_directory(paths.supportDirectory));
  tarnwick::test::writeFile(dir.path() / "file", "x");
  EXPECT_THROW(AppPaths{dir.path() / "file"}.ensureSupportDirectory(), fs::filesystem_error);
}

TEST(IdentifiersTest, LowerCaseUniqueUuids) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    std::string id = Identifiers::make();
    ASSERT_EQ(id.size(), 36u);
    for (char c : id) ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-') << id;
    // Groups of 8 and 4 digits with their dashes fill positions 0 to 13, so position 14 holds the
    // UUID's version digit.
    EXPECT_EQ(id[14], '4');
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(TimestampTest, WritesAndReadsTheStoredShape) {
  auto base = Timestamp::date("2025-03-04T09:05:07Z");
  auto frac = Timestamp::date("2025-03-04T09:05:07.250Z");
  ASSERT_TRUE(base && frac);
  EXPECT_EQ(*frac - *base, std::chrono::milliseconds(250));
  EXPECT_EQ(Timestamp::string(*frac), "2025-03-04T09:05:07.250Z");
  // Milliseconds are padded to three digits, so 5 becomes ".005".
  EXPECT_EQ(Timestamp::string(*base + std::chrono::milliseconds(5)), "2025-03-04T09:05:07.005Z");
  EXPECT_EQ(Timestamp::now().size(), 24u);
  for (const char* bad : {"2025-03-04", "", "2025-03-04T09:05:07.250", "2025-02-30T00:00:00Z",
                          "2025-03-04T09:05:07+01:00", "2025-03-04T25:05:07Z"}) {
    EXPECT_FALSE(Timestamp::date(bad)) << bad;
  }
  // Fixed-width, zero-padded fields make text order equal time order: month "01" sorts before
  // "10".
  EXPECT_LT(Timestamp::string(*Timestamp::date("2025-01-31T23:59:59Z")),
            Timestamp::string(*Timestamp::date("2025-10-01T00:00:00Z")));
  // Before 1970 the milliseconds still count forward from the second.
  EXPECT_EQ(Timestamp::string(*Timestamp::date("1969-12-31T23:59:59.999Z")), "1969-12-31T23:59:59.999Z");
}

TEST(EnumsTest, StoredTextsRoundTripExactly) {
  EXPECT_EQ(fromText<TaskStatus>("in_progress"), TaskStatus::inProgress);
  // Near misses in case, spacing or spelling must yield nothing rather than the closest match.
  for (const char* bad : {"In_Progress", "in progress", "inProgress", " todo"}) {
    EXPECT_FALSE(fromText<TaskStatus>(bad)) << bad;
  }
  EXPECT_EQ(toText(ActivityAction::criteriaChecked), "criteria_checked");
  EXPECT_EQ(allCases<TaskStatus>().size(), 6u);
  EXPECT_EQ(allCases<TaskStatus>().front(), TaskStatus::backlog);
  EXPECT_EQ(boardColumns(), (std::vector<TaskStatus>{TaskStatus::todo, TaskStatus::inProgress,
                                                     TaskStatus::inReview, TaskStatus::done}));
  EXPECT_EQ(displayName(TaskStatus::inReview), "In review");
  EXPECT_FALSE(fromText<TaskKind>("epic"));
}

TEST(EnumsTest, PriorityClampsAndLabels) {
  // Out-of-range values are clamped before labelling: -1 becomes 0 and 7 becomes 3.
  EXPECT_EQ(Priority::label(-1), "P0");
  EXPECT_EQ(Priority::label(7), "P3");
  EXPECT_EQ(Priority::clamp(2), 2);
  EXPECT_EQ(Priority::defaultValue, 2);
}
