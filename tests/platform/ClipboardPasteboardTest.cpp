// The clipboard as plain text.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include "platform/ClipboardPasteboard.h"

namespace tarnwick::test {
namespace {

TEST(ClipboardPasteboard, ReplacesWhatTheClipboardHeldWithPlainText) {
  auto* rich = new QMimeData;
  rich->setHtml("<b>old</b>");
  rich->setText("old");
  QGuiApplication::clipboard()->setMimeData(rich);
  ClipboardPasteboard pasteboard;
  pasteboard.setPlainText("TW-45 — Fix the “parser”");
  EXPECT_EQ(pasteboard.plainText(), "TW-45 — Fix the “parser”");
  EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasHtml());
}

}  // namespace
}  // namespace tarnwick::test
