/*
 * Finds items, sends mouse and key events and saves pictures for the sheet tests, all through the
 * board scene's one window. Lookups by name walk down from the window's content item and see only
 * what is visible. click() and key() let the scene settle before they return; type() does not, so
 * its callers wait for the outcome themselves.
 */
#include "SheetScene.h"

#include <functional>

#include <QTest>

namespace tarnwick::test {

namespace {

// Depth first, a parent before its children. A hidden item ends the search of its whole branch.
QQuickItem* visibleBelow(QQuickItem* item, const QString& name) {
  if (!item || !item->isVisible()) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = visibleBelow(child, name)) return found;
  }
  return nullptr;
}

void collectTexts(QQuickItem* item, QStringList& out) {
  if (!item || !item->isVisible()) return;
  // Matching by class name needs no private Qt header. Text inputs are a different class, so what
  // is typed in a field is not collected.
  if (item->inherits("QQuickText")) out.append(item->property("text").toString());
  for (QQuickItem* child : item->childItems()) collectTexts(child, out);
}

}  // namespace

QQuickItem* SheetTest::host(const QString& body) {
  return board.components.create(body, {{"model", QVariant::fromValue<QObject*>(board.model.get())}});
}

QQuickItem* SheetTest::find(const QString& name) const {
  return visibleBelow(board.components.scene.window.contentItem(), name);
}

QStringList SheetTest::texts(const QString& name) const {
  QStringList out;
  collectTexts(find(name), out);
  return out;
}

void SheetTest::click(QQuickItem* item) {
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(&board.components.scene.window, Qt::LeftButton, {}, board.centre(item));
  board.components.scene.settle();
}

void SheetTest::type(const char* text) {
  for (const char* c = text; *c; ++c) QTest::keyClick(&board.components.scene.window, *c);
}

void SheetTest::key(Qt::Key key) {
  QTest::keyClick(&board.components.scene.window, key);
  board.components.scene.settle();
}

void SheetTest::shoot(const QString& name) {
  const QString folder = QStringLiteral(TARNWICK_BUILD_DIR) + "/";
  board.components.setDark(false);
  board.save(folder + name + ".png");
  board.components.setDark(true);
  board.save(folder + name + "-dark.png");
  // The theme outlasts this call, so it goes back to light for the steps that follow.
  board.components.setDark(false);
}

bool SheetTest::waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 10000); }

QString hostedSheet(const QString& openFlag, const QString& content) {
  // Both values go into one arg() call, so a %1 inside `content` would not be replaced in turn.
  return QStringLiteral(R"(
Rectangle {
    id: page
    required property QtObject model
    width: 960
    height: 720
    color: Tones.bgBoard
    SheetHost {
        open: page.model.%1
        onDismissed: page.model.%1 = false
        content: %2
    }
})")
      .arg(openFlag, content);
}

QString textOf(QQuickItem* item, const QString& name) {
  QQuickItem* found = findItem(item, name);
  return found ? found->property("text").toString() : QString();
}

}  // namespace tarnwick::test
