// The families change their state through their own setters; QML and the
// shell watch the model. Each change must reach the model's signal exactly
// once, and what QML reads must follow.
#include "ModelFixture.h"
#include "model/bridge/KeyedListModel.h"
#include "model/AgentSetup.h"
#include "model/MenuLists.h"
#include "model/BoardLists.h"
#include "model/Notices.h"
#include "loading/BoardFilter.h"

namespace tarnwick::test {
namespace {

TEST_F(ModelTest, FamilyChangesNotifyThroughTheModelOnceAndOnlyOnAChange) {
  AppModel& m = makeModel();
  AgentSetup& setup = m.agentSetup();
  struct Case {
    const char* name;
    void (AppModel::*signal)();
    std::function<void()> change;
  };
  const std::vector<Case> cases{
      {"open", &AppModel::connectOpenChanged, [&] { setup.setOpen(true); }},
      {"states", &AppModel::connectStatesChanged,
       [&] {
         setup.setStates({{"codex", ConnectState::done()}});
       }},
      {"test message", &AppModel::connectTestMessageChanged, [&] { setup.setTestMessage("Testing\u2026"); }},
      {"highlight", &AppModel::connectHighlightIDChanged, [&] { setup.setHighlightID("codex"); }},
      {"filter", &AppModel::filterChanged, [&] { m.boardLists().setFilter(BoardFilter{.blockedOnly = true}); }},
      {"database busy", &AppModel::databaseBusyChanged, [&] { m.notices().setDatabaseBusy(true); }},
      {"install banner", &AppModel::installBannerDismissedChanged,
       [&] { m.notices().setInstallBannerDismissed(true); }},
  };
  for (const Case& c : cases) {
    QSignalSpy spy(&m, c.signal);
    c.change();
    c.change();  // the same value again: no second notification
    EXPECT_EQ(spy.count(), 1) << c.name;
  }
  // The menu lists' C++ readers (the tray, quick add) watch the family itself.
  QSignalSpy menuProjects(&m.menus(), &MenuLists::projectsChanged);
  QSignalSpy menuInProgress(&m.menus(), &MenuLists::inProgressChanged);
  for (int i = 0; i < 2; ++i) {  // the same value again: no second notification
    m.menus().setProjects({MenuProjectVM{"p1", "Alpha", "AL"}});
    m.menus().setInProgress({MenuTaskVM{"t1", "AL-1", "Fix login", "Alpha", "6A717C"}});
  }
  EXPECT_EQ(menuProjects.count(), 1);
  EXPECT_EQ(menuInProgress.count(), 1);
  EXPECT_TRUE(m.connectOpen());
  EXPECT_EQ(m.connectTestMessageText(), QStringLiteral("Testing\u2026"));
  EXPECT_EQ(m.connectHighlightIDText(), QStringLiteral("codex"));
  EXPECT_EQ(m.menuProjectsModel()->rowCount(), 1);
  EXPECT_EQ(m.menuInProgressModel()->rowCount(), 1);
  EXPECT_TRUE(m.filterActive());
  EXPECT_TRUE(m.boardFilter().blockedOnly);
  EXPECT_TRUE(m.databaseBusy());
  EXPECT_TRUE(m.installBannerDismissed());

  // The connect rows QML draws follow the states and notes.
  QSignalSpy notes(&setup, &AgentSetup::notesChanged);
  setup.setNotes({{"cursor", "a note"}});
  setup.setNotes({{"cursor", "a note"}});
  EXPECT_EQ(notes.count(), 1);
  const auto rows = m.agentSetup().rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].note, "a note");
  EXPECT_EQ(rows[2].state, ConnectState::done());
  EXPECT_EQ(m.connectRowsModel()->rowCount(), 4);

  // The managed agents list notifies on every load, changed or not.
  QSignalSpy managed(&setup, &AgentSetup::managedAgentsChanged);
  setup.setManagedAgents({});
  setup.setManagedAgents({});
  EXPECT_EQ(managed.count(), 2);
}

}  // namespace
}  // namespace tarnwick::test
