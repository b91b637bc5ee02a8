#pragma once
// The transient notice of the model: one line for the person (a write that
// failed, a project that was removed), cleared 5 s after it was last shown,
// and the reason start-up found no database, kept unseen until a write is
// asked for; beside it the other inputs of the root view's banner: another
// process holding the database, and the install banner's dismissal. Owned by
// AppModel, which shows them to QML.
#include <memory>
#include <optional>
#include <string>

#include <QObject>

namespace tarnwick {

class Clock;
class ClockWait;

class Notices : public QObject {
  Q_OBJECT

 public:
  // `clock` times the notice's clearing and outlives it.
  explicit Notices(Clock& clock, QObject* parent = nullptr);
  ~Notices() override;

  // Shows `text`, cleared 5 s later; the same text again restarts the period
  // without a change notification.
  void show(const std::string& text);
  // A person's write that failed: the notice tells the reason
  // (WriteFailure::text).
  void reportWriteFailure(const std::string& reason);
  // A person's write asked for while no database is open: the notice tells
  // why (the reason start-up kept, WriteFailure::noDatabase).
  void reportNoDatabase();
  const std::optional<std::string>& notice() const { return notice_; }

  // Why start-up found no database.
  const std::optional<std::string>& databaseProblem() const { return databaseProblem_; }
  void setDatabaseProblem(std::optional<std::string> reason) { databaseProblem_ = std::move(reason); }

  // Whether the last write found the database held by another process. Each
  // setter emits its signal once per change; the same value again does
  // nothing.
  bool databaseBusy() const { return databaseBusy_; }
  void setDatabaseBusy(bool busy);
  // Why the change signal could not be set up ("Live updates are off: …"),
  // kept for the whole run: the banner shows it whenever no notice does.
  // Emits noticeChanged on a change.
  const std::optional<std::string>& liveUpdatesOff() const { return liveUpdatesOff_; }
  void setLiveUpdatesOff(std::optional<std::string> text);
  // The person closed the "move to Applications" banner for this run.
  bool installBannerDismissed() const { return installBannerDismissed_; }
  void setInstallBannerDismissed(bool dismissed);

 signals:
  void noticeChanged();
  void databaseBusyChanged();
  void installBannerDismissedChanged();

 private:
  void setNotice(std::optional<std::string> text);

  Clock& clock_;
  std::optional<std::string> notice_;
  std::optional<std::string> databaseProblem_;
  std::optional<std::string> liveUpdatesOff_;
  bool databaseBusy_ = false;
  bool installBannerDismissed_ = false;
  std::unique_ptr<ClockWait> clearTask_;
};

}  // namespace tarnwick
