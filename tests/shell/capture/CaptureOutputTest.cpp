// The capture files' contents and the board-planned preparation, on a real
// database seeded with the demo projects.
#include <fstream>
#include <iterator>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "core/Writer.h"
#include "core/usage/Pricing.h"
#include "data/TarnwickDatabase.h"
#include "model/DemoProject.h"
#include "shell/CaptureCoordinator.h"
#include "shell/CaptureOutput.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

// Calls the capture code directly, without starting the app: the text of the ready file and of the
// export, the writing of files, the staged connect scenes and the planned board. The data tests
// share one path: DemoProject::load fills a new database, preparePlannedState may add tasks, and
// demoExport turns the rows into figures. This one fixed moment is passed to each of those steps,
// so dates, cycle times and session times come out the same on any day. The demo has to be loaded
// first; without it both later steps return nothing.
Timestamp::Date seedTime() { return *Timestamp::date("2026-01-21T12:00:00.000Z"); }

// The price list the bundle ships.
PricingTable shippedPrices() {
  // Looked up from the program's folder inside the built bundle, so the bundle has to exist before
  // the cost tests run. The expected costs below follow from this list: a changed price means
  // changed numbers there.
  return Pricing::load(Pricing::bundledPath(std::filesystem::path(TARNWICK_BUILD_DIR) / "Tarnwick.app" / "Contents" /
                                            "MacOS"));
}

class CaptureOutputTest : public ::testing::Test {
 protected:
  // `folder` is declared before `database`, so the directory exists when the file is opened, and
  // the database handle is released before the folder object goes.
  CaptureOutputTest() : database(TarnwickDatabase::open(folder / "tarnwick.sqlite")) {}

  TempDir folder;
  std::shared_ptr<TarnwickDatabase> database;
};

TEST_F(CaptureOutputTest, ReadyFileKeepsItsOrderAndIsCompact) {
  // The frame is given in whole numbers but must be written as 40.0 and 1440.0. Comparing the raw
  // text pins that, the order of the fields and the absence of spaces.
  CaptureOutput::ReadyFile ready{"board-hero", "light", 4194313, {40, 40, 1440, 900}, 4242};
  EXPECT_EQ(CaptureOutput::readyJson(ready),
            R"({"ready":true,"scene":"board-hero","appearance":"light","windowID":4194313,)"
            R"("frame":{"x":40.0,"y":40.0,"w":1440.0,"h":900.0},"pid":4242})");
  // Without a window the frame is the default one rather than a failure.
  EXPECT_EQ(CaptureOutput::topLeftFrame(nullptr), CaptureOutput::Frame{});
}

TEST_F(CaptureOutputTest, WritesFilesWholeOrNotAtAll) {
  const std::string path = (folder / "out.json").string();
  ASSERT_TRUE(CaptureOutput::writeAtomically(path, "{\"a\":1}"));
  // The second text is shorter than the first, so bytes left over from the earlier file would show
  // in the comparison below.
  ASSERT_TRUE(CaptureOutput::writeAtomically(path, "{}"));
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{}");
  // A missing parent folder is reported as failure and not created; an empty path fails as well.
  EXPECT_FALSE(CaptureOutput::writeAtomically((folder / "missing" / "out.json").string(), "{}"));
  EXPECT_FALSE(CaptureOutput::writeAtomically("", "{}"));
}

TEST_F(CaptureOutputTest, ExportsNothingWithoutTheDemoProject) {
  // A project alone is not enough: the export looks for the demo project and gives nullopt when
  // the database holds only others.
  Writer(database).createProject("Mine", std::nullopt, "MINE", "human");
  EXPECT_EQ(CaptureOutput::demoExport(*database, seedTime(), shippedPrices()), std::nullopt);
}

