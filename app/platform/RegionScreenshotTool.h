#pragma once
// An interactive region capture through maim: the person drags a rectangle
// (Escape cancels and maim writes nothing). maim runs from a fixed argument
// vector (no shell) and writes into a fresh private folder (mode 0700) under
// $XDG_RUNTIME_DIR; the picture is read, then the file and the folder are
// removed.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QThreadPool>

#include "model/platform/ScreenshotTool.h"

namespace tarnwick {

class RegionScreenshotTool : public ScreenshotTool {
 public:
  // `executable` is the capture tool's absolute path; it is never looked up
  // on PATH or taken from settings.
  explicit RegionScreenshotTool(std::filesystem::path executable = "/usr/bin/maim");
  // Waits for a capture still running (the person still selecting).
  ~RegionScreenshotTool() override;

  // Gives nothing at once when the tool is missing. The tool runs on a
  // thread of this object's own: a capture lasts as long as the person
  // takes, and must not hold a thread that refreshes need.
  QFuture<std::optional<QByteArray>> captureRegion() override;

  // The arguments the tool is started with to write to `target`.
  static std::vector<std::string> arguments(const std::filesystem::path& target);

 private:
  std::filesystem::path executable_;
  QThreadPool pool_;
};

}  // namespace tarnwick
