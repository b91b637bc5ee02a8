/*
 * Runs the capture program on a pool of one thread and hands its picture back as bytes through a
 * future. captureRegion queues the job, which makes a private folder, has the program write one
 * PNG there, reads it and removes the folder. A failure on the way gives an empty optional, just
 * as a cancelled selection does.
 */
#include "platform/RegionScreenshotTool.h"

#include <cstdlib>
#include <system_error>

#include <QFile>
#include <QUuid>
#include <QtConcurrent/QtConcurrent>

#include "core/process/ProcessRunner.h"

namespace tarnwick {

namespace fs = std::filesystem;

namespace {

// A new folder only this user can enter (mkdtemp makes it 0700), in the
// per-user runtime folder when there is one.
std::optional<fs::path> privateFolder() {
  fs::path base;
  // An unset, empty or relative value is passed over, as is one that names no directory; the
  // system's temporary folder then serves.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && fs::path(runtime).is_absolute()) {
    std::error_code error;
    if (fs::is_directory(runtime, error)) base = runtime;
  }
  if (base.empty()) {
    std::error_code error;
    base = fs::temp_directory_path(error);
    if (error) return std::nullopt;
  }
  std::string pattern = (base / "tarnwick-shot-XXXXXX").string();
  // mkdtemp writes the real name over the X's in the string's own buffer, so pattern names the new
  // folder afterwards.
  if (!::mkdtemp(pattern.data())) return std::nullopt;
  return fs::path(pattern);
}

std::optional<QByteArray> capture(const fs::path& executable) {
  const auto folder = privateFolder();
  if (!folder) return std::nullopt;
  const std::string uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
  const fs::path target = *folder / ("tarnwick-shot-" + uuid + ".png");
  std::optional<QByteArray> png;
  // The exit status says nothing useful: a finished selection is a file.
  if (ProcessRunner::run(executable, RegionScreenshotTool::arguments(target))) {
    QFile file(QString::fromStdString(target.string()));
    if (file.open(QIODevice::ReadOnly)) {
      QByteArray bytes = file.readAll();
      // An empty file counts as no picture.
      if (!bytes.isEmpty()) png = std::move(bytes);
    }
  }
  std::error_code error;
  // With an error_code a failed removal does not throw, and the picture already read is still
  // returned.
  fs::remove_all(*folder, error);
  return png;
}

}  // namespace

RegionScreenshotTool::RegionScreenshotTool(fs::path executable) : executable_(std::move(executable)) {
  // With one thread a second capture waits for the first, so two selections never run at once.
  pool_.setMaxThreadCount(1);
}

RegionScreenshotTool::~RegionScreenshotTool() { pool_.waitForDone(); }

std::vector<std::string> RegionScreenshotTool::arguments(const fs::path& target) {
  return {"-s", "-u", target.string()};
}

QFuture<std::optional<QByteArray>> RegionScreenshotTool::captureRegion() {
  if (!ProcessRunner::isExecutableFile(executable_)) return QtFuture::makeReadyFuture(std::optional<QByteArray>());
  // The job holds its own copy of the path and reads no member from the worker thread.
  return QtConcurrent::run(&pool_, [executable = executable_] { return capture(executable); });
}

}  // namespace tarnwick
