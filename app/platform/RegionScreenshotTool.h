#pragma once
// An interactive region capture through the first installed capture tool of
// a fixed list, each started with a fixed argument vector (no shell) that
// writes into a new private folder (mode 0700). The picture is read, then the
// file and the folder are removed.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/platform/ScreenshotTool.h"

namespace tarnwick {

class RegionScreenshotTool : public ScreenshotTool {
 public:
  void captureRegion(std::function<void(std::optional<QByteArray> png)> done) override;

  struct Command {
    std::string program;  // an absolute path
    std::vector<std::string> arguments;
  };
  // The command for the first tool found on PATH, writing to `target`; none
  // when no known tool is installed.
  static std::optional<Command> command(const std::filesystem::path& target);
};

}  // namespace tarnwick
