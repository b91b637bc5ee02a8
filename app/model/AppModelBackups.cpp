// The daily database copy: one file per local calendar day in
// <support>/backups, the newest fourteen kept.
#include "model/AppModel.h"

#include <filesystem>

#include <QtConcurrent/QtConcurrent>

#include "data/AppPaths.h"
#include "model/BackupRetention.h"

namespace tarnwick {

namespace {

constexpr std::size_t keptBackups = 14;

}  // namespace

QFuture<void> AppModel::runDailyBackupIfNeeded() {
  if (underTestRunner() || !database_) return QtFuture::makeReadyFuture();
  const AppPaths paths = AppPaths::resolved(platform_.application->environment());
  const std::string day = BackupRetention::dayName(platform_.clock->now());
  return QtConcurrent::run([database = database_, folder = paths.backupsDirectory(), day] {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const fs::path target = folder / ("tarnwick-" + day + ".sqlite");
    if (!fs::exists(target, ignored)) {
      try {
        database->makeBackup(target);
      } catch (const std::exception&) {
        // The next showing of the window tries again while today's file is absent.
      }
    }
    BackupRetention::prune(folder, keptBackups);
  });
}

}  // namespace tarnwick
