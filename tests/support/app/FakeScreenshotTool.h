#pragma once
// Answers every capture with `nextImage` (nothing = cancelled).
#include "model/platform/ScreenshotTool.h"

namespace tarnwick::test {

class FakeScreenshotTool : public ScreenshotTool {
 public:
  void captureRegion(std::function<void(std::optional<QByteArray>)> done) override;

  std::optional<QByteArray> nextImage;
  int captures = 0;
};

}  // namespace tarnwick::test
