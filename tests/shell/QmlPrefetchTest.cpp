// The main window's files compiled ahead on the QML engine's loader thread.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QTest>

#include "shell/QmlPrefetch.h"
#include "shell/TarnwickApp.h"

namespace tarnwick {
namespace {

TEST(QmlPrefetchTest, TheFirstWindowsFilesCompileAheadAndTheWindowsOwnLoadsFindThemReady) {
  std::unique_ptr<QQmlApplicationEngine> engine = TarnwickApp::makeEngine();
  const QList<QUrl> files = TarnwickApp::firstWindowFiles();
  QmlPrefetch prefetch(engine.get(), files);
  ASSERT_TRUE(QTest::qWaitFor([&] { return prefetch.finished() == files.size(); }, 30000));
  // Compiled whole and kept by the engine: a load of each, as the window and
  // its slots make them, is ready at once and without error.
  for (const QUrl& file : files) {
    QQmlComponent component(engine.get(), file);
    EXPECT_TRUE(component.isReady()) << file.toString().toStdString() << ": "
                                     << component.errorString().toStdString();
  }
}

}  // namespace
}  // namespace tarnwick
