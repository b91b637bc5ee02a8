// The region capture with a stand-in for maim (a script at the path the tool
// is given): the picture comes back from a private folder that is removed
// afterwards; a cancelled capture or a missing tool gives nothing.
#include <sys/stat.h>

#include <QFileInfo>
#include <QFuture>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/RegionScreenshotTool.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

class RegionScreenshotToolIT : public ::testing::Test {
 protected:
  RegionScreenshotToolIT() {
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(QString::fromStdString((root / "picture.png").string()));
  }

  // A tool that logs its arguments and its target folder's mode, then
  // copies the picture to its last argument, or (cancelled) writes nothing.
  std::filesystem::path installTool(bool writes) {
    const auto script = root / "maim";
    const std::string log = (root / "log").string();
    writeFile(script, "#!/bin/sh\nfor last; do :; done\n"
                      "echo \"$* $(stat -c %a \"$(dirname \"$last\")\")\" >> '" + log + "'\n" +
                      (writes ? "cp '" + (root / "picture.png").string() + "' \"$last\"\n" : "exit 1\n"));
    ::chmod(script.c_str(), 0700);
    return script;
  }

  static std::optional<QByteArray> wait(QFuture<std::optional<QByteArray>> future) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
    return future.result();
  }

  QStringList logLines() const { return QString::fromStdString(readFile(root / "log")).split('\n', Qt::SkipEmptyParts); }

  TempDir root;
  std::filesystem::path runtime = root / "run";
  ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", runtime.string()};
};

TEST_F(RegionScreenshotToolIT, ThePictureComesBackFromAPrivateFolderThatIsThenRemoved) {
  RegionScreenshotTool tool(installTool(true));
  for (int i = 0; i < 2; ++i) {
    const auto png = wait(tool.captureRegion());
    ASSERT_TRUE(png);
    EXPECT_EQ(QImage::fromData(*png).size(), QSize(3, 2));
  }
  EXPECT_TRUE(std::filesystem::is_empty(runtime));

  const QStringList lines = logLines();
  ASSERT_EQ(lines.size(), 2);
  QStringList targets;
  for (const QString& line : lines) {
    const QStringList words = line.split(' ');
    ASSERT_EQ(words.size(), 4) << line.toStdString();
    EXPECT_EQ(words[0], "-s");
    EXPECT_EQ(words[1], "-u");
    EXPECT_EQ(words[3], "700");
    const QString target = words[2];
    EXPECT_TRUE(target.startsWith(QString::fromStdString(runtime.string()) + "/")) << target.toStdString();
    const QString name = QFileInfo(target).fileName();
    EXPECT_TRUE(QRegularExpression("^tarnwick-shot-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.png$")
                    .match(name)
                    .hasMatch())
        << name.toStdString();
    targets << target;
  }
  EXPECT_NE(targets[0], targets[1]);
}

TEST_F(RegionScreenshotToolIT, ACancelledCaptureOrAMissingToolGivesNothing) {
  RegionScreenshotTool cancelled(installTool(false));
  EXPECT_EQ(wait(cancelled.captureRegion()), std::nullopt);
  EXPECT_EQ(logLines().size(), 1);
  EXPECT_TRUE(std::filesystem::is_empty(runtime));

  RegionScreenshotTool missing(root / "no-such-tool");
  QFuture<std::optional<QByteArray>> none = missing.captureRegion();
  EXPECT_TRUE(none.isFinished());
  EXPECT_EQ(none.result(), std::nullopt);
}

}  // namespace
}  // namespace tarnwick::test
