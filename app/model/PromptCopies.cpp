/*
 * Copies prompts to the pasteboard and drives the short-lived ticks that confirm it. A task's
 * prompt is loaded on the context's thread pool and comes back to this object's thread, where the
 * pasteboard and the properties are touched; the setup prompt needs no load and is copied at once.
 * Both ticks hang on wait handles from the platform's clock, but they treat a second copy
 * differently: the detail tick keeps one handle per copy, the setup tick a single one that is
 * replaced.
 */
#include "model/PromptCopies.h"

#include <QtConcurrent/QtConcurrent>

#include "core/PromptBuilder.h"
#include "loading/DetailLoader.h"
#include "model/CaptureConfig.h"
#include "data/TarnwickDatabase.h"
#include "model/platform/Platform.h"
#include "loading/TaskDetailVM.h"
#include "model/StoreIfChanged.h"
#include "model/Navigation.h"

namespace tarnwick {

namespace {

constexpr auto detailTick = std::chrono::milliseconds(2200);
constexpr auto setupTick = std::chrono::milliseconds(2000);

}  // namespace

PromptCopies::PromptCopies(const ModelContext& context, Navigation& navigation, QObject* parent)
    : QObject(parent), context_(context), navigation_(navigation) {}

// Defaulted here because the header only forward declares ClockWait, and destroying the handles
// needs the full type.
PromptCopies::~PromptCopies() = default;

void PromptCopies::setDetailPromptVisible(bool visible) {
  setAndNotify(detailPromptVisible_, visible, this, &PromptCopies::detailPromptVisibleChanged);
}

void PromptCopies::setDetailPromptCopied(bool copied) {
  setAndNotify(detailPromptCopied_, copied, this, &PromptCopies::detailPromptCopiedChanged);
}

void PromptCopies::setSetupPromptCopied(bool copied) {
  setAndNotify(setupPromptCopied_, copied, this, &PromptCopies::setupPromptCopiedChanged);
}

void PromptCopies::copySelectedPrompt() {
  const bool fromOpenTask = navigation_.openTaskID().has_value();
  const std::optional<std::string> id =
      fromOpenTask ? navigation_.openTaskID() : navigation_.selectedCardID();
  if (!id) return;
  copyPromptOf(*id, fromOpenTask);
}

QString PromptCopies::openPromptText() const {
  // Reads the detail Navigation already holds, while a copy loads its own, so the copied text can
  // be newer than the preview.
  const auto& detail = navigation_.openDetail();
  return detail ? QString::fromStdString(detail->promptText) : QString();
}

void PromptCopies::copyPrompt(const std::string& taskId) { copyPromptOf(taskId, false); }

void PromptCopies::copyPromptOf(const std::string& taskId, bool fromOpenTask) {
  if (!context_.database) return;
  const Timestamp::Date at = context_.now();
  // Everything the load needs is copied into the job, so the pool thread reads neither this object
  // nor the context.
  QtConcurrent::run(&context_.pool, [database = context_.database, taskId, you = context_.you, at]() -> std::optional<std::string> {
    try {
      std::optional<TaskDetailVM> detail = DetailLoader::load(*database, taskId, you, at);
      if (!detail) return std::nullopt;
      return detail->promptText;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }).then(this, [this, fromOpenTask](std::optional<std::string> prompt) {
    // An unknown task and a failed load both arrive as nothing: the pasteboard keeps its content
    // and no tick shows.
    if (!prompt) return;
    if (const auto& pasteboard = context_.platform.pasteboard) {
      pasteboard->setPlainText(QString::fromStdString(*prompt));
    }
    if (fromOpenTask) showDetailPromptTick();
  });
}

void PromptCopies::showDetailPromptTick() {
  setDetailPromptVisible(true);
  setDetailPromptCopied(true);
  // Each copy clears the tick when its own wait ends; only ever to false, so
  // a reset in between (another task opened) stays in force.
  const uint64_t key = nextPromptTick_++;
  // The map keeps every wait alive. With copies at 0 and 1000 ms, the first wait clears the tick
  // at 2200 ms; the second ends at 3200 ms, finds it already false and notifies nobody.
  promptTicks_[key] = context_.platform.clock->wait(detailTick, Clock::WaitKind::suspending, this, [this, key] {
    setDetailPromptCopied(false);
    promptTicks_.erase(key);
  });
}

void PromptCopies::copySetupPrompt() {
  if (const auto& pasteboard = context_.platform.pasteboard) {
    pasteboard->setPlainText(QString::fromStdString(PromptBuilder::setupPrompt()));
  }
  setSetupPromptCopied(true);
  // Replacing the handle cancels the pending reset: a second copy restarts the
  // period instead of clearing the tick early.
  setupPromptTask_ = context_.platform.clock->wait(setupTick, Clock::WaitKind::suspending, this, [this] {
    // With copies at 0 and 1500 ms, this runs once, at 3500 ms.
    setSetupPromptCopied(false);
    setupPromptTask_.reset();
  });
}

}  // namespace tarnwick
