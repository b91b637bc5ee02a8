#pragma once
// The transient notice of the model: one line for the person (a write that
// failed, a project that was removed), cleared 5 s after it was last shown,
// and the reason start-up found no database, kept unseen until a write is
// asked for. Owned by AppModel, which shows the notice to QML.
#include <memory>
#include <optional>
#include <string>

#include <QObject>

namespace tarnwick {

class AppModel;
class ClockWait;

class Notices : public QObject {
  Q_OBJECT

 public:
  explicit Notices(AppModel& model);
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

 signals:
  void noticeChanged();

 private:
  void setNotice(std::optional<std::string> text);

  AppModel& model_;
  std::optional<std::string> notice_;
  std::optional<std::string> databaseProblem_;
  std::unique_ptr<ClockWait> clearTask_;
};

}  // namespace tarnwick
