/*
 * Counts each capture and answers with a future that is already finished, holding a copy of
 * `nextImage`.
 */
#include "support/app/FakeScreenshotTool.h"

namespace tarnwick::test {

QFuture<std::optional<QByteArray>> FakeScreenshotTool::captureRegion() {
  ++captures;
  return QtFuture::makeReadyFuture(nextImage);
}

}  // namespace tarnwick::test