TEST_F(CaptureOutputTest, StagesTheConnectScenes) {
  using K = AgentKind;
  const auto codex = CaptureCoordinator::connectStaging("connect-codex");
  ASSERT_TRUE(codex);
  EXPECT_EQ(codex->highlight, K::codex);
  const std::map<AgentKind, ConnectState> expected = {{K::claudeCode, ConnectState::done()},
                                                      {K::cursor, ConnectState::busy()},
                                                      {K::codex, ConnectState::done()},
                                                      {K::claudeDesktop, ConnectState::idle()}};
  // The whole map is compared, so an agent too many or too few fails as much as a wrong state.
  EXPECT_EQ(codex->states, expected);
  const auto sheet = CaptureCoordinator::connectStaging("connect-sheet");
  const auto rules = CaptureCoordinator::connectStaging("add-rules");
  ASSERT_TRUE(sheet && rules);
  // Both scenes stage the same agent states; they are told apart by other means, and "add-rules"
  // highlights no agent.
  EXPECT_EQ(sheet->states, rules->states);
  EXPECT_EQ(rules->highlight, std::nullopt);
  EXPECT_EQ(CaptureCoordinator::connectStaging("connect-claude-desktop")->highlight, K::claudeDesktop);
  // A scene without connect staging gives nullopt, and so does a known name in other letter case.
  EXPECT_EQ(CaptureCoordinator::connectStaging("board-hero"), std::nullopt);
  EXPECT_EQ(CaptureCoordinator::connectStaging("Connect-sheet"), std::nullopt);
}

TEST_F(CaptureOutputTest, PlannedStateAddsFourFreshTasksAboveTheColumn) {
  // Before the demo is loaded there is no project to prepare, which is answered with nullopt.
  // Afterwards the same call returns the demo project's id.
  EXPECT_EQ(CaptureCoordinator::preparePlannedState(database, seedTime()), std::nullopt);
  DemoProject::load(database, seedTime());
  const auto norvel = DemoProject::existingId(*database);
  ASSERT_TRUE(norvel);
  EXPECT_EQ(CaptureCoordinator::preparePlannedState(database, seedTime()), norvel);

  database->read([&](SQLite::Database& db) {
    SQLite::Statement query(db,
                            "SELECT number, title, status, priority, sort_order FROM tasks "
                            "WHERE project_id = ? AND number >= 62 ORDER BY number");
    query.bind(1, *norvel);
    const std::vector<std::string> titles = {"Offline-first note store", "Link notes to each other",
                                             "Spotlight import", "Pin a note to the Dock"};
    for (int i = 0; i < 4; ++i) {
      // Inside this lambda a failed ASSERT leaves only the lambda; the checks after the read still
      // run.
      ASSERT_TRUE(query.executeStep());
      EXPECT_EQ(query.getColumn(0).getInt64(), 62 + i);
      EXPECT_EQ(query.getColumn(1).getString(), titles[static_cast<size_t>(i)]);
      EXPECT_EQ(query.getColumn(2).getString(), "todo");
      EXPECT_EQ(query.getColumn(3).getInt64(), 0);
      // From -938 for task 62 to -935 for task 65. Lower values stand higher in a lane, so the new
      // tasks lie above the seeded ones, in the order of their titles.
      EXPECT_EQ(query.getColumn(4).getDouble(), -938.0 + i);
    }
    EXPECT_FALSE(query.executeStep());
    // One hour before the seed time of 12:00, and with no current task: the three sessions must
    // look idle, not at work.
    SQLite::Statement sessions(db,
                               "SELECT count(*) FROM agent_sessions WHERE last_seen_at = "
                               "'2026-01-21T11:00:00.000Z' AND current_task_id IS NULL");
    sessions.executeStep();
    EXPECT_EQ(sessions.getColumn(0).getInt64(), 3);
  });

  // A second run finds 62 to 65 taken: nothing is added, nothing fails.
  EXPECT_EQ(CaptureCoordinator::preparePlannedState(database, seedTime()), norvel);
  database->read([&](SQLite::Database& db) {
    SQLite::Statement count(db, "SELECT count(*) FROM tasks WHERE project_id = ?");
    count.bind(1, *norvel);
    count.executeStep();
    EXPECT_EQ(count.getColumn(0).getInt64(), 28);
  });
}

