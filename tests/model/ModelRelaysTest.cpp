// QML watches the model while the state lives in the families: every signal
// the model declares must reach it exactly once per real change of its
// family. The table below is checked against the model's meta-object, so a
// signal added to the model without a way to drive it here fails the test,
// and so does a relay connected twice or not at all.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include <QCoreApplication>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>

#include "ModelFixture.h"
#include "support/app/FakeFileChooser.h"
#include "loading/BoardFilter.h"
#include "loading/PlanDetailVM.h"
#include "loading/TaskDetailVM.h"
#include "model/AgentSetup.h"
#include "model/BoardLists.h"
#include "model/BoardRefresh.h"
#include "model/BoardTab.h"
#include "model/GitSchedule.h"
#include "model/MenuLists.h"
#include "model/Navigation.h"
#include "model/Notices.h"
#include "model/OverviewMetrics.h"
#include "model/OverviewRange.h"
#include "model/PaletteSearch.h"
#include "model/ProjectEdits.h"
#include "model/PromptCopies.h"
#include "model/TaskCreation.h"
#include "model/Trash.h"
#include "model/UsageTracking.h"

namespace tarnwick::test {
namespace {

using namespace std::chrono_literals;

// The names of the model's own signals, in declaration order.
std::vector<std::string> modelSignalNames() {
  std::vector<std::string> names;
  const QMetaObject& meta = AppModel::staticMetaObject;
  for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
    const QMetaMethod method = meta.method(i);
    if (method.methodType() == QMetaMethod::Signal) names.push_back(method.name().toStdString());
  }
  return names;
}

// What QML reads through the properties that `signal` notifies.
std::map<std::string, QVariant> propertiesNotifiedBy(const AppModel& model, const std::string& signal) {
  std::map<std::string, QVariant> values;
  const QMetaObject& meta = AppModel::staticMetaObject;
  for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
    const QMetaProperty property = meta.property(i);
    if (property.hasNotifySignal() && property.notifySignal().name().toStdString() == signal) {
      values[property.name()] = property.read(&model);
    }
  }
  return values;
}

