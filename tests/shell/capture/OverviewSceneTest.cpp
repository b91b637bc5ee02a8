// The capture scene "overview" on the demo data: the 30-day figures of the
// demo project with their axis labels, as the capture script photographs them.
#include <QSignalSpy>

#include "shell/CaptureCoordinator.h"
#include "shell/ShellFixture.h"
#include "model/OverviewRange.h"
#include "model/OverviewMetrics.h"

namespace tarnwick::test {
namespace {

class OverviewSceneTest : public ShellTest {
 protected:
  QStringList textsNamed(QQuickItem* root, const QString& name) {
    QStringList out;
    for (QQuickItem* child : root->childItems()) {
      if (child->objectName() == name && child->isVisible()) out << child->property("text").toString();
      out << textsNamed(child, name);
    }
    return out;
  }
};

TEST_F(OverviewSceneTest, TheDemoOverviewLabelsItsThirtyDays) {
  openDatabase();
  CaptureConfig config;
  config.scene = "overview";
  config.appearance = CaptureConfig::Appearance::light;
  start(config);
  CaptureCoordinator coordinator(app->model(), config);
  QSignalSpy ready(&coordinator, &CaptureCoordinator::readySignalled);
  coordinator.run();
  ASSERT_TRUE(ready.wait(120000));
  EXPECT_EQ(app->model()->overview().range(), OverviewRange::month);
  EXPECT_EQ(textsNamed(window()->contentItem(), "tokensDayTick"),
            (QStringList{"23 Dec", "2 Jan", "11 Jan", "21 Jan"}));
  EXPECT_EQ(textsNamed(window()->contentItem(), "burnUpTick"), (QStringList{"23 Dec", "2 Jan", "11 Jan"}));
  shoot("overview-scene");
}

}  // namespace
}  // namespace tarnwick::test
