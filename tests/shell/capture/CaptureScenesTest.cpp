// The task scenes of capture mode inside the whole shell: the coordinator
// seeds the demo projects, opens the scene's task and signals ready with the
// detail on screen.
#include <memory>

#include <QSignalSpy>

#include "shell/CaptureCoordinator.h"
#include "shell/ShellFixture.h"
#include "loading/TaskDetailVM.h"
#include "model/Navigation.h"

namespace tarnwick::test {
namespace {

using CaptureScenesTest = ShellTest;

TEST_F(CaptureScenesTest, TaskScenesOpenTheirTaskBeforeTheReadyPoint) {
  struct Scene {
    const char* name;
    const char* key;
  };
  for (const Scene& scene : {Scene{"task-detail", "NRV-31"}, Scene{"task-tokens", "NRV-26"}}) {
    SCOPED_TRACE(scene.name);
    app.reset();
    openDatabase();
    CaptureConfig capture;
    capture.scene = scene.name;
    capture.appearance = CaptureConfig::Appearance::light;
    TarnwickApp& shell = start(capture);
    std::unique_ptr<CaptureCoordinator> coordinator = CaptureCoordinator::startAfterLaunch(shell);
    ASSERT_NE(coordinator, nullptr);
    QSignalSpy ready(coordinator.get(), &CaptureCoordinator::readySignalled);
    ASSERT_TRUE(ready.wait(120000));
    AppModel& model = *shell.model();
    ASSERT_TRUE(model.navigation().openDetail().has_value());
    EXPECT_EQ(model.navigation().openDetail()->key, scene.key);
    EXPECT_TRUE(model.navigation().openDetail()->usage.has_value());
    EXPECT_TRUE(shows("taskDetailPage"));
    EXPECT_TRUE(shows("propertiesPanelSlot"));
    coordinator.reset();
  }
}

}  // namespace
}  // namespace tarnwick::test
