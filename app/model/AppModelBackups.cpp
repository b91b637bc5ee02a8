// The daily database copy: one file per local calendar day in
// <support>/backups, the newest fourteen kept.
#include "model/AppModel.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include <QtConcurrent/QtConcurrent>

#include "data/AppPaths.h"
#include "model/BackupRetention.h"

namespace tarnwick {

namespace {

constexpr std::size_t keptBackups = 14;

}  // namespace

std::string AppModel::backupDateString(Timestamp::Date date) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Plain ASCII digits whatever the person's locale says.
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return text;
}

QFuture<void> AppModel::runDailyBackupIfNeeded() {
  if (underTestRunner() || !database_) return QtFuture::makeReadyFuture();
  const AppPaths paths = AppPaths::resolved(platform_.application->environment());
  const std::string day = backupDateString(platform_.clock->now());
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
