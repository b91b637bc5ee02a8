#pragma once
// Answers every capture at once with `nextImage` (nothing = cancelled).
#include "model/platform/ScreenshotTool.h"

namespace tarnwick::test {

class FakeScreenshotTool : public ScreenshotTool {
 public:
  QFuture<std::optional<QByteArray>> captureRegion() override;

  std::optional<QByteArray> nextImage;
  int captures = 0;
};

}  // namespace tarnwick::test
