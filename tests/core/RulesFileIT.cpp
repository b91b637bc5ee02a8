// The rules block in a repository's CLAUDE.md or AGENTS.md, on real files.
#include "core/agentsetup/RulesFile.h"

#include <filesystem>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <unicode/unistr.h>

#include "core/TarnwickError.h"
#include "core/agentsetup/AtomicFile.h"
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

TEST(RulesFile, KeepsPermissionsAndLinksWithinTheRepository) {
  test::TempDir dir;
  const fs::path real = dir / "repo" / "docs" / "AGENTS.md";
  test::writeFile(real, "hello\n");
  ::chmod(real.c_str(), 0640);
  fs::create_symlink("docs/AGENTS.md", dir / "repo" / "AGENTS.md");
  RulesFile::upsert(dir / "repo" / "AGENTS.md");
  EXPECT_TRUE(fs::is_symlink(dir / "repo" / "AGENTS.md"));
  EXPECT_EQ(test::readFile(real), "hello\n\n" + block + "\n");
  struct stat s {};
  ::stat(real.c_str(), &s);
  EXPECT_EQ(s.st_mode & 07777, 0640u);
}

// A repository is outside content: a rules file that leads out of it, by its
// own link or through a linked folder, and whether or not the target exists,
// is refused with nothing written anywhere.
TEST(RulesFile, LinksOutOfTheRepositoryAreRefused) {
  test::TempDir dir;
  const fs::path home = dir / "home";
  const fs::path repo = dir / "repo";
  test::writeFile(home / ".gitconfig", "[user]\n\tname = Tess\n");
  fs::create_directories(repo);
  fs::create_symlink(home, repo / "linked-home");
  struct Case {
    const char* name;
    fs::path target;
    fs::path written;  // where the block would have landed
  };
  const std::vector<Case> cases{
      {"relative link to a file", "../home/.gitconfig", home / ".gitconfig"},
      {"absolute link to a missing file", home / "new-file", home / "new-file"},
      {"through a linked folder", "linked-home/.gitconfig", home / ".gitconfig"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = repo / "CLAUDE.md";
    fs::remove(file);
    fs::create_symlink(c.target, file);
    try {
      RulesFile::upsert(file);
      ADD_FAILURE() << "written";
    } catch (const TarnwickError& e) {
      EXPECT_STREQ(e.what(), "CLAUDE.md links to a file outside the repository, so Tarnwick didn't change it.");
    }
    EXPECT_EQ(test::readFile(home / ".gitconfig"), "[user]\n\tname = Tess\n");
    EXPECT_FALSE(fs::exists(home / "new-file"));
    EXPECT_TRUE(fs::is_symlink(file));
  }
}

// A named pipe or a device is no rules file: refused at once, untouched.
TEST(RulesFile, SpecialFilesAreRefusedWithoutWaiting) {
  test::TempDir dir;
  const fs::path repo = dir / "repo";
  fs::create_directories(repo);
  ASSERT_EQ(::mkfifo((repo / "CLAUDE.md").c_str(), 0600), 0);
  EXPECT_THROW(RulesFile::upsert(repo / "CLAUDE.md"), AtomicFile::UnsuitableFile);
  EXPECT_TRUE(fs::is_fifo(repo / "CLAUDE.md"));

  // A device linked from inside the repository is refused as well.
  fs::create_symlink("/dev/zero", repo / "zero");
  fs::create_symlink("zero", repo / "AGENTS.md");
  EXPECT_ANY_THROW(RulesFile::upsert(repo / "AGENTS.md"));
  EXPECT_TRUE(fs::is_symlink(repo / "AGENTS.md"));
}

}  // namespace
}  // namespace tarnwick
