#pragma once
// A clipboard in memory; counts writes.
#include "model/platform/Pasteboard.h"

namespace tarnwick::test {

class FakePasteboard : public Pasteboard {
 public:
  void setPlainText(const QString& text) override;
  QString plainText() const override { return text_; }
  int writes() const { return writes_; }

 private:
  QString text_;
  int writes_ = 0;
};

}  // namespace tarnwick::test
