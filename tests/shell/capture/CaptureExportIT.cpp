// The bundle's binary in capture mode, offscreen on fresh folders: the demo
// export run, and a capture on real data that must leave the person's
// database as it was.
#include <chrono>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/TarnwickDatabase.h"
#include "model/DemoProject.h"
#include "shell/BundleRun.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Starts the built program as a separate process and judges it from outside, by its exit status
// and by the files it leaves behind. Each test first asserts that the program exists, then passes
// the capture arguments through runApp, requires exit status 0 and parses the JSON the run
// exported. All paths lie below the run's own root, where "support" holds the app's database, so a
// test can seed that database before the launch or look for it afterwards. Order matters in the
// second test: seed, close, take the bytes, run, compare.
class CaptureExportIT : public ::testing::Test {
 protected:
  // Runs the app with `arguments` and returns its exit status, or -1 when it
  // had not ended by itself after `limit` (it is killed then).
  int runApp(const std::vector<std::string>& arguments, std::chrono::seconds limit) {
    return BundleRun::waitExit(run.launch(BundleRun::builtProgram(), arguments), limit);
  }

  BundleRun run;
  // A reference into `run`, so `run` has to stay declared above it: members are initialised in the
  // order of their declaration.
  const fs::path& root = run.root.path();
};

TEST_F(CaptureExportIT, ExportRunSeedsWritesTheSummaryAndQuits) {
  ASSERT_TRUE(fs::exists(BundleRun::builtProgram())) << "build the bundle first";
  const fs::path exportFile = root / "demo.json";
  const fs::path readyFile = root / "ready.json";
  EXPECT_EQ(runApp({"-TarnwickCaptureScene", "x", "-TarnwickCaptureExport", exportFile.string(),
                    "-TarnwickCaptureOutReady", readyFile.string()},
                   90s),
            0);
  // A path for the ready file was given too, yet a run that exports must end without writing it.
  EXPECT_FALSE(fs::exists(readyFile));
  ASSERT_TRUE(fs::exists(exportFile));
  const nlohmann::json e = nlohmann::json::parse(BundleRun::bytesOf(exportFile));
  EXPECT_EQ(e["project"], "Norvel");
  EXPECT_EQ(e["keyPrefix"], "NRV");
  EXPECT_EQ(e["boardCounts"], nlohmann::json::parse(R"({"backlog":7,"clipmereOpen":6,"done":10,"inProgress":1,
      "inReview":2,"norvelOpen":14,"todo":4})"));
  EXPECT_EQ(e["footer"], nlohmann::json::parse(R"({"agentShareText":"Agents closed 89% of the work",
      "cycleMedianText":"Median cycle time 3 days","onTaskPercent":96})"));
  ASSERT_EQ(e["mostExpensive"].size(), 7u);
  EXPECT_EQ(e["mostExpensive"][0]["key"], "NRV-26");
  EXPECT_EQ(e["mostExpensive"][0]["costText"], "~$5.49");
  EXPECT_NEAR(e["mostExpensive"][0]["cost"].get<double>(), 5.489, 1e-9);
  EXPECT_EQ(e["mostExpensive"][6]["key"], "NRV-22");
  EXPECT_NEAR(e["mostExpensive"][6]["cost"].get<double>(), 0.21525, 1e-9);
  EXPECT_EQ(e["totals"]["trackedTokens"], 4824500);
  EXPECT_EQ(e["totals"]["usdText"], "~$15");
  EXPECT_NEAR(e["totals"]["usd"].get<double>(), 14.71875, 1e-9);
  // The demo went into the support folder's database.
  EXPECT_TRUE(fs::exists(root / "support" / "tarnwick.sqlite"));
}

TEST_F(CaptureExportIT, RealLibraryReadsAPrivateCopyAndRemovesIt) {
  ASSERT_TRUE(fs::exists(BundleRun::builtProgram())) << "build the bundle first";
  const fs::path real = root / "support" / "tarnwick.sqlite";
  {
    auto database = TarnwickDatabase::open(real);
    DemoProject::load(database, *Timestamp::date("2026-01-21T12:00:00.000Z"));
  }
  // Taken after the block above has dropped its database handle, so that this test's own
  // connection cannot change the file between the two readings.
  const std::string before = BundleRun::bytesOf(real);
  const fs::path exportFile = root / "real.json";
  EXPECT_EQ(runApp({"-TarnwickCaptureScene", "board-planned", "-TarnwickCaptureLibrary", "real",
                    "-TarnwickCaptureExport", exportFile.string()},
                   90s),
            0);
  ASSERT_TRUE(fs::exists(exportFile));
  EXPECT_EQ(nlohmann::json::parse(BundleRun::bytesOf(exportFile))["boardCounts"]["todo"], 4);
  EXPECT_EQ(BundleRun::bytesOf(real), before);
  // rfind with position 0 matches at the start of the name only, so npos means that the entry does
  // not begin with this prefix.
  for (const fs::directory_entry& entry : fs::directory_iterator(root / "run")) {
    EXPECT_EQ(entry.path().filename().string().rfind("tarnwick-evidence-", 0), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace tarnwick::test
