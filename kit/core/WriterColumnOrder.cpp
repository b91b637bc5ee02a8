// Writer: the order of the cards in a board column, renumbered when
// neighbours have come too close to take a card between them.

#include <cmath>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Writer.h"
#include "data/Queries.h"

namespace tarnwick {

namespace {

// Only the first this many cards of a column are examined and renumbered.
constexpr int64_t kColumnLimit = 1000;
// Neighbours closer than this cannot take a card between them any more.
constexpr double kCollisionGap = 0.001;

bool hasCollision(const std::vector<Task>& column) {
  for (size_t i = 1; i < column.size(); ++i) {
    if (std::fabs(column[i].sortOrder - column[i - 1].sortOrder) < kCollisionGap) return true;
  }
  return false;
}

}  // namespace

void Writer::renormalizeColumn(const std::string& projectId, TaskStatus status, const std::string& actor) const {
  const std::string now = clock();
  const bool renumbered = transact([&](SQLite::Database& db) {
    std::vector<Task> column =
        Queries::listTasks(db, projectId, std::vector<TaskStatus>{status}, std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt, std::nullopt, false, kColumnLimit);
    if (column.size() < 2 || !hasCollision(column)) return false;
    for (size_t j = 0; j < column.size(); ++j) {
      Task& task = column[j];
      const double position = static_cast<double>(j + 1);
      if (task.sortOrder == position) continue;
      task.sortOrder = position;
      task.updatedAt = now;
      task.updatedBy = actor;
      task.update(db);
    }
    return true;
  });
  if (renumbered) postChange();
}

}  // namespace tarnwick
