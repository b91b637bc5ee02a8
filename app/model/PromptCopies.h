#pragma once
// The prompts family of the model: a task's hand-off prompt and the fixed
// setup prompt put on the pasteboard, with the short-lived "copied" ticks and
// the open task's prompt preview. Owned by AppModel, which shows this state
// to QML under its own names and forwards the signals; the open task and the
// selected card come from Navigation.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>

#include "model/ModelContext.h"

namespace tarnwick {

class ClockWait;
class Navigation;

class PromptCopies : public QObject {
  Q_OBJECT

 public:
  // `context` and `navigation` outlive it. Without the context's database
  // nothing is copied but the setup prompt. A prompt is built for the
  // context's `you`, dated at its `now()` (the capture date when capturing);
  // it goes on the platform's pasteboard and ticks on its clock.
  PromptCopies(const ModelContext& context, Navigation& navigation, QObject* parent = nullptr);
  ~PromptCopies() override;

  // The open task's prompt (then the preview and the tick show), else the
  // selected card's; nothing without either.
  void copySelectedPrompt();
  // A task's prompt, no preview or tick.
  void copyPrompt(const std::string& taskId);
  // The setup prompt, with its tick for 2 s (a second copy restarts it).
  void copySetupPrompt();
  // The open task's hand-off prompt; empty without an open task. Kept apart
  // from the open task's map: it holds the whole description, and only a
  // shown prompt preview needs it.
  QString openPromptText() const;

  bool detailPromptVisible() const { return detailPromptVisible_; }
  void setDetailPromptVisible(bool visible);
  bool detailPromptCopied() const { return detailPromptCopied_; }
  void setDetailPromptCopied(bool copied);
  bool setupPromptCopied() const { return setupPromptCopied_; }
  void setSetupPromptCopied(bool copied);

 signals:
  void detailPromptVisibleChanged();
  void detailPromptCopiedChanged();
  void setupPromptCopiedChanged();

 private:
  // Loads the task's prompt and puts it on the pasteboard; `fromOpenTask`
  // also shows the preview and the tick.
  void copyPromptOf(const std::string& taskId, bool fromOpenTask);
  void showDetailPromptTick();

  const ModelContext& context_;
  Navigation& navigation_;
  bool detailPromptVisible_ = false;
  bool detailPromptCopied_ = false;
  bool setupPromptCopied_ = false;
  std::map<uint64_t, std::unique_ptr<ClockWait>> promptTicks_;
  uint64_t nextPromptTick_ = 0;
  std::unique_ptr<ClockWait> setupPromptTask_;
};

}  // namespace tarnwick
