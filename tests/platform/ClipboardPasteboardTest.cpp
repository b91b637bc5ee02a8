// The pasteboard on the application's clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include "platform/ClipboardPasteboard.h"

namespace tarnwick {
namespace {

TEST(ClipboardPasteboardTest, ReplacesEverythingWithOnePlainText) {
  // The clipboard takes ownership in setMimeData, so the test does not delete this object. It
  // carries HTML beside the text because hasHtml() would stay true below if setPlainText replaced
  // only the text.
  auto* rich = new QMimeData;
  rich->setHtml("<b>old</b>");
  rich->setText("old");
  QGuiApplication::clipboard()->setMimeData(rich);

  ClipboardPasteboard pasteboard;
  pasteboard.setPlainText(QStringLiteral("/srv/demo"));
  EXPECT_EQ(pasteboard.plainText().toStdString(), "/srv/demo");
  const QMimeData* now = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(now, nullptr);
  EXPECT_FALSE(now->hasHtml());
  EXPECT_EQ(now->text().toStdString(), "/srv/demo");
}

}  // namespace
}  // namespace tarnwick
