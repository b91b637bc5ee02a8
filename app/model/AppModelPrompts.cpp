// Prompts on the pasteboard: a task's hand-off prompt and the fixed setup
// prompt, with the short-lived "copied" ticks.
#include <QtConcurrent/QtConcurrent>

#include "core/PromptBuilder.h"
#include "loading/DetailLoader.h"
#include "model/AppModel.h"

namespace tarnwick {

namespace {

constexpr auto detailTick = std::chrono::milliseconds(2200);
constexpr auto setupTick = std::chrono::milliseconds(2000);

}  // namespace

void AppModel::copySelectedPrompt() {
  const bool fromOpenTask = openTaskID().has_value();
  const std::optional<std::string> id = fromOpenTask ? openTaskID() : selectedCardID();
  if (!id) return;
  copyPromptOf(*id, fromOpenTask);
}

QString AppModel::openPromptText() const {
  return openDetail() ? QString::fromStdString(openDetail()->promptText) : QString();
}

void AppModel::copyPrompt(const std::string& taskId) { copyPromptOf(taskId, false); }

void AppModel::copyPromptFor(const QString& taskId) { copyPrompt(taskId.toStdString()); }

void AppModel::copyPromptOf(const std::string& taskId, bool fromOpenTask) {
  if (!database_) return;
  QtConcurrent::run([database = database_, taskId, you = you_, at = now()]() -> std::optional<std::string> {
    try {
      std::optional<TaskDetailVM> detail = DetailLoader::load(*database, taskId, you, at);
      if (!detail) return std::nullopt;
      return detail->promptText;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }).then(this, [this, fromOpenTask](std::optional<std::string> prompt) {
    if (!prompt) return;
    if (platform_.pasteboard) platform_.pasteboard->setPlainText(QString::fromStdString(*prompt));
    if (fromOpenTask) showDetailPromptTick();
  });
}

void AppModel::showDetailPromptTick() {
  setDetailPromptVisible(true);
  setDetailPromptCopied(true);
  // Each copy clears the tick when its own wait ends; only ever to false, so
  // a reset in between (another task opened) stays in force.
  const uint64_t key = nextPromptTick_++;
  promptTicks_[key] = platform_.clock->wait(detailTick, Clock::WaitKind::suspending, this, [this, key] {
    setDetailPromptCopied(false);
    promptTicks_.erase(key);
  });
}

void AppModel::copySetupPrompt() {
  if (platform_.pasteboard) platform_.pasteboard->setPlainText(QString::fromStdString(PromptBuilder::setupPrompt()));
  setSetupPromptCopied(true);
  // Replacing the handle cancels the pending reset: a second copy restarts the
  // period instead of clearing the tick early.
  setupPromptTask_ = platform_.clock->wait(setupTick, Clock::WaitKind::suspending, this, [this] {
    setSetupPromptCopied(false);
    setupPromptTask_.reset();
  });
}

}  // namespace tarnwick
