#pragma once
// A board over a real database: a temp SQLite file filled through the
// Writer, a model loaded from it, and the board screens made in a test window.
#include <memory>
#include <string>

#include <QQuickItem>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "model/AppModel.h"
#include "qml/components/ComponentScene.h"
#include "support/TempEnv.h"
#include "support/app/FakeApplicationState.h"
#include "support/app/FakeClock.h"
#include "support/app/FakeFileChooser.h"
#include "support/app/FakePasteboard.h"
#include "support/app/SeedLibrary.h"
#include "model/platform/Platform.h"
#include "data/Enums.h"

namespace tarnwick::test {

class BoardScene : public SeedsThroughWriter {
 public:
  explicit BoardScene(QSize size = {1000, 640});
  ~BoardScene();

  // Builds the model (selecting the first project) and waits for its first load.
  AppModel& load();
  // Refreshes the model and waits for the refresh to end.
  void refresh();

  // The centre of `item` in window coordinates.
  QPoint centre(QQuickItem* item) const;
  // Presses at `from`, moves in steps to `to` and releases there.
  void drag(QPoint from, QPoint to);
  // Saves the window into the build folder as `name`.
  void save(const QString& name);

  TempDir folder;
  std::shared_ptr<TarnwickDatabase> database;
  std::shared_ptr<Writer> writer;
  FakeClock clock;
  FakeApplicationState application;
  FakePasteboard pasteboard;
  FakeFileChooser chooser;
  std::unique_ptr<AppModel> model;
  ComponentScene components;

 protected:
  const Writer& seedingWriter() const override { return *writer; }
};

// The lane card showing task `id` (null when none is shown).
QQuickItem* laneCard(QQuickItem* board, const QString& id);

}  // namespace tarnwick::test
