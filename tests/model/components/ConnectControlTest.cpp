// What an agent's connect row offers, followed from where the connection
// stands in the model, through the row the model publishes to QML, to the
// control the settings pane draws from that row.
#include <gtest/gtest.h>

#include "loading/AgentConnectRowVM.h"
#include "model/bridge/KeyedListModel.h"
#include "model/bridge/ListRows.h"
#include "model/settings/SettingsPanes.h"

namespace tarnwick {
namespace {

// The control the pane shows for an agent whose connection stands at `state`.
ConnectRowValue shownControl(const ConnectState& state) {
  KeyedListModel rows(ListRows::connectRowRoles());
  AgentConnectRowVM row;
  row.id = "claude_code";
  row.actor = {"claude_code", "Claude Code", "CC", "D97757"};
  row.name = "Claude Code";
  row.note = "Claude’s command-line agent";
  row.state = state;
  applyRows(rows, std::vector<AgentConnectRowVM>{row}, ListRows::connectRow);
  // QML reads the row by its role names, as the pane's delegate does.
  const QVariantMap published = rows.get(0);
  SettingsPanes panes;
  return panes.connectRow(published.value("id").toString(), published.value("actor").value<ActorValue>(),
                          published.value("name").toString(), published.value("note").toString(),
                          published.value("state").toString());
}

TEST(ConnectControl, EveryConnectionStateReachesTheRowAsItsOwnControl) {
  struct Case {
    ConnectState state;
    const char* control;  // "button", "busy" or "done"
    const char* title;
  };
  const Case cases[] = {
      {ConnectState::idle(), "button", "Connect"},
      {ConnectState::failed("The config file is not valid JSON."), "button", "Try again"},
      {ConnectState::repair(), "button", "Repair"},
      {ConnectState::busy(), "busy", "Connecting"},
      {ConnectState::done(), "done", "Connected"},
  };
  QStringList buttonTitles;
  for (const Case& c : cases) {
    const ConnectRowValue shown = shownControl(c.state);
    const std::string where = c.title;
    EXPECT_EQ(shown.control, c.control) << where;
    EXPECT_EQ(shown.controlText, c.title) << where;
    // The failure's message belongs to the note, never to the button.
    EXPECT_FALSE(shown.controlText.contains("JSON")) << where;
    EXPECT_EQ(shown.name, "Claude Code") << where;
    // The row's actor reaches the component whole.
    EXPECT_EQ(shown.actor, ActorValue(ActorRef{"claude_code", "Claude Code", "CC", "D97757"})) << where;
    if (shown.control == "button") buttonTitles << shown.controlText;
  }
  // A person tells a first connect, a retry and a repair apart by the title.
  buttonTitles.removeDuplicates();
  EXPECT_EQ(buttonTitles.size(), 3);
}

TEST(ConnectControl, AStateTheRowDoesNotKnowOffersConnect) {
  SettingsPanes panes;
  const ConnectRowValue shown = panes.connectRow("claude_code", {}, "Claude Code", "", "unknown");
  EXPECT_EQ(shown.control, "button");
  EXPECT_EQ(shown.controlText, "Connect");
}

}  // namespace
}  // namespace tarnwick
