// The per-project "last seen" activity marker.
#include "model/AppModel.h"

#include <QtConcurrent/QtConcurrent>

#include "core/ActivityMarker.h"

namespace tarnwick {

void AppModel::markActivitySeen() {
  if (!selectedProjectID() || !loaded_ || loaded_->activity.empty()) return;
  int64_t newest = loaded_->activity.front().id;
  for (const ActivityRowVM& row : loaded_->activity) newest = std::max(newest, row.id);
  // The marker never moves back, and an unchanged one is not written again.
  if (lastSeenActivityID_ >= newest) return;
  lastSeenActivityID_ = newest;
  publishActivity();
  if (!writer_) return;
  (void)QtConcurrent::run([writer = writer_, key = ActivityMarker::key(*selectedProjectID()), value = std::to_string(newest)] {
    try {
      writer->setSetting(key, value);
    } catch (const std::exception&) {
      // The stored marker stays behind the one in memory; nothing is reported.
    }
  });
}

}  // namespace tarnwick
