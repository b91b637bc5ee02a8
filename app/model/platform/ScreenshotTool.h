#pragma once
// An interactive region capture: the person drags a rectangle and the image
// comes back as PNG bytes.
#include <functional>
#include <optional>

#include <QByteArray>

namespace tarnwick {

class ScreenshotTool {
 public:
  virtual ~ScreenshotTool();
  // Starts a capture; `done` runs on the GUI thread with the PNG, or nothing
  // when the person cancelled, no capture tool is installed or it failed.
  virtual void captureRegion(std::function<void(std::optional<QByteArray> png)> done) = 0;
};

}  // namespace tarnwick
