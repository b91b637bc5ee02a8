// Token-usage tracking: the two settings, the first-run question, the import
// loop on the continuous clock and the guard that admits one import at a time.
#include "model/AppModel.h"

#include <QtConcurrent/QtConcurrent>

#include "core/usage/UsageScanner.h"
#include "model/WriteFailure.h"

namespace tarnwick {

namespace {

constexpr auto usageInterval = std::chrono::seconds(300);
const std::string trackingKey = "usage.tracking_enabled";
const std::string promptedKey = "usage.first_run_prompted";

// Each import or reset builds its own scanner on the worker thread and drops it afterwards; only
// the database is shared between runs.
UsageScanner makeScanner(std::shared_ptr<TarnwickDatabase> database) {
  return UsageScanner{std::move(database),
                      TranscriptParser{{"mcp__tarnwick__", "mcp__tarnwick-dev__"}, "claude_code", 1800}};
}

// A setting that reads exactly "1"; a missing row or a failed read is "no".
bool settingIsOn(const Writer& writer, const std::string& key) {
  try {
    // Comparing optionals makes a missing row unequal to "1" without a separate test; "0" and
    // "true" also count as off.
    return writer.setting(key) == std::optional<std::string>("1");
  } catch (const std::exception&) {
    return false;
  }
}

// On failure the in-memory flag keeps the choice until the next load; the
// error's text is returned for the notice.
std::optional<std::string> storeSetting(const std::shared_ptr<Writer>& writer, const std::string& key,
                                        const std::string& value) {
  return WriteFailure::attempt([&] { writer->setSetting(key, value); });
}

}  // namespace

// Only the variable's presence counts, so an empty value also means a test run.
bool AppModel::underTestRunner() const {
  return platform_.application->environment().count("XCTestConfigurationFilePath") > 0;
}

QFuture<void> AppModel::loadUsageSettings() {
  if (!writer_ || !database_) return QtFuture::makeReadyFuture();
  auto read = [writer = writer_] {
    return std::make_pair(settingIsOn(*writer, trackingKey), settingIsOn(*writer, promptedKey));
  };
  return QtConcurrent::run(read).then(this, [this](std::pair<bool, bool> values) {
    const auto [tracking, asked] = values;
    setUsageTrackingEnabled(tracking);
    // Tracking that is stored as on starts the imports and skips the question, whatever the
    // prompted setting says.
    if (tracking) {
      beginUsageScanning();
      return;
    }
    if (!asked && !underTestRunner()) setShowUsagePrompt(true);
  });
}

// The question closes at once. Its answer is recorded first and the tracking setting is written
// only after that, so the two writes never overlap.
void AppModel::answerUsagePrompt(bool enable) {
  setShowUsagePrompt(false);
  if (!writer_) {
    // No notice is raised here, because setUsageTracking reports the missing database itself.
    setUsageTracking(enable);
    return;
  }
  QtConcurrent::run([writer = writer_] { return storeSetting(writer, promptedKey, "1"); })
      .then(this, [this, enable](std::optional<std::string> error) {
        if (error) reportWriteFailure(*error);
        // The choice takes effect even when recording the answer failed.
        setUsageTracking(enable);
      });
}

QFuture<void> AppModel::setUsageTracking(bool on) {
  // Set before anything else, because beginUsageScanning and scanUsage both return early while the
  // flag is off.
  setUsageTrackingEnabled(on);
  auto apply = [this, on] {
    if (on) {
      beginUsageScanning();
    } else {
      // Ends the wait for the next tick; an import already running is not interrupted.
      usageScanTask_.reset();
    }
  };
  if (!writer_) {
    reportNoDatabase();
    apply();
    return QtFuture::makeReadyFuture();
  }
  return QtConcurrent::run([writer = writer_, on] { return storeSetting(writer, trackingKey, on ? "1" : "0"); })
      .then(this, [this, apply](std::optional<std::string> error) {
        if (error) reportWriteFailure(*error);
        apply();
      });
}

void AppModel::beginUsageScanning() {
  if (!usageTrackingEnabled_ || underTestRunner() || !database_) return;
  // The first import starts right away instead of one interval later.
  scanUsage();
  // Any earlier wait is dropped before a new one is set, so repeated calls leave a single loop
  // running.
  usageScanTask_.reset();
  scheduleUsageLoop();
}

// Each tick sets up the next without waiting for its import. If an import takes 400 seconds, the
// tick at 300 finds it in flight and does nothing, and the one at 600 starts the next.
void AppModel::scheduleUsageLoop() {
  usageScanTask_ = platform_.clock->wait(usageInterval, Clock::WaitKind::continuous, this, [this] {
    scanUsage();
    scheduleUsageLoop();
  });
}

void AppModel::scanUsage() {
  if (!usageTrackingEnabled_ || usageScanInFlight_ || !database_) return;
  // Set here and cleared in a continuation on this object's thread, so the flag needs no lock as
  // long as scanUsage is called on that thread.
  usageScanInFlight_ = true;
  auto import = [database = database_, hook = usageImportHook_] {
    if (hook) hook();
    // An exception leaving the job would skip the continuation, and the flag would then stay set
    // and block later imports.
    try {
      makeScanner(database).scan(UsageScanner::defaultClaudeProjectsRoot());
    } catch (const std::exception&) {
      // Silent: the next tick or activation tries again.
    }
  };
  QtConcurrent::run(import).then(this, [this] {
    usageScanInFlight_ = false;
    setUsageLastScan(platform_.clock->now());
    bumpUsageGeneration();
    refresh();
  });
}

void AppModel::rescanUsage() {
  if (!usageTrackingEnabled_ || !database_) return;
  auto reset = [database = database_, hook = usageImportHook_] {
    if (hook) hook();
    try {
      makeScanner(database).resetScanState();
    } catch (const std::exception&) {
    }
  };
  // The import is started from the continuation so that it begins after the reset has ended, not
  // beside it.
  QtConcurrent::run(reset).then(this, [this] {
    bumpUsageGeneration();
    scanUsage();
  });
}

}  // namespace tarnwick
