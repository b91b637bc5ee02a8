// The demo projects from the Help menu, and the two hooks through which
// capture mode stages a scene: an open task's detail and the connect sheet.
#include <QtConcurrent/QtConcurrent>

#include "loading/DetailLoader.h"
#include "model/AppModel.h"

#include "model/Navigation.h"
#include "model/DemoProject.h"
#include "model/WriteFailure.h"

namespace tarnwick {

QFuture<void> AppModel::loadDemoProject() {
  if (!database_) {
    reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  // The person's demo is dated from the clock, even in capture mode: capture
  // seeds its own at the fixed time.
  const Timestamp::Date at = platform_.clock->now();
  using Outcome = std::pair<std::optional<std::string>, std::optional<std::string>>;  // demo id, error
  return QtConcurrent::run([database = database_, at]() -> Outcome {
           // A partial seed still shows what it wrote.
           std::optional<std::string> error = WriteFailure::attempt([&] { DemoProject::load(database, at); });
           std::optional<std::string> id;
           if (auto readError = WriteFailure::attempt([&] { id = DemoProject::existingId(*database); }); !error) {
             error = readError;
           }
           return {id, error};
         })
      .then(this,
            [this](Outcome outcome) {
              auto [id, error] = std::move(outcome);
              if (error) reportWriteFailure(*error);
              bumpUsageGeneration();
              if (id) setSelectedProjectID(*id);
              return refresh();
            })
      .unwrap()
      .then(this, [this] {
        if (currentTab() == BoardTab::overview) return loadOverview();
        return QtFuture::makeReadyFuture();
      })
      .unwrap();
}

QFuture<void> AppModel::removeDemoProject() {
  if (!database_) {
    reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  return QtConcurrent::run([database = database_] {
           // The refresh shows whatever is left.
           return WriteFailure::attempt([&] { DemoProject::remove(*database); });
         })
      .then(this,
            [this](std::optional<std::string> error) {
              if (error) reportWriteFailure(*error);
              bumpUsageGeneration();
              setSelectedProjectID(std::nullopt);
              return refresh();
            })
      .unwrap();
}

QFuture<void> AppModel::captureOpenTask(const std::string& taskId) {
  if (!database_) return QtFuture::makeReadyFuture();
  resetDetailPrompt();
  navigation_->setOpenTaskID(taskId);
  return QtConcurrent::run([database = database_, taskId, you = you_, at = now()]() -> std::optional<TaskDetailVM> {
           try {
             return DetailLoader::load(*database, taskId, you, at);
           } catch (const std::exception&) {
             return std::nullopt;
           }
         })
      .then(this, [this](std::optional<TaskDetailVM> detail) { navigation_->setOpenDetail(std::move(detail)); });
}

void AppModel::captureConnect(const std::map<AgentKind, ConnectState>& states, std::optional<AgentKind> highlight) {
  setConnectTestMessage(std::nullopt);
  setConnectNotes({});
  std::map<std::string, ConnectState> byAgent;
  std::optional<std::string> highlightID;
  for (const ConnectAgent& agent : connectAgents()) {
    auto found = states.find(agent.kind);
    byAgent[agent.id] = found == states.end() ? ConnectState::idle() : found->second;
    if (!highlightID && highlight == agent.kind) highlightID = agent.id;
  }
  setConnectStates(std::move(byAgent));
  setConnectHighlightID(std::move(highlightID));
  setConnectOpen(true);
}

}  // namespace tarnwick
