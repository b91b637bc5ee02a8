#pragma once
// The system clipboard as plain text.
#include <QString>

namespace tarnwick {

class Pasteboard {
 public:
  virtual ~Pasteboard();
  // Replaces whatever the clipboard holds with `text` as plain text.
  virtual void setPlainText(const QString& text) = 0;
  // The clipboard's plain text; empty when it holds none.
  virtual QString plainText() const = 0;
};

}  // namespace tarnwick
