#include "core/Writer.h"

#include <utility>

#include "data/DatabaseChangeNotifier.h"
#include "data/Timestamp.h"

namespace tarnwick {

Writer::Writer(std::shared_ptr<TarnwickDatabase> database) : database_(std::move(database)) {}

std::string Writer::clock() { return Timestamp::now(); }

void Writer::postChange() { DatabaseChangeNotifier::postChange(); }

std::string Writer::taskKey(const Project& project, int64_t number) {
  return project.keyPrefix + "-" + std::to_string(number);
}

}  // namespace tarnwick
