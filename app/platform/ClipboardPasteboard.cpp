#include "platform/ClipboardPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tarnwick {

void ClipboardPasteboard::setPlainText(const QString& text) {
  // A fresh mime object replaces every format the clipboard held before.
  auto* data = new QMimeData;
  data->setText(text);
  QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

QString ClipboardPasteboard::plainText() const { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }

}  // namespace tarnwick
