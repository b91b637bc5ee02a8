#pragma once
// An interactive region capture: the person drags a rectangle and the image
// comes back as PNG bytes.
#include <optional>

#include <QByteArray>
#include <QFuture>

namespace tarnwick {

class ScreenshotTool {
 public:
  virtual ~ScreenshotTool();
  // Starts a capture. The future holds the PNG bytes, or nothing when the
  // person cancelled, no capture tool is installed or it failed. It may take
  // as long as the person does; there is no time-out.
  virtual QFuture<std::optional<QByteArray>> captureRegion() = 0;
};

}  // namespace tarnwick
