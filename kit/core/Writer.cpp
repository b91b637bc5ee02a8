#include "core/Writer.h"

#include <utility>

#if __has_include("data/DatabaseChangeNotifier.h")
#include "data/DatabaseChangeNotifier.h"
#define TARNWICK_HAS_CHANGE_NOTIFIER 1
#endif
#include "data/Timestamp.h"

namespace tarnwick {

Writer::Writer(std::shared_ptr<TarnwickDatabase> database) : database_(std::move(database)) {}

std::string Writer::clock() { return Timestamp::now(); }

void Writer::postChange() {
#ifdef TARNWICK_HAS_CHANGE_NOTIFIER
  DatabaseChangeNotifier::postChange();
#endif
}

std::string Writer::taskKey(const Project& project, int64_t number) {
  return project.keyPrefix + "-" + std::to_string(number);
}

}  // namespace tarnwick
