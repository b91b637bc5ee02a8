#pragma once
// The desktop clipboard through QClipboard (plain text only).
#include "model/platform/Pasteboard.h"

namespace tarnwick {

class ClipboardPasteboard : public Pasteboard {
 public:
  // Needs the QGuiApplication to exist.
  void setPlainText(const QString& text) override;
  QString plainText() const override;
};

}  // namespace tarnwick
