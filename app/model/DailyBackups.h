#pragma once
// The backups family of the model: the daily database copy, one file per
// local calendar day in <support>/backups, the newest fourteen kept
// (BackupRetention). Owned by AppModel.
#include <memory>

#include <QFuture>

class QThreadPool;

namespace tarnwick {

class TarnwickDatabase;
struct Platform;

class DailyBackups {
 public:
  // `platform` and `pool` outlive it; `database` may be null.
  DailyBackups(std::shared_ptr<TarnwickDatabase> database, const Platform& platform, QThreadPool& pool)
      : database_(std::move(database)), platform_(platform), pool_(pool) {}

  // Copies the database to <support>/backups/tarnwick-<local date>.sqlite when
  // that file is absent, then keeps the newest fourteen; off the GUI thread,
  // failures ignored. Nothing under a test runner or without a database.
  QFuture<void> runIfNeeded() const;

 private:
  std::shared_ptr<TarnwickDatabase> database_;
  const Platform& platform_;
  QThreadPool& pool_;
};

}  // namespace tarnwick
