#pragma once
// The backups family of the model: the daily database copy, one file per
// local calendar day in <support>/backups, the newest fourteen kept
// (BackupRetention). Owned by AppModel.
#include <QFuture>

namespace tarnwick {

struct ModelContext;

class DailyBackups {
 public:
  // `context` outlives it.
  explicit DailyBackups(const ModelContext& context) : context_(context) {}

  // Copies the database to <support>/backups/tarnwick-<local date>.sqlite when
  // that file is absent, then keeps the newest fourteen; off the GUI thread,
  // failures ignored. Nothing under a test runner or without a database.
  QFuture<void> runIfNeeded() const;

 private:
  const ModelContext& context_;
};

}  // namespace tarnwick
