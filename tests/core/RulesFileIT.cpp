// The rules block in a repository's CLAUDE.md or AGENTS.md, on real files.
#include "core/agentsetup/RulesFile.h"

#include <filesystem>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include "support/TempEnv.h"

namespace fs = std::filesystem;

namespace tarnwick {
namespace {

const std::string block(RulesFile::block);

TEST(RulesFile, BlockIsTheFixedTenLines) {
  EXPECT_EQ(icu::UnicodeString::fromUTF8(block).countChar32(), 647);
  EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 9);
  EXPECT_TRUE(block.starts_with(RulesFile::startMarker));
  EXPECT_TRUE(block.ends_with(RulesFile::endMarker));
  EXPECT_EQ(RulesFile::startMarker.size(), 23u);
  EXPECT_EQ(RulesFile::endMarker.size(), 21u);
}

TEST(RulesFile, Targets) {
  EXPECT_EQ(url(RulesTarget::claudeCode, "/r/repo"), fs::path("/r/repo/CLAUDE.md"));
  EXPECT_EQ(url(RulesTarget::agents, "/r/repo"), fs::path("/r/repo/AGENTS.md"));
  EXPECT_EQ(rawValue(RulesTarget::claudeCode), "claudeCode");
  EXPECT_EQ(rulesTarget("agents"), RulesTarget::agents);
}

TEST(RulesFile, UpsertedText) {
  const std::string S(RulesFile::startMarker), E(RulesFile::endMarker);
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"empty", "", block + "\n"},
      {"text with a line feed", "# Notes\n", "# Notes\n\n" + block + "\n"},
      {"text without a line feed", "# Notes", "# Notes\n\n" + block + "\n"},
      {"replaced in place, surroundings byte for byte", "top\r\n" + S + "\nedited by hand\n" + E + " tail\nmore",
       "top\r\n" + block + " tail\nmore"},
      {"markers in mid-line", "a " + S + "x" + E + " b", "a " + block + " b"},
      {"end marker only before the start", E + "\n" + S + "\n", E + "\n" + S + "\n\n" + block + "\n"},
      {"start without an end: appended", "x\n" + S + "\nhalf\n", "x\n" + S + "\nhalf\n\n" + block + "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(RulesFile::upserted(c.before), c.after) << c.name;

  // The next run after a dangling start marker folds everything from it into one block.
  std::string dangling = RulesFile::upserted("x\n" + S + "\nhalf\n");
  EXPECT_EQ(RulesFile::upserted(dangling), "x\n" + block + "\n");
}

TEST(RulesFile, CreatesAppendsAndReplacesOnDisk) {
  test::TempDir dir;
  const fs::path file = url(RulesTarget::claudeCode, dir / "new-repo" / "sub");
  RulesFile::upsert(file);  // the missing folders are created too
  EXPECT_EQ(test::readFile(file), block + "\n");

  const fs::path agents = url(RulesTarget::agents, dir.path());
  test::writeFile(agents, "# Project rules\nUse tabs.");
  RulesFile::upsert(agents);
  const std::string once = test::readFile(agents);
  EXPECT_EQ(once, "# Project rules\nUse tabs.\n\n" + block + "\n");

  // Text after the end marker survives, and further runs change nothing.
  test::writeFile(agents, once + "## Mine\nkeep me\n");
  RulesFile::upsert(agents);
  const std::string second = test::readFile(agents);
  RulesFile::upsert(agents);
  EXPECT_EQ(test::readFile(agents), second);
  EXPECT_EQ(second, once + "## Mine\nkeep me\n");
}

TEST(RulesFile, NotUtf8IsLeftAlone) {
  test::TempDir dir;
  const fs::path file = dir / "CLAUDE.md";
  const std::string latin1 = "caf\xe9\n";
  test::writeFile(file, latin1);
  EXPECT_THROW(RulesFile::upsert(file), fs::filesystem_error);
  EXPECT_EQ(test::readFile(file), latin1);
}

TEST(RulesFile, KeepsPermissionsAndLinks) {
  test::TempDir dir;
  const fs::path real = dir / "shared" / "AGENTS.md";
  test::writeFile(real, "hello\n");
  ::chmod(real.c_str(), 0640);
  fs::create_directories(dir / "repo");
  fs::create_symlink(real, dir / "repo" / "AGENTS.md");
  RulesFile::upsert(dir / "repo" / "AGENTS.md");
  EXPECT_TRUE(fs::is_symlink(dir / "repo" / "AGENTS.md"));
  EXPECT_EQ(test::readFile(real), "hello\n\n" + block + "\n");
  struct stat s {};
  ::stat(real.c_str(), &s);
  EXPECT_EQ(s.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace tarnwick
