#include "model/DemoScenes.h"

#include <QtConcurrent/QtConcurrent>

#include "loading/DetailLoader.h"
#include "model/AppModel.h"
#include "model/Navigation.h"
#include "model/DemoProject.h"
#include "model/WriteFailure.h"
#include "data/TarnwickDatabase.h"
#include "model/platform/Platform.h"
#include "model/BoardRefresh.h"
#include "model/AgentSetup.h"
#include "model/Notices.h"
#include "loading/TaskDetailVM.h"
#include "model/BoardTab.h"
#include "model/OverviewMetrics.h"

namespace tarnwick {

QFuture<void> DemoScenes::loadDemoProjects() {
  const std::shared_ptr<TarnwickDatabase>& database = model_.database();
  if (!database) {
    model_.notices().reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  // The person's demo is dated from the clock, even in capture mode: capture
  // seeds its own at the fixed time.
  const Timestamp::Date at = model_.platform().clock->now();
  using Outcome = std::pair<std::optional<std::string>, std::optional<std::string>>;  // demo id, error
  return QtConcurrent::run(
             &model_.backgroundPool(),
             [database, at]() -> Outcome {
               // A partial seed still shows what it wrote.
               std::optional<std::string> error = WriteFailure::attempt([&] { DemoProject::load(database, at); });
               std::optional<std::string> id;
               if (auto readError = WriteFailure::attempt([&] { id = DemoProject::existingId(*database); }); !error) {
                 error = readError;
               }
               return {id, error};
             })
      .then(&model_,
            [this](Outcome outcome) {
              auto [id, error] = std::move(outcome);
              if (error) model_.notices().reportWriteFailure(*error);
              model_.boardRefresh().bumpUsageGeneration();
              if (id) model_.navigation().setSelectedProjectID(*id);
              return model_.boardRefresh().refresh();
            })
      .unwrap()
      .then(&model_,
            [this] {
              if (model_.navigation().currentTab() == BoardTab::overview) return model_.overview().load();
              return QtFuture::makeReadyFuture();
            })
      .unwrap();
}

QFuture<void> DemoScenes::removeDemoProjects() {
  const std::shared_ptr<TarnwickDatabase>& database = model_.database();
  if (!database) {
    model_.notices().reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  return QtConcurrent::run(&model_.backgroundPool(), [database] {
           // The refresh shows whatever is left.
           return WriteFailure::attempt([&] { DemoProject::remove(*database); });
         })
      .then(&model_,
            [this](std::optional<std::string> error) {
              if (error) model_.notices().reportWriteFailure(*error);
              model_.boardRefresh().bumpUsageGeneration();
              model_.navigation().setSelectedProjectID(std::nullopt);
              return model_.boardRefresh().refresh();
            })
      .unwrap();
}

QFuture<void> DemoScenes::stageOpenTask(const std::string& taskId) {
  const std::shared_ptr<TarnwickDatabase>& database = model_.database();
  if (!database) return QtFuture::makeReadyFuture();
  model_.navigation().resetDetailPrompt();
  model_.navigation().setOpenTaskID(taskId);
  return QtConcurrent::run(&model_.backgroundPool(), 
             [database, taskId, you = model_.you(), at = model_.now()]() -> std::optional<TaskDetailVM> {
               try {
                 return DetailLoader::load(*database, taskId, you, at);
               } catch (const std::exception&) {
                 return std::nullopt;
               }
             })
      .then(&model_, [this](std::optional<TaskDetailVM> detail) { model_.navigation().setOpenDetail(std::move(detail)); });
}

void DemoScenes::stageConnect(const std::map<AgentKind, ConnectState>& states, std::optional<AgentKind> highlight) {
  model_.agentSetup().showCaptured(states, highlight);
}

}  // namespace tarnwick
