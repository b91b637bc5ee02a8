#include "model/DailyBackups.h"

#include <filesystem>

#include <QtConcurrent/QtConcurrent>

#include "data/AppPaths.h"
#include "data/PrivateFiles.h"
#include "model/BackupRetention.h"
#include "data/TarnwickDatabase.h"
#include "model/ModelContext.h"

namespace tarnwick {

namespace {

constexpr std::size_t keptBackups = 14;

}  // namespace

QFuture<void> DailyBackups::runIfNeeded() const {
  if (context_.platform.application->underTestRunner() || !context_.database) return QtFuture::makeReadyFuture();
  const Platform& platform = context_.platform;
  const AppPaths paths = AppPaths::resolved(platform.application->environment());
  const std::string day = BackupRetention::dayName(platform.clock->now());
  return QtConcurrent::run(&context_.pool, [database = context_.database, folder = paths.backupsDirectory(), day] {
    namespace fs = std::filesystem;
    std::error_code ignored;
    try {
      PrivateFiles::makeFolder(folder);
    } catch (const std::exception&) {
      // The copy below fails too, and the next showing of the window tries again.
    }
    // Copies an older build left readable by others become the owner's alone.
    for (fs::directory_iterator it(folder, ignored), end; !ignored && it != end; it.increment(ignored)) {
      if (BackupRetention::isRetained(it->path().filename().string())) PrivateFiles::tighten(it->path());
    }
    ignored.clear();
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
