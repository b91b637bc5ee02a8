#pragma once
// The usage family of the model: token-usage tracking's two settings, the
// first-run question, the import loop on the continuous clock (every 300 s)
// and the guard that admits one import at a time. Owned by AppModel, which
// shows its state to QML; imports refresh the board.
#include <functional>
#include <memory>
#include <optional>

#include <QFuture>
#include <QObject>

#include "data/Timestamp.h"
#include "model/ModelContext.h"

namespace tarnwick {

class BoardRefresh;
class Notices;
class ClockWait;

class UsageTracking : public QObject {
  Q_OBJECT

 public:
  UsageTracking(const ModelContext& context, BoardRefresh& boardRefresh, Notices& notices, QObject* parent = nullptr);
  ~UsageTracking() override;

  // Reads "usage.tracking_enabled" and "usage.first_run_prompted"; starts
  // scanning when tracking is on, else raises the first-run question once
  // (never under a test runner). Read errors count as absent values.
  QFuture<void> loadSettings();
  // Hides the question at once, then stores "1" as asked and applies the answer.
  void answerPrompt(bool enable);
  // Sets and stores the flag, then starts or stops the 300 s loop; an import
  // already running finishes as usual.
  QFuture<void> setTracking(bool on);
  // Imports at once and restarts the loop, when tracking is on, a database
  // exists and no test runner is present.
  void beginScanning();
  // One import off the GUI thread unless tracking is off, an import is in
  // flight or there is no database; a request meanwhile is dropped.
  void scan();
  // Forgets every transcript's progress off the GUI thread, then scan().
  void rescan();
  // Stops the loop.
  void stop();
  bool hasLoop() const { return scanTask_ != nullptr; }
  bool scanInFlight() const { return scanInFlight_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  const std::optional<Timestamp::Date>& lastScan() const { return lastScan_; }
  void setLastScan(std::optional<Timestamp::Date> date);
  bool showPrompt() const { return showPrompt_; }
  void setShowPrompt(bool show);

  // Tests only: runs on the importing thread before every import and reset.
  void setImportHook(std::function<void()> hook) { importHook_ = std::move(hook); }

 signals:
  void enabledChanged();
  void lastScanChanged();
  void showPromptChanged();

 private:
  void scheduleLoop();

  const ModelContext& context_;
  BoardRefresh& boardRefresh_;
  Notices& notices_;
  bool enabled_ = false;
  std::optional<Timestamp::Date> lastScan_;
  bool showPrompt_ = false;
  std::unique_ptr<ClockWait> scanTask_;
  bool scanInFlight_ = false;
  std::function<void()> importHook_;
};

}  // namespace tarnwick
