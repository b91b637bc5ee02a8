/*
 * Reads and writes through QGuiApplication::clipboard(), so a QGuiApplication must exist; no copy
 * of the text is kept here.
 */
#include "platform/ClipboardPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tarnwick {

void ClipboardPasteboard::setPlainText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(text);
}

QString ClipboardPasteboard::plainText() const { return QGuiApplication::clipboard()->text(); }

}  // namespace tarnwick
