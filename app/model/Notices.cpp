/*
 * Shows one line for the person and starts a timed wait that clears it; the write-failure reports
 * only build the text and go through show().
 */
#include "model/Notices.h"

#include "model/WriteFailure.h"
#include "model/platform/Platform.h"
#include "model/StoreIfChanged.h"

namespace tarnwick {

namespace {

constexpr auto shownFor = std::chrono::seconds(5);

}  // namespace

Notices::Notices(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

// Defined here because the header only declares ClockWait, and unique_ptr needs the full type to
// destroy it.
Notices::~Notices() = default;

void Notices::show(const std::string& text) {
  setNotice(text);
  // The new wait replaces the one held before, so an earlier notice's wait does not clear this
  // text early.
  clearTask_ = clock_.wait(shownFor, Clock::WaitKind::suspending, this, [this] {
    clearTask_.reset();
    setNotice(std::nullopt);
  });
}

void Notices::reportWriteFailure(const std::string& reason) { show(WriteFailure::text(reason)); }

void Notices::reportNoDatabase() { show(WriteFailure::noDatabase(databaseProblem_)); }

void Notices::setLiveUpdatesOff(std::optional<std::string> text) {
  if (liveUpdatesOff_ == text) return;
  liveUpdatesOff_ = std::move(text);
  emit noticeChanged();
}

void Notices::setDatabaseBusy(bool busy) {
  setAndNotify(databaseBusy_, busy, this, &Notices::databaseBusyChanged);
}

void Notices::setInstallBannerDismissed(bool dismissed) {
  setAndNotify(installBannerDismissed_, dismissed, this, &Notices::installBannerDismissedChanged);
}

void Notices::setNotice(std::optional<std::string> text) {
  setAndNotify(notice_, std::move(text), this, &Notices::noticeChanged);
}

}  // namespace tarnwick