TEST_F(CaptureOutputTest, ExportsTheDemoFigures) {
  DemoProject::load(database, seedTime());
  const auto exported = CaptureOutput::demoExport(*database, seedTime(), shippedPrices());
  ASSERT_TRUE(exported);
  const nlohmann::json& e = *exported;
  EXPECT_EQ(e["project"], "Norvel");
  EXPECT_EQ(e["keyPrefix"], "NRV");
  // The bundle's own run in CaptureExportIT expects the same counts, footer and totals, so a
  // change to the demo data has to be carried into both tests.
  EXPECT_EQ(e["boardCounts"], nlohmann::json::parse(R"({"backlog":7,"clipmereOpen":6,"done":10,"inProgress":1,
      "inReview":2,"norvelOpen":14,"todo":4})"));
  EXPECT_EQ(e["footer"]["agentShareText"], "Agents closed 89% of the work");
  EXPECT_EQ(e["footer"]["cycleMedianText"], "Median cycle time 3 days");
  EXPECT_EQ(e["footer"]["onTaskPercent"], 96);

  // One expected entry of the most expensive tasks. The list runs from the highest cost down, and
  // the position counts in the comparison.
  struct Fig {
    const char* key;
    const char* title;
    int64_t tokens;
    const char* tokensText;
    const char* costText;
    double cost;
  };
  // The token texts are rounded and lose trailing zeros: 1936000 becomes 1.94M, 1095500 becomes
  // 1.1M, and 141000 becomes 141k.
  const std::vector<Fig> expected = {
      {"NRV-26", "Global quick-capture hotkey", 1936000, "1.94M", "~$5.49", 5.489},
      {"NRV-31", "Full-text search for notes", 1095500, "1.1M", "~$3.51", 3.5115},
      {"NRV-44", "Markdown editor with live preview", 783500, "783.5k", "~$2.48", 2.4805},
      {"NRV-18", "Encrypted sync", 510500, "510.5k", "~$1.67", 1.6665},
      {"NRV-52", "Export to PDF and Markdown", 141000, "141k", "~$0.41", 0.4085},
      {"NRV-19", "Import from Apple Notes", 90000, "90k", "~$0.29", 0.2875},
      {"NRV-22", "Pin notes to the menu bar", 70000, "70k", "~$0.22", 0.21525},
  };
  const nlohmann::json& figs = e["mostExpensive"];
  // Must stop the test on a mismatch: indexing a constant JSON array past its end is undefined.
  ASSERT_EQ(figs.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(figs[i]["key"], expected[i].key);
    EXPECT_EQ(figs[i]["title"], expected[i].title);
    EXPECT_EQ(figs[i]["tokens"], expected[i].tokens);
    EXPECT_EQ(figs[i]["tokensText"], expected[i].tokensText);
    EXPECT_EQ(figs[i]["costText"], expected[i].costText);
    EXPECT_NEAR(figs[i]["cost"].get<double>(), expected[i].cost, 1e-9) << expected[i].key;
  }
  // More than the listed tasks: those seven add up to 4626500 tokens and 14.05875 dollars, so the
  // totals take in a further 198000 tokens and 0.66 dollars.
  EXPECT_EQ(e["totals"]["trackedTokens"], 4824500);
  EXPECT_EQ(e["totals"]["trackedTokensText"], "4.82M");
  // The total's text is rounded to whole dollars, 14.71875 to 15, while the single tasks above
  // keep their cents.
  EXPECT_EQ(e["totals"]["usdText"], "~$15");
  EXPECT_NEAR(e["totals"]["usd"].get<double>(), 14.71875, 1e-9);

  // Pretty, with every object's keys in alphabetical order.
  const std::string text = CaptureOutput::exportText(e);
  EXPECT_LT(text.find("\"boardCounts\""), text.find("\"footer\""));
  EXPECT_LT(text.find("\"backlog\""), text.find("\"clipmereOpen\""));
  EXPECT_NE(text.find("\n  "), std::string::npos);
}

}  // namespace
}  // namespace tarnwick::test
