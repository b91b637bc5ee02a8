// Usage tracking in the model: settings, the first-run question, the import
// loop and the one-import-at-a-time guard, on a real transcript folder.
#include <atomic>
#include <fstream>
#include <future>

#include <nlohmann/json.hpp>

#include "ServicesFixture.h"
#include "core/usage/UsageScanner.h"
#include "data/RecordFetch.h"
#include "model/platform/Platform.h"
#include "model/NewProjectOutcome.h"
#include "model/UsageTracking.h"
#include "support/app/QuietFor.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;
using Wait = Clock::WaitKind;

// Runs the model's usage tracking against one real transcript file and watches the stored
// settings, the imported rows, the repeating loop and the guard against overlapping imports.
// Imports finish in the background, so cases wait for lastScan before they count rows, while
// things that must not happen are watched for 100 ms. The fake clock drives the loop, so its
// interval passes only when a case advances it.
class UsageTrackingTest : public test::ServicesTest {
 protected:
  // The project's folder and the transcript's cwd are the same path, and the file holds a single
  // assistant message with token usage. A completed import therefore leaves exactly one row.
  UsageTrackingTest() {
    const std::string repo = (home() / "code" / "app").string();
    fs::create_directories(repo);
    writer_.createProject("App", repo, std::string("AP"), "human");
    nlohmann::json line = {{"type", "assistant"},
                           {"cwd", repo},
                           {"sessionId", "s1"},
                           {"timestamp", "2026-03-01T10:00:00.000Z"},
                           {"requestId", "req-1"},
                           {"message",
                            {{"id", "m1"},
                             {"model", "claude-opus-4-8"},
                             {"content", nlohmann::json::array()},
                             {"usage", {{"input_tokens", 100}, {"output_tokens", 1}}}}}};
    test::writeFile(UsageScanner::defaultClaudeProjectsRoot() / "-code-app" / "s1.jsonl", line.dump() + "\n");
  }

  int64_t usageRows() {
    return database_->read(
        [](SQLite::Database& db) { return RecordFetch::fetchCount(db, "SELECT COUNT(*) FROM token_usage"); });
  }
  std::optional<std::string> setting(const std::string& key) { return writer_.setting(key); }
};

TEST_F(UsageTrackingTest, FirstRunQuestionAnsweredYesStoresBothSettingsAndImports) {
  // Neither setting is stored yet, so loading them raises the question and leaves tracking off.
  ASSERT_TRUE(finish(model().usage().loadSettings()));
  EXPECT_TRUE(model().showUsagePrompt());
  EXPECT_FALSE(model().usageTrackingEnabled());

  model().answerUsagePrompt(true);
  EXPECT_FALSE(model().showUsagePrompt());
  ASSERT_TRUE(waitFor([&] { return model().usage().lastScan().has_value(); }));
  EXPECT_EQ(setting("usage.first_run_prompted"), "1");
  EXPECT_EQ(setting("usage.tracking_enabled"), "1");
  EXPECT_EQ(usageRows(), 1);
  EXPECT_TRUE(model().usage().hasLoop());
  // One pending wait of 300 seconds means that one loop is running and now waits for its next
  // round.
  EXPECT_EQ(clock_.pendingWaits(std::chrono::seconds(300), Wait::continuous), 1);
}

TEST_F(UsageTrackingTest, AnsweredNoStoresOffAndStartsNothing) {
  model().answerUsagePrompt(false);
  ASSERT_TRUE(waitFor([&] { return setting("usage.tracking_enabled").has_value(); }));
  EXPECT_EQ(setting("usage.first_run_prompted"), "1");
  EXPECT_EQ(setting("usage.tracking_enabled"), "0");
  // The condition names what must stay untrue for the whole 100 ms: a loop, or an imported row.
  EXPECT_TRUE(test::quietFor(100, [&] { return model().usage().hasLoop() || usageRows() != 0; }));
  ASSERT_TRUE(finish(model().usage().loadSettings()));
  EXPECT_FALSE(model().showUsagePrompt()) << "asked once";
}

TEST_F(UsageTrackingTest, OnlyExactlyOneCountsAsOn) {
  // Any value other than "1" reads as off, even one that sounds like yes.
  writer_.setSetting("usage.tracking_enabled", "yes");
  ASSERT_TRUE(finish(model().usage().loadSettings()));
  EXPECT_FALSE(model().usageTrackingEnabled());
}

TEST_F(UsageTrackingTest, UnderATestRunnerOnlyADirectScanImports) {
  // The variable's presence is enough, even when empty. Tracking can still be switched on and
  // reads as enabled, but no loop or import follows from it.
  application_.env()["XCTestConfigurationFilePath"] = "";
  writer_.setSetting("usage.tracking_enabled", "1");
  ASSERT_TRUE(finish(model().usage().loadSettings()));
  EXPECT_TRUE(model().usageTrackingEnabled());
  ASSERT_TRUE(finish(model().usage().setTracking(true)));
  EXPECT_TRUE(test::quietFor(100, [&] { return model().usage().hasLoop() || usageRows() != 0; }));
  EXPECT_FALSE(model().showUsagePrompt());

  // A direct scan does not go through that check, so the row arrives this time.
  model().usage().scan();
  ASSERT_TRUE(waitFor([&] { return model().usage().lastScan().has_value(); }));
  EXPECT_EQ(usageRows(), 1);
}

TEST_F(UsageTrackingTest, ScanDuringAnImportIsDroppedAndSwitchingOffLetsItFinish) {
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  std::atomic<int> imports{0};
  // The hook counts the import and then holds it until the gate opens. It has to run off the
  // test's thread, or the wait below could never go on.
  model().usage().setImportHook([&] {
    ++imports;
    open.wait();
  });
  ASSERT_TRUE(finish(model().usage().setTracking(true)));
  // The first import must be under way before the next scan is asked for, otherwise there would be
  // nothing for it to collide with.
  ASSERT_TRUE(waitFor([&] { return imports == 1; }));
  EXPECT_TRUE(model().usage().scanInFlight());
  model().usage().scan();
  clock_.advance(std::chrono::seconds(300));  // a timer tick meanwhile is dropped too

  // Switching off ends the loop at once but does not cancel the held import, which still stores
  // its row after the gate opens.
  ASSERT_TRUE(finish(model().usage().setTracking(false)));
  EXPECT_FALSE(model().usage().hasLoop());
  gate.set_value();
  ASSERT_TRUE(waitFor([&] { return model().usage().lastScan().has_value(); }));
  EXPECT_FALSE(model().usage().scanInFlight());
  EXPECT_EQ(usageRows(), 1);
  ASSERT_TRUE(waitFor([&] { return model().hasBoard(); })) << "the import ends with a refresh";
  // 600 seconds cover two of the loop's intervals. The count staying at 1 shows that neither the
  // scans dropped earlier nor a leftover timer ran an import afterwards.
  clock_.advance(std::chrono::seconds(600));
  EXPECT_TRUE(test::quietFor(100, [&] { return imports != 1; })) << "a scan after tracking was turned off";
}

}  // namespace
}  // namespace tarnwick
