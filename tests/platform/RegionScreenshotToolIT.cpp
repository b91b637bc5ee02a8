// The region capture with a stand-in capture tool on PATH: the picture comes
// back and nothing is left behind; a cancelled capture or no tool gives none.
#include <sys/stat.h>

#include <QTest>
#include <gtest/gtest.h>

#include "platform/RegionScreenshotTool.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

class RegionScreenshotToolIT : public ::testing::Test {
 protected:
  // A "maim" that copies `picture` to its last argument, or does nothing
  // (as after a cancelled selection) when `picture` is empty.
  void installTool(const std::string& picture) {
    const auto script = bin / "maim";
    writeFile(script, picture.empty() ? "#!/bin/sh\nexit 1\n"
                                      : "#!/bin/sh\nfor last; do :; done\nprintf '%s' '" + picture + "' > \"$last\"\n");
    ::chmod(script.c_str(), 0700);
  }

  std::optional<QByteArray> capture() {
    RegionScreenshotTool tool;
    bool finished = false;
    std::optional<QByteArray> result;
    tool.captureRegion([&](std::optional<QByteArray> png) {
      result = std::move(png);
      finished = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
    return result;
  }

  TempDir root;
  std::filesystem::path bin = root / "bin";
  ScopedEnv path{"PATH", (root / "bin").string()};
  ScopedEnv temporary{"TMPDIR", (root / "tmp").string()};
};

TEST_F(RegionScreenshotToolIT, ThePictureComesBackAndItsFolderIsRemoved) {
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(root / "tmp");
  installTool("PNGDATA");
  auto command = RegionScreenshotTool::command("/private/x.png");
  ASSERT_TRUE(command);
  EXPECT_EQ(command->program, (bin / "maim").string());
  EXPECT_EQ(command->arguments, (std::vector<std::string>{"--select", "/private/x.png"}));
  EXPECT_EQ(capture(), std::optional<QByteArray>("PNGDATA"));
  EXPECT_TRUE(std::filesystem::is_empty(root / "tmp"));
}

TEST_F(RegionScreenshotToolIT, ACancelledCaptureOrNoToolGivesNothing) {
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(root / "tmp");
  installTool("");
  EXPECT_EQ(capture(), std::nullopt);
  std::filesystem::remove(bin / "maim");
  EXPECT_FALSE(RegionScreenshotTool::command("/x.png"));
  EXPECT_EQ(capture(), std::nullopt);
}

}  // namespace
}  // namespace tarnwick::test
