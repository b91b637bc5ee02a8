#pragma once
// What the model shows that no one made on this board: the demo projects of
// the Help menu (the seed data itself is DemoProject), and the two hooks
// through which capture mode stages a scene — an open task's detail, the
// connect sheet and the settings window's tab. Owned by AppModel; it selects,
// opens and refreshes through the siblings it is built with.
#include <map>
#include <optional>
#include <string>

#include <QFuture>
#include <QObject>

#include "core/agentsetup/AgentKind.h"
#include "loading/ConnectState.h"
#include "model/SettingsTab.h"
#include "model/ModelContext.h"

namespace tarnwick {

class AgentSetup;
class BoardRefresh;
class Navigation;
class Notices;
class OverviewMetrics;

class DemoScenes : public QObject {
 public:
  DemoScenes(const ModelContext& context, Navigation& navigation, BoardRefresh& boardRefresh, Notices& notices,
             OverviewMetrics& overview, AgentSetup& agentSetup)
      : context_(context),
        navigation_(navigation),
        boardRefresh_(boardRefresh),
        notices_(notices),
        overview_(overview),
        agentSetup_(agentSetup) {}

  // Seeds the demo projects (at the clock's time, also in capture mode) off
  // the GUI thread, selects the first one, refreshes, and reloads the
  // overview when it is the current tab. A failed write shows in the notice.
  // Nothing without a database. The future ends when all of that is done.
  QFuture<void> loadDemoProjects();
  // Deletes both demo projects off the GUI thread (a failed write shows in
  // the notice), clears the selection and refreshes. Nothing without a
  // database.
  QFuture<void> removeDemoProjects();
  // Opens the task's detail and finishes once it is loaded (none when the
  // load fails). Finishes at once without a database.
  QFuture<void> stageOpenTask(const std::string& taskId);
  // Shows the connect sheet with these states per agent kind (idle where the
  // map has none), no notes or test message, and `highlight`'s row marked.
  void stageConnect(const std::map<AgentKind, ConnectState>& states, std::optional<AgentKind> highlight);
  // The tab a staged settings window opens on (none outside capture mode).
  const std::optional<SettingsTab>& settingsTab() const { return settingsTab_; }
  void setSettingsTab(std::optional<SettingsTab> tab) { settingsTab_ = tab; }

 private:
  const ModelContext& context_;
  Navigation& navigation_;
  BoardRefresh& boardRefresh_;
  Notices& notices_;
  OverviewMetrics& overview_;
  AgentSetup& agentSetup_;
  std::optional<SettingsTab> settingsTab_;
};

}  // namespace tarnwick
