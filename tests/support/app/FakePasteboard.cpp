/*
 * Keeps the last text set and counts each set, even of equal text.
 */
#include "support/app/FakePasteboard.h"

namespace tarnwick::test {

void FakePasteboard::setPlainText(const QString& text) {
  text_ = text;
  ++writes_;
}

}  // namespace tarnwick::test
