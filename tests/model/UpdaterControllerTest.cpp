// When the updater's schedule starts.
#include <gtest/gtest.h>

#include "model/UpdaterController.h"

namespace tarnwick {
namespace {

class CountingUpdater : public Updater {
 public:
  void start() override { ++starts; }
  void checkForUpdates() override {}
  bool canCheckForUpdates() const override { return true; }
  bool automaticallyChecksForUpdates() const override { return false; }
  void setAutomaticallyChecksForUpdates(bool) override {}
  int starts = 0;
};

TEST(UpdaterController, StartsOnlyWhenEnabledAndNoTestRunnerIsNamed) {
  struct Case {
    bool enabled;
    std::map<std::string, std::string> environment;
    bool started;
  } cases[] = {
      {true, {{"HOME", "/home/x"}}, true},
      {false, {}, false},
      {true, {{"XCTestConfigurationFilePath", ""}}, false},
  };
  for (const Case& c : cases) {
    CountingUpdater updater;
    // Constructing the controller is what starts the updater; no further call is made. The last
    // case shows that an empty variable is enough to prevent it.
    UpdaterController controller(updater, c.enabled, c.environment);
    EXPECT_EQ(controller.started(), c.started);
    EXPECT_EQ(updater.starts, c.started ? 1 : 0);
  }
}

}  // namespace
}  // namespace tarnwick
