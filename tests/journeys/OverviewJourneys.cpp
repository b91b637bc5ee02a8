// Journeys over the overview: usage arriving for the shown project (none to
// some, some to more), the range switched there and back, and a project
// switch while the overview is shown.
#include <chrono>

#include "journeys/Journey.h"
#include "support/app/SeedLibrary.h"
#include "model/AppModel.h"
#include "model/BoardTab.h"
#include "model/OverviewRange.h"
#include "model/Navigation.h"
#include "model/OverviewMetrics.h"

namespace tarnwick::test {
namespace {

class OverviewJourney : public JourneyTest, public ::testing::WithParamInterface<QSize> {
 protected:
  OverviewJourney() {
    quiet = seedLibrary(*writer, "Quillmark", "QM");
    busy = seedLibrary(*writer, "Harrow", "HR");
    usage(busy.projectId, busy.oneLine[0], daysAgo(1), 1'800'000);
  }

  // The journey clock's time `days` days before now.
  std::string daysAgo(int days) const { return Timestamp::string(clock.now() - std::chrono::hours(24 * days)); }

  // `tokens` input tokens spent at `at`, as the usage scan records them.
  void usage(const std::string& projectId, const std::string& taskId, const std::string& at, int64_t tokens) {
    recordUsage(*database, "m" + std::to_string(++rows), projectId, taskId, at, tokens);
  }

  void overviewLoaded(AppModel& m) {
    QFuture<void> load = m.overview().load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return load.isFinished(); }, 10000));
  }

  // The first step of both journeys: the overview of the project without usage.
  void showQuietOverview(AppModel& m) {
    m.switchProject(QString::fromStdString(quiet.projectId));
    refreshed();
    step("show the overview without usage", [&] {
      m.navigation().select(BoardTab::overview);
      ASSERT_TRUE(QTest::qWaitFor([&] { return shows("overviewView"); }, 10000));
      overviewLoaded(m);
    });
  }

  Library quiet;
  Library busy;
  int rows = 0;
};

TEST_P(OverviewJourney, UsageArrivesRangesSwitchAndProjectsChange) {
  AppModel& m = begin(GetParam());
  showQuietOverview(m);
  step("usage arrives (none to some)", [&] {
    usage(quiet.projectId, quiet.oneLine[0], daysAgo(0), 2'000'000);
    overviewLoaded(m);
  });
  step("more usage arrives", [&] {
    usage(quiet.projectId, quiet.twoLine[0], daysAgo(2), 9'000'000);
    overviewLoaded(m);
  });
  auto range = [&](OverviewRange to) {
    return [&m, to] {
      QFuture<void> load = m.overview().setRange(to);
      ASSERT_TRUE(QTest::qWaitFor([&] { return load.isFinished(); }, 10000));
    };
  };
  roundTrip("7 to 30 days and back", range(OverviewRange::month), range(OverviewRange::week));
  roundTrip("7 days to all time and back", range(OverviewRange::all), range(OverviewRange::week));
  auto project = [&](const std::string& id) {
    return [&m, this, id] {
      m.switchProject(QString::fromStdString(id));
      refreshed();
      overviewLoaded(m);
    };
  };
  roundTrip("switch project while shown", project(busy.projectId), project(quiet.projectId));
}

TEST_P(OverviewJourney, SwitchingToAProjectWithUsage) {
  AppModel& m = begin(GetParam());
  showQuietOverview(m);
  step("switch to the project with usage", [&] {
    m.switchProject(QString::fromStdString(busy.projectId));
    refreshed();
    overviewLoaded(m);
  });
}

INSTANTIATE_TEST_SUITE_P(Sizes, OverviewJourney, ::testing::ValuesIn(JourneyTest::sizes()),
                         [](const auto& info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
}  // namespace tarnwick::test
