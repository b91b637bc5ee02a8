/*
 * Sets up a temp database, a writer on it, a model and a test window, and drives them for the
 * board tests. Tests seed through the writer first, then call load, which builds the model on the
 * fake platform and waits for a full refresh. Screens made afterwards hang under the component
 * scene's root and read that model, so the destructor removes them before it.
 */
#include "BoardScene.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "model/NewProjectOutcome.h"
#include "data/Enums.h"
#include "support/app/SeedLibrary.h"
#include "model/BoardRefresh.h"

#include <gtest/gtest.h>

#include <QTest>

namespace tarnwick::test {

BoardScene::BoardScene(QSize size) : components(size) {
  database = TarnwickDatabase::open(folder / "tarnwick.sqlite");
  writer = std::make_shared<Writer>(database);
}

BoardScene::~BoardScene() {
  // The screens read the model: take them down first.
  if (components.root) {
    // The loop runs over a copy of the child list, so it stays valid while each deleted child
    // removes itself from the root.
    for (QQuickItem* child : components.root->childItems()) delete child;
  }
  model.reset();
}

AppModel& BoardScene::load() {
  Platform platform;
  // The platform holds plain pointers to fakes owned by this scene, so they have to outlive the
  // model; the destructor resets the model before any of them goes.
  platform.clock = &clock;
  platform.application = &application;
  platform.appearance = &components.scene.system;
  platform.pasteboard = &pasteboard;
  platform.fileChooser = &chooser;
  model = std::make_unique<AppModel>(database, AppModel::defaultYou(), false, std::nullopt, platform);
  refresh();
  return *model;
}

void BoardScene::refresh() {
  QFuture<void> done = model->boardRefresh().refresh();
  // Waiting this way keeps the event loop running, so work queued to this thread can finish. After
  // 10 seconds it records a failure and carries on.
  EXPECT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 10000));
  components.scene.settle();
}

QPoint BoardScene::centre(QQuickItem* item) const {
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void BoardScene::drag(QPoint from, QPoint to) {
  QWindow* window = &components.scene.window;
  QTest::mousePress(window, Qt::LeftButton, {}, from);
  const int steps = 12;
  for (int i = 1; i <= steps; ++i) {
    // Going from x 0 to x 120 gives moves at 10, 20 and so on; the twelfth lands exactly on the
    // target before the release.
    QTest::mouseMove(window, from + (to - from) * i / steps, 10);
  }
  QTest::mouseRelease(window, Qt::LeftButton, {}, to, 10);
  components.scene.settle();
}

void BoardScene::save(const QString& name) { components.grab().save(name); }

QQuickItem* laneCard(QQuickItem* board, const QString& id) {
  // Only visible cards are searched, so a hidden card with this id also gives null.
  for (QQuickItem* card : visibleItems(board, QStringLiteral("laneCard"))) {
    if (card->property("taskId").toString() == id) return card;
  }
  return nullptr;
}

}  // namespace tarnwick::test
