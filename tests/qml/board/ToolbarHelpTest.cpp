// The toolbar items' hover help shows stored names as written, never as
// markup.
#include <gtest/gtest.h>

#include <QTest>

#include "qml/components/ComponentScene.h"

namespace tarnwick::test {
namespace {

// Each case makes an item with the same tagged name, hovers over it and reads the help that
// appears. An empty hovered name means the item itself is the target; otherwise it is the child
// with that object name.
TEST(ToolbarHelp, NamesInHoverHelpAreNeverMarkup) {
  const QString markup = QStringLiteral("<b>feat</b><img src=\"http://example.invalid/x.png\">");
  const struct {
    const char* body;
    const char* hovered;
    QString help;
  } cases[] = {
      {"BranchChip { branch: \"%1\" }", "", markup},
      {"DetailBreadcrumb { key: \"NV-1\"; projectName: \"%1\" }", "backButton",
       QStringLiteral("Back to ") + markup + QStringLiteral(" (Ctrl+[)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // A new scene for each case keeps the help of the case before out of the search.
    ComponentScene scene({400, 200});
    QString escaped = markup;
    // The name goes inside a quoted QML string, where the bare quotes around the image address
    // would end the string early.
    escaped.replace('"', "\\\"");
    QQuickItem* item = scene.create(QString::fromLatin1(c.body).arg(escaped));
    ASSERT_TRUE(item);
    item->setPosition({20, 20});
    QQuickItem* target = *c.hovered ? findItem(item, c.hovered) : item;
    ASSERT_TRUE(target);
    QTest::mouseMove(&scene.scene.window, target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    QQuickItem* text = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      // The search starts at the window's content item, not at the hovered one, and repeats until
      // the help is both made and visible.
      text = findItem(scene.scene.window.contentItem(), "plainToolTipText");
      return text && text->isVisible();
    }, 3000));
    EXPECT_EQ(text->property("text").toString(), c.help);
    EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText);
  }
}

}  // namespace
}  // namespace tarnwick::test
