/*
 * Imports token usage from transcripts into the database, at once and then every 300 seconds while
 * tracking is on. The stored setting, or the person's choice by way of setTracking(), sets the
 * flag and leads to beginScanning(), which imports and arms the loop. Imports and setting reads
 * and writes run on the pool, while their continuations change the flags and the loop on this
 * object's thread, so those need no lock. A finished import records its time and refreshes the
 * board.
 */
#include "model/UsageTracking.h"

#include <QtConcurrent/QtConcurrent>

#include "core/usage/UsageScanner.h"
#include "data/SettingKeys.h"
#include "model/WriteFailure.h"
#include "core/Writer.h"
#include "data/TarnwickDatabase.h"
#include "model/platform/Platform.h"
#include "model/BoardRefresh.h"
#include "model/Notices.h"
#include "model/StoreIfChanged.h"

namespace tarnwick {

namespace {

constexpr auto usageInterval = std::chrono::seconds(300);

// Each job builds its own scanner, which shares ownership of the database, so the database
// outlives the job.
UsageScanner makeScanner(std::shared_ptr<TarnwickDatabase> database) {
  return UsageScanner{std::move(database),
                      TranscriptParser{{"mcp__tarnwick__", "mcp__tarnwick-dev__"}, "claude_code", 1800}};
}

// A setting that reads exactly "1"; a missing row or a failed read is "no".
bool settingIsOn(const Writer& writer, const std::string& key) {
  try {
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

UsageTracking::UsageTracking(const ModelContext& context, BoardRefresh& boardRefresh, Notices& notices, QObject* parent)
    : QObject(parent), context_(context), boardRefresh_(boardRefresh), notices_(notices) {}

UsageTracking::~UsageTracking() = default;

QFuture<void> UsageTracking::loadSettings() {
  const auto& writer = context_.writer;
  if (!writer || !context_.database) return QtFuture::makeReadyFuture();
  auto read = [writer] {
    return std::make_pair(settingIsOn(*writer, SettingKeys::usageTrackingEnabled),
                          settingIsOn(*writer, SettingKeys::usageFirstRunPrompted));
  };
  return QtConcurrent::run(&context_.pool, read).then(this, [this](std::pair<bool, bool> values) {
    const auto [tracking, asked] = values;
    // The flag has to be set first: beginScanning() returns without doing anything while it is
    // false.
    setEnabled(tracking);
    if (tracking) {
      beginScanning();
      return;
    }
    if (!asked && !context_.platform.application->underTestRunner()) setShowPrompt(true);
  });
}

void UsageTracking::answerPrompt(bool enable) {
  setShowPrompt(false);
  const auto& writer = context_.writer;
  // With nowhere to store the answer it still applies for this session, and setTracking() raises
  // the no-database notice.
  if (!writer) {
    setTracking(enable);
    return;
  }
  QtConcurrent::run(&context_.pool, [writer] { return storeSetting(writer, SettingKeys::usageFirstRunPrompted, "1"); })
      .then(this, [this, enable](std::optional<std::string> error) {
        if (error) notices_.reportWriteFailure(*error);
        // Called after the first write has ended, so the two settings are stored one after the
        // other. A failure to store the first does not hold back the answer.
        setTracking(enable);
      });
}

QFuture<void> UsageTracking::setTracking(bool on) {
  setEnabled(on);
  // Runs once the store has ended, whether or not it succeeded. If tracking was switched on and
  // then off before that, the "on" call finds the flag false in beginScanning() and starts
  // nothing.
  auto apply = [this, on] {
    if (on) {
      beginScanning();
    } else {
      scanTask_.reset();
    }
  };
  const auto& writer = context_.writer;
  if (!writer) {
    notices_.reportNoDatabase();
    apply();
    return QtFuture::makeReadyFuture();
  }
  return QtConcurrent::run(&context_.pool, [writer, on] { return storeSetting(writer, SettingKeys::usageTrackingEnabled, on ? "1" : "0"); })
      .then(this, [this, apply](std::optional<std::string> error) {
        if (error) notices_.reportWriteFailure(*error);
        apply();
      });
}

void UsageTracking::beginScanning() {
  if (!enabled_ || context_.platform.application->underTestRunner() || !context_.database) return;
  scan();
  // Dropping the old wait before arming a new one keeps a single loop when this is called again,
  // and the next tick comes a full interval after this import was requested.
  scanTask_.reset();
  scheduleLoop();
}

void UsageTracking::stop() { scanTask_.reset(); }

// The loop is a chain of single waits: each tick requests an import and arms the next wait, so it
// keeps ticking even when scan() drops the request.
void UsageTracking::scheduleLoop() {
  scanTask_ = context_.platform.clock->wait(usageInterval, Clock::WaitKind::continuous, this, [this] {
    scan();
    scheduleLoop();
  });
}

void UsageTracking::scan() {
  if (!enabled_ || scanInFlight_ || !context_.database) return;
  // Set before the job is queued and cleared in its continuation on this object's thread, so a
  // second call in between is turned away.
  scanInFlight_ = true;
  auto import = [database = context_.database, hook = importHook_] {
    if (hook) hook();
    try {
      makeScanner(database).scan(UsageScanner::defaultClaudeProjectsRoot());
    } catch (const std::exception&) {
      // Silent: the next tick or activation tries again.
    }
  };
  QtConcurrent::run(&context_.pool, import).then(this, [this] {
    scanInFlight_ = false;
    setLastScan(context_.platform.clock->now());
    boardRefresh_.bumpUsageGeneration();
    boardRefresh_.refresh();
  });
}

void UsageTracking::rescan() {
  if (!enabled_ || !context_.database) return;
  auto reset = [database = context_.database, hook = importHook_] {
    if (hook) hook();
    try {
      makeScanner(database).resetScanState();
    } catch (const std::exception&) {
    }
  };
  // The import is requested only after the reset has ended, so the two jobs do not overlap. A
  // reset that threw was swallowed above, and the import is still requested.
  QtConcurrent::run(&context_.pool, reset).then(this, [this] {
    boardRefresh_.bumpUsageGeneration();
    scan();
  });
}

void UsageTracking::setEnabled(bool on) {
  setAndNotify(enabled_, on, this, &UsageTracking::enabledChanged);
}

void UsageTracking::setLastScan(std::optional<Timestamp::Date> date) {
  setAndNotify(lastScan_, date, this, &UsageTracking::lastScanChanged);
}

void UsageTracking::setShowPrompt(bool show) {
  setAndNotify(showPrompt_, show, this, &UsageTracking::showPromptChanged);
}

}  // namespace tarnwick
