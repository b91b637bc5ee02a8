/*
 * Checks how paths are brought to one form and compared. Most tests build a small folder tree
 * under a temporary root and expect absolute results with links resolved, dots and doubled slashes
 * folded and no trailing slash. The comparisons are tested on top of that form and ignore case.
 * The last test covers the purely textual variant, which needs no folders.
 */
#include "core/PathNormalizer.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/TempEnv.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

class PathNormalizerTest : public test::TempEnvTest {
 protected:
  PathNormalizerTest() {
    // The temp root may itself lie behind a link (/tmp on some systems), so
    // compare against its resolved form.
    real_ = fs::canonical(root()).string();
    // Only these folders exist; "missing" and "not/there" in the tests deliberately do not.
    fs::create_directories(root() / "work" / "app" / "src");
  }
  std::string real_;
};

TEST_F(PathNormalizerTest, Normalize) {
  const std::string r = real_;
  EXPECT_EQ(PathNormalizer::normalize(r + "/work/app/"), r + "/work/app");
  EXPECT_EQ(PathNormalizer::normalize(r + "/work/./app//src/../"), r + "/work/app");
  // A folder that does not exist still cancels against the ".." after it.
  EXPECT_EQ(PathNormalizer::normalize(r + "/work/missing/../app"), r + "/work/app");
  EXPECT_EQ(PathNormalizer::normalize(r + "/work/not/there/"), r + "/work/not/there");
  EXPECT_EQ(PathNormalizer::normalize("/"), "/");
  EXPECT_EQ(PathNormalizer::normalize("/.."), "/");
}

TEST_F(PathNormalizerTest, ExpandsTildeAndMakesRelativePathsAbsolute) {
  fs::create_directories(home() / "code");
  const std::string realHome = fs::canonical(home()).string();
  EXPECT_EQ(PathNormalizer::normalize("~"), realHome);
  EXPECT_EQ(PathNormalizer::normalize("~/code/"), realHome + "/code");

  // The working folder belongs to the whole process, so it is put back for later tests; EXPECT_EQ
  // does not return on a mismatch, so the last line still runs.
  const fs::path before = fs::current_path();
  fs::current_path(root() / "work");
  EXPECT_EQ(PathNormalizer::normalize("app/src"), real_ + "/work/app/src");
  fs::current_path(before);
}

TEST_F(PathNormalizerTest, ResolvesSymbolicLinks) {
  fs::create_directory_symlink(root() / "work" / "app", root() / "link");
  EXPECT_EQ(PathNormalizer::normalize((root() / "link" / "src").string()), real_ + "/work/app/src");
  // "new" does not exist: the link before it is resolved and the rest is appended unchanged.
  EXPECT_EQ(PathNormalizer::normalize((root() / "link" / "new").string()), real_ + "/work/app/new");
  EXPECT_TRUE(PathNormalizer::equal((root() / "link").string(), (root() / "work" / "app").string()));
}

TEST_F(PathNormalizerTest, DescendantAndEqualIgnoreCase) {
  const std::string app = real_ + "/work/app";
  EXPECT_TRUE(PathNormalizer::isDescendant(app, app));
  EXPECT_TRUE(PathNormalizer::isDescendant(app + "/src", app + "/"));
  EXPECT_TRUE(PathNormalizer::isDescendant(real_ + "/WORK/App/src", app));
  // "app2" begins with the text "app", so a bare prefix test would wrongly accept it; the match
  // must end at a slash.
  EXPECT_FALSE(PathNormalizer::isDescendant(real_ + "/work/app2", app));
  EXPECT_FALSE(PathNormalizer::isDescendant(real_ + "/work", app));
  // The root already ends in a slash, so adding another before comparing would match nothing.
  EXPECT_TRUE(PathNormalizer::isDescendant("/anything", "/"));
  EXPECT_TRUE(PathNormalizer::equal(app + "/", real_ + "/WORK/APP"));
  EXPECT_FALSE(PathNormalizer::equal(app, app + "/src"));
}

TEST(PathStandardizeTest, LeavesLinksAndRelativePathsAlone) {
  EXPECT_EQ(PathNormalizer::standardize("/a//b/./c/../"), "/a/b");
  EXPECT_EQ(PathNormalizer::standardize("a/b/"), "a/b");
  EXPECT_EQ(PathNormalizer::standardize("/"), "/");
  EXPECT_EQ(PathNormalizer::standardize(""), "");
}

}  // namespace
}  // namespace tarnwick