TEST_F(ModelTest, EverySignalOfTheModelIsRelayedFromItsFamilyOnceOnARealChange) {
  const std::string p = project("Tarn", "TW");
  task(p, "A");
  const std::string gone = project("Gone", "GO");
  writer->softDeleteProject(gone, "human");
  // The model's own answers to QML's file and folder questions come through
  // a chooser that answers at once.
  FakeFileChooser chooser;
  chooser.folder = folder / "chosen";
  Platform withChooser = platform();
  withChooser.fileChooser = &chooser;
  model = std::make_unique<AppModel>(database, AppModel::defaultYou(), false, std::nullopt, withChooser);
  AppModel& m = *model;
  Navigation& nav = m.navigation();
  PaletteSearch& palette = m.palette();
  AgentSetup& setup = m.agentSetup();

  // Drivers run in this order on one model; later ones may lean on the board
  // the first one loaded. Store changes go through the writer and a refresh,
  // the rest through the family's own setter or action.
  struct Relay {
    const char* signal;
    std::function<void()> change;
    // Runs before the count starts: lets background work a refresh queued
    // (the menu lists) land first, so only the change itself is counted.
    std::function<void()> settle = [] {};
  };
  const auto menusSettled = [&] { ASSERT_TRUE(finished(m.menus().refresh())); };
  const std::vector<Relay> relays{
      {"loadedChanged", [&] { refreshed(); }},
      {"boardMotionChanged",
       [&] {
         task(p, "B");
         refreshed();
       }},
      {"ringTriggerChanged", [&] { clock.advance(0ms); }},
      {"activityRowsChanged",
       [&] {
         task(p, "C");
         refreshed();
       }},
      {"activitySinceOnlyChanged", [&] { m.boardLists().setActivitySinceOnly(true); }},
      {"filterChanged", [&] { m.boardLists().setFilter(BoardFilter{.blockedOnly = true}); }},
      {"overviewMetricsChanged", [&] { ASSERT_TRUE(finished(m.overview().load())); }},
      {"overviewRangeChanged", [&] { ASSERT_TRUE(finished(m.overview().setRange(OverviewRange::month))); }},
      {"currentTabChanged", [&] { nav.setCurrentTab(BoardTab::list); }},
      {"inspectorVisibleChanged", [&] { nav.setInspectorVisible(!nav.inspectorVisible()); }},
      {"backlogOpenChanged", [&] { nav.setBacklogOpen(!nav.backlogOpen()); }},
      {"createSheetChanged", [&] { nav.setCreateSheet(AppModel::CreateKind::bug); }},
      {"openDetailChanged", [&] { nav.setOpenDetail(TaskDetailVM{}); }},
      {"openPlanDetailChanged", [&] { nav.setOpenPlanDetail(PlanDetailVM{}); }},
      {"windowVisibleChanged", [&] { nav.setWindowVisible(!nav.windowVisible()); }},
      {"selectedCardIDChanged", [&] { nav.setSelectedCardID("t-1"); }},
      {"searchTextChanged", [&] { palette.setSearchText("tarn"); }},
      {"searchFocusTokenChanged", [&] { palette.setSearchFocusToken(palette.searchFocusToken() + 1); }},
      {"paletteOpenChanged", [&] { palette.setOpen(true); }},
      {"paletteQueryChanged", [&] { palette.setQuery("q"); }},
      {"paletteSelectionChanged", [&] { palette.setSelection(2); }},
      {"connectOpenChanged", [&] { setup.setOpen(true); }},
      {"connectStatesChanged",
       [&] {
         setup.setStates({{"codex", ConnectState::done()}});
       }},
      {"connectTestMessageChanged", [&] { setup.setTestMessage("Testing\u2026"); }},
      {"connectHighlightIDChanged", [&] { setup.setHighlightID("codex"); }},
      {"trashOpenChanged", [&] { m.trash().setOpen(true); }},
      {"projectSettingsOpenChanged", [&] { m.projects().setSettingsOpen(true); }},
      {"currentBranchChanged", [&] { m.git().setCurrentBranch("main"); }},
      {"gitUnavailableChanged", [&] { m.git().setGitUnavailable(!m.git().gitUnavailable()); }},
      {"databaseBusyChanged", [&] { m.notices().setDatabaseBusy(true); }},
      {"installBannerDismissedChanged", [&] { m.notices().setInstallBannerDismissed(true); }},
      {"usageTrackingEnabledChanged", [&] { m.usage().setEnabled(!m.usage().enabled()); }},
      {"showUsagePromptChanged", [&] { m.usage().setShowPrompt(!m.usage().showPrompt()); }},
      {"lastQuickAddProjectIDChanged", [&] { m.creation().setLastQuickAddProjectID("p-1"); }, menusSettled},
      {"detailPromptVisibleChanged", [&] { m.prompts().setDetailPromptVisible(!m.prompts().detailPromptVisible()); }},
      {"detailPromptCopiedChanged", [&] { m.prompts().setDetailPromptCopied(!m.prompts().detailPromptCopied()); }},
      {"setupPromptCopiedChanged", [&] { m.prompts().setSetupPromptCopied(!m.prompts().setupPromptCopied()); }},
      {"noticeChanged", [&] { m.notices().show("Saved."); }},
      {"projectRestored", [&] { m.trash().restoreProjectAndTell(gone); }},
      {"projectSettingsResult", [&] { m.projects().submitPrefix("TR"); }},
      {"projectRenameResult", [&] { ASSERT_TRUE(finished(m.projects().rename(p, "Tarn Two"))); }},
      {"projectFolderChosen", [&] { m.chooseProjectFolder(); }},
  };

  // The signals whose properties need not read differently after the change:
  // the activity marker moves only when the person has seen the rows.
  const std::set<std::string> sameValueAllowed{"activityRowsChanged"};

  std::vector<std::string> driven;
  for (const Relay& relay : relays) driven.emplace_back(relay.signal);
  std::vector<std::string> declared = modelSignalNames();
  std::sort(declared.begin(), declared.end());
  std::vector<std::string> drivenSorted = driven;
  std::sort(drivenSorted.begin(), drivenSorted.end());
  ASSERT_EQ(drivenSorted, declared) << "every signal of the model needs a driver here, and only those";

  const QMetaObject& meta = AppModel::staticMetaObject;
  for (const Relay& relay : relays) {
    SCOPED_TRACE(relay.signal);
    const QByteArray name(relay.signal);
    QMetaMethod signal;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
      if (meta.method(i).methodType() == QMetaMethod::Signal && meta.method(i).name() == name) signal = meta.method(i);
    }
    ASSERT_TRUE(signal.isValid());
    relay.settle();
    const std::map<std::string, QVariant> before = propertiesNotifiedBy(m, relay.signal);
    QSignalSpy spy(&m, signal);
    relay.change();
    // Results that come back from a worker arrive a moment later.
    waitUntil([&] { return spy.count() > 0; });
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
    const std::map<std::string, QVariant> after = propertiesNotifiedBy(m, relay.signal);
    if (!before.empty() && !sameValueAllowed.count(relay.signal)) {
      EXPECT_NE(before, after) << "a notification without a change QML can read";
    }
  }
}

}  // namespace
}  // namespace tarnwick::test
