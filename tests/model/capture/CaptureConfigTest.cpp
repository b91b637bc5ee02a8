// Capture mode from the launch arguments, the fixed clock and task keys.
#include <ctime>

#include <gtest/gtest.h>

#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "model/CaptureConfig.h"
#include "support/TempEnv.h"

namespace tarnwick {
namespace {

using Args = std::vector<std::string>;

std::optional<CaptureConfig> parse(Args rest) {
  rest.insert(rest.begin(), "/opt/Tarnwick.app/Contents/MacOS/Tarnwick");
  return CaptureConfig::fromLaunch(rest);
}

TEST(CaptureConfigTest, NormalModeWithoutAUsableScene) {
  const Args others = {"-TarnwickCaptureLibrary", "real", "-TarnwickCaptureAppearance", "light",
                       "-TarnwickCaptureOutReady", "/tmp/r.json", "-TarnwickCaptureTaskKey", "NRV-1",
                       "-TarnwickCaptureExport", "/tmp/e.json"};
  EXPECT_EQ(parse(others), std::nullopt);
  Args last = others;
  last.push_back("-TarnwickCaptureScene");
  EXPECT_EQ(parse(last), std::nullopt);
  Args empty = {"-TarnwickCaptureScene", "", "-TarnwickCaptureLibrary", "real"};
  EXPECT_EQ(parse(empty), std::nullopt);
  // The first occurrence decides, so a later usable scene does not help.
  EXPECT_EQ(parse({"-TarnwickCaptureScene", "", "-TarnwickCaptureScene", "board-hero"}), std::nullopt);
  EXPECT_EQ(CaptureConfig::fromLaunch({}), std::nullopt);
}

TEST(CaptureConfigTest, ReadsEveryArgumentInAnyOrder) {
  auto config = parse({"-NSDocumentRevisionsDebugMode", "YES", "-TarnwickCaptureExport", "/tmp/e.json",
                       "-TarnwickCaptureTaskKey", "NRV-12", "-TarnwickCaptureAppearance", "light",
                       "-TarnwickCaptureOutReady", "/tmp/r.json", "-TarnwickCaptureLibrary", "real",
                       "-TarnwickCaptureScene", "task-detail"});
  ASSERT_TRUE(config);
  CaptureConfig expected;
  expected.scene = "task-detail";
  expected.library = CaptureConfig::Library::real;
  expected.appearance = CaptureConfig::Appearance::light;
  expected.outReady = "/tmp/r.json";
  expected.taskKey = "NRV-12";
  expected.exportPath = "/tmp/e.json";
  EXPECT_EQ(*config, expected);
}

TEST(CaptureConfigTest, DefaultsAndExactValues) {
  struct Case {
    Args args;
    CaptureConfig::Library library;
    CaptureConfig::Appearance appearance;
  };
  using L = CaptureConfig::Library;
  using A = CaptureConfig::Appearance;
  const std::vector<Case> cases = {
      {{"-TarnwickCaptureScene", "x"}, L::demo, A::dark},
      {{"-TarnwickCaptureScene", "x", "-TarnwickCaptureLibrary", "Real"}, L::demo, A::dark},
      {{"-TarnwickCaptureScene", "x", "-TarnwickCaptureAppearance", "Light"}, L::demo, A::dark},
      {{"-TarnwickCaptureScene", "x", "-TarnwickCaptureLibrary", "real", "-TarnwickCaptureLibrary", "demo"},
       L::real, A::dark},
      {{"-TarnwickCaptureScene", "x", "-TarnwickCaptureAppearance", "dark", "-TarnwickCaptureAppearance", "light"},
       L::demo, A::dark},
      {{"-TarnwickCaptureScene", "x", "-TarnwickCaptureAppearance"}, L::demo, A::dark},
  };
  for (const Case& c : cases) {
    auto config = parse(c.args);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->scene, "x");
    EXPECT_EQ(config->library, c.library);
    EXPECT_EQ(config->appearance, c.appearance);
    EXPECT_EQ(config->outReady, std::nullopt);
    EXPECT_EQ(config->taskKey, std::nullopt);
    EXPECT_EQ(config->exportPath, std::nullopt);
  }
}

TEST(CaptureConfigTest, ValuesAreTakenVerbatim) {
  // An empty export path still means export mode.
  auto exporting = parse({"-TarnwickCaptureScene", "board-hero", "-TarnwickCaptureExport", ""});
  ASSERT_TRUE(exporting);
  EXPECT_EQ(exporting->exportPath, std::optional<std::string>(""));

  // The scene's value may itself be an argument name; that name's first
  // occurrence is then the scene's value, so "real" follows it.
  auto nested = parse({"-TarnwickCaptureScene", "-TarnwickCaptureLibrary", "real"});
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->scene, "-TarnwickCaptureLibrary");
  EXPECT_EQ(nested->library, CaptureConfig::Library::real);
}

