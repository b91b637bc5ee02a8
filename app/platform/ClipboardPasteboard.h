#pragma once
// The pasteboard on the desktop's clipboard (QClipboard, the GUI thread only).
#include "model/platform/Pasteboard.h"

namespace tarnwick {

class ClipboardPasteboard : public Pasteboard {
 public:
  // Clears the clipboard, then puts `text` on it as its one plain-text entry.
  void setPlainText(const QString& text) override;
  QString plainText() const override;
};

}  // namespace tarnwick
