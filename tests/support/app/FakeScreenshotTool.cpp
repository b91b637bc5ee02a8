#include "support/app/FakeScreenshotTool.h"

namespace tarnwick::test {

void FakeScreenshotTool::captureRegion(std::function<void(std::optional<QByteArray>)> done) {
  ++captures;
  if (done) done(nextImage);
}

}  // namespace tarnwick::test