TEST(CaptureConfigTest, FixedNowIsNoonInTheCurrentTimeZone) {
  struct Case {
    const char* zone;
    const char* expected;
  };
  const std::vector<Case> cases = {{"UTC", "2026-01-21T12:00:00.000Z"}, {"Etc/GMT-2", "2026-01-21T10:00:00.000Z"}};
  for (const Case& c : cases) {
    test::ScopedEnv zone("TZ", c.zone);
    ::tzset();
    EXPECT_EQ(Timestamp::string(CaptureConfig::computeFixedNow()), c.expected) << c.zone;
    EXPECT_EQ(CaptureConfig::computeFixedNow(), CaptureConfig::computeFixedNow());
  }
  ::tzset();
  EXPECT_EQ(CaptureConfig::fixedNow(), CaptureConfig::fixedNow());
}

TEST(CaptureConfigTest, SplitsTaskKeys) {
  using Parts = CaptureConfig::TaskKeyParts;
  EXPECT_EQ(CaptureConfig::splitTaskKey("NRV-31"), (Parts{"NRV", 31}));
  EXPECT_EQ(CaptureConfig::splitTaskKey("NRV--31"), (Parts{"NRV", 31}));
  EXPECT_EQ(CaptureConfig::splitTaskKey("-NRV-31-"), (Parts{"NRV", 31}));
  for (const char* bad : {"NRV31", "NRV-3-1", "NRV-x", "", "-", "NRV-", "NRV-3x", "NRV- 3", "NRV-+3",
                          "NRV-99999999999999999999"}) {
    EXPECT_EQ(CaptureConfig::splitTaskKey(bad), std::nullopt) << bad;
  }
}

TEST(CaptureConfigTest, FindsTasksByCurrentPrefixOnly) {
  test::TempDir folder;
  auto database = TarnwickDatabase::open(folder / "tarnwick.sqlite");
  Writer writer(database);
  const std::string projectId = writer.createProject("Norvel", std::nullopt, "NRV", "human").project.id;
  const Task first = writer.addTasks(projectId, {TaskInput("One")}, "human").front();
  writer.softDeleteTask(first.id, "human");

  EXPECT_EQ(CaptureConfig::taskID(database, "NRV-1"), first.id);  // trashed tasks count
  EXPECT_EQ(CaptureConfig::taskID(database, "NRV--1"), first.id);
  EXPECT_EQ(CaptureConfig::taskID(database, "nrv-1"), std::nullopt);
  EXPECT_EQ(CaptureConfig::taskID(database, "NRV-2"), std::nullopt);
  EXPECT_EQ(CaptureConfig::taskID(database, "NRV-99999999999999999999"), std::nullopt);
  EXPECT_EQ(CaptureConfig::taskID(nullptr, "NRV-1"), std::nullopt);

  writer.renameProjectPrefix(projectId, "NOV", "human");
  EXPECT_EQ(CaptureConfig::taskID(database, "NRV-1"), std::nullopt);
  EXPECT_EQ(CaptureConfig::taskID(database, "NOV-1"), first.id);
}

}  // namespace
}  // namespace tarnwick
