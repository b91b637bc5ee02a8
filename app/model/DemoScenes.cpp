/*
 * Database work runs on the context's pool, and its results come back through then(this, ...) to
 * this object's thread, where the siblings are updated. Loading and removing share one order:
 * report a failure, bump the usage generation, change the selection, then refresh, so the refresh
 * starts with the new selection in place. Staging a task skips the refresh and hands the loaded
 * detail straight to Navigation.
 */
#include "model/DemoScenes.h"

#include <QtConcurrent/QtConcurrent>

#include "loading/DetailLoader.h"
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
  const std::shared_ptr<TarnwickDatabase>& database = context_.database;
  if (!database) {
    notices_.reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  // The person's demo is dated from the clock, even in capture mode: capture
  // seeds its own at the fixed time.
  const Timestamp::Date at = context_.platform.clock->now();
  using Outcome = std::pair<std::optional<std::string>, std::optional<std::string>>;  // demo id, error
  // The job holds its own copy of the shared pointer, so the database outlives the work even if
  // the context lets go of it.
  return QtConcurrent::run(
             &context_.pool,
             [database, at]() -> Outcome {
               // A partial seed still shows what it wrote.
               std::optional<std::string> error = WriteFailure::attempt([&] { DemoProject::load(database, at); });
               std::optional<std::string> id;
               // The id is looked up even after a failed seed, and the first error wins: if
               // seeding and lookup both fail, the seeding error is reported.
               if (auto readError = WriteFailure::attempt([&] { id = DemoProject::existingId(*database); }); !error) {
                 error = readError;
               }
               return {id, error};
             })
      .then(this,
            [this](Outcome outcome) {
              auto [id, error] = std::move(outcome);
              if (error) notices_.reportWriteFailure(*error);
              boardRefresh_.bumpUsageGeneration();
              // With no demo project found, the current selection stays.
              if (id) navigation_.setSelectedProjectID(*id);
              return boardRefresh_.refresh();
            })
      .unwrap()
      .then(this,
            [this] {
              // The tab is read only after the refresh, so a switch made during the load counts.
              if (navigation_.currentTab() == BoardTab::overview) return overview_.load();
              return QtFuture::makeReadyFuture();
            })
      .unwrap();
}

QFuture<void> DemoScenes::removeDemoProjects() {
  const std::shared_ptr<TarnwickDatabase>& database = context_.database;
  if (!database) {
    notices_.reportNoDatabase();
    return QtFuture::makeReadyFuture();
  }
  return QtConcurrent::run(&context_.pool, [database] {
           // The refresh shows whatever is left.
           return WriteFailure::attempt([&] { DemoProject::remove(*database); });
         })
      .then(this,
            [this](std::optional<std::string> error) {
              if (error) notices_.reportWriteFailure(*error);
              boardRefresh_.bumpUsageGeneration();
              // The selection is cleared even when the removal failed.
              navigation_.setSelectedProjectID(std::nullopt);
              return boardRefresh_.refresh();
            })
      .unwrap();
}

QFuture<void> DemoScenes::stageOpenTask(const std::string& taskId) {
  const std::shared_ptr<TarnwickDatabase>& database = context_.database;
  if (!database) return QtFuture::makeReadyFuture();
  navigation_.resetDetailPrompt();
  navigation_.setOpenTaskID(taskId);
  // The user and the time are copied before the job starts, so the worker never reads context_.
  return QtConcurrent::run(&context_.pool, 
             [database, taskId, you = context_.you, at = context_.now()]() -> std::optional<TaskDetailVM> {
               try {
                 return DetailLoader::load(*database, taskId, you, at);
               } catch (const std::exception&) {
                 // An exception left in the future would skip the continuation below; an empty
                 // result still reaches setOpenDetail.
                 return std::nullopt;
               }
             })
      .then(this, [this](std::optional<TaskDetailVM> detail) { navigation_.setOpenDetail(std::move(detail)); });
}

void DemoScenes::stageConnect(const std::map<AgentKind, ConnectState>& states, std::optional<AgentKind> highlight) {
  agentSetup_.showCaptured(states, highlight);
}

}  // namespace tarnwick
