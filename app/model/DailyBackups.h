#pragma once
// The backups family of the model: the daily database copy, one file per
// local calendar day in <support>/backups, the newest fourteen kept
// (BackupRetention). Owned by AppModel.
#include <QFuture>

namespace tarnwick {

class AppModel;

class DailyBackups {
 public:
  explicit DailyBackups(const AppModel& model) : model_(model) {}

  // Copies the database to <support>/backups/tarnwick-<local date>.sqlite when
  // that file is absent, then keeps the newest fourteen; off the GUI thread,
  // failures ignored. Nothing under a test runner or without a database.
  QFuture<void> runIfNeeded() const;

 private:
  const AppModel& model_;
};

}  // namespace tarnwick
