// The settings window's computed texts.
#include <gtest/gtest.h>

#include "model/settings/SettingsTexts.h"

namespace tarnwick::test {
namespace {

TEST(SettingsTexts, VersionAndSite) {
  EXPECT_EQ(SettingsTexts::versionLine("0.1.0"), "Version 0.1.0");
  // An empty version shows a dash, so the line never ends in a bare space.
  EXPECT_EQ(SettingsTexts::versionLine(""), "Version \u2014");
  EXPECT_EQ(SettingsTexts::siteHost(QUrl("https://tarnwick.app/about")), "tarnwick.app");
}

TEST(SettingsTexts, LastScanIsTheLocalTimeOfDayInTheLocalesShortForm) {
  // The 33 seconds share no digits with 14:05 or 2:05, so a text that shows seconds is caught by
  // looking for "33".
  const QDateTime scan(QDate(2026, 1, 21), QTime(14, 5, 33), Qt::UTC);
  EXPECT_EQ(SettingsTexts::lastScanned(scan, QLocale(QLocale::English, QLocale::UnitedKingdom)),
            "Last scanned 14:05");
  // The 12-hour form's space before "PM" differs between CLDR versions.
  const QString twelveHour = SettingsTexts::lastScanned(scan, QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_TRUE(twelveHour.startsWith("Last scanned 2:05") && twelveHour.endsWith("PM")) << twelveHour.toStdString();
  // Locales whose short form has seconds show none either.
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                QLocale(QLocale::Finnish, QLocale::Finland)}) {
    const QString text = SettingsTexts::lastScanned(scan, locale);
    // Locales separate hours and minutes differently, so only the digits are checked here, not the
    // sign between them.
    EXPECT_TRUE(text.startsWith("Last scanned 14") && text.contains("05") && !text.contains("33"))
        << text.toStdString();
  }
  EXPECT_EQ(SettingsTexts::lastScanned(scan, QLocale::c()), "Last scanned 14:05");
}

TEST(SettingsTexts, ImportQuestionPreviewAndResult) {
  EXPECT_EQ(SettingsTexts::importQuestion(1), "Import 1 task?");
  EXPECT_EQ(SettingsTexts::importQuestion(7), "Import 7 tasks?");
  EXPECT_EQ(SettingsTexts::importResult(1), "Imported 1 task.");
  // Zero takes the plural; only exactly one takes the singular.
  EXPECT_EQ(SettingsTexts::importResult(0), "Imported 0 tasks.");
  std::vector<TodoImport::ImportedTask> items;
  // i % 3 == 0 marks tasks 3 and 6 as done.
  for (int i = 1; i <= 7; ++i) items.push_back({"Task " + std::to_string(i), i % 3 == 0, {}});
  // Done items get a tick and open ones a bullet. Five of the seven are listed, so the ticked task
  // 6 does not appear, and no line break follows the last one.
  EXPECT_EQ(SettingsTexts::importPreview(items), "\u2022 Task 1\n\u2022 Task 2\n\u2713 Task 3\n\u2022 Task 4\n\u2022 Task 5");
  EXPECT_EQ(SettingsTexts::importPreview({items.front()}), "\u2022 Task 1");
}

TEST(SettingsTexts, AgentRemoval) {
  EXPECT_EQ(SettingsTexts::removeAgentTitle("Bot"), "Remove Bot from Tarnwick?");
  EXPECT_EQ(SettingsTexts::removeAgentButton("Bot"), "Remove Bot");
  EXPECT_EQ(SettingsTexts::deleteAgentTooltip(true), "Remove this agent from Tarnwick");
  // The flag says whether the agent can be deleted; when it cannot, the tooltip gives the reason
  // and names hiding as the other way.
  EXPECT_EQ(SettingsTexts::deleteAgentTooltip(false), "Has activity \u2014 hide it instead");
}

}  // namespace
}  // namespace tarnwick::test
