#pragma once
// The stored board the app benchmarks draw: 1,000 tasks of ordinary titles in
// one project "Bench" (prefix BE). Todo and In progress hold most cards, the
// Done lane the ten the board shows of it, and nothing is parked, so every
// task is on the board the loader caps at 1,000.
#include <string>
#include <vector>

#include "core/Writer.h"
#include "data/Identifiers.h"
#include "data/TarnwickDatabase.h"

namespace tarnwick::bench {

struct StoredBoard {
  static constexpr int cards = 1000;
  static constexpr int todo = 450, inProgress = 300, inReview = 240, done = 10;
  static_assert(todo + inProgress + inReview + done == cards);

  std::string projectId;
  // In the order made: the first `todo` are in Todo, then In progress, In
  // review and Done.
  std::vector<Task> tasks;
};

inline StoredBoard fillStoredBoard(Writer& writer) {
  StoredBoard board;
  board.projectId = writer.createProject("Bench", std::nullopt, "BE", "human").project.id;
  std::vector<TaskInput> batch;
  for (int i = 0; i < StoredBoard::cards; ++i) {
    batch.emplace_back("Task number " + std::to_string(i + 1) + " with a title of ordinary length");
    if (batch.size() == 50) {
      for (Task& task : writer.addTasks(board.projectId, batch, "human")) board.tasks.push_back(std::move(task));
      batch.clear();
    }
  }
  auto move = [&](int from, int to, TaskStatus status) {
    TaskUpdate update;
    update.status = status;
    for (int i = from; i < to; ++i) writer.updateTask(board.tasks[static_cast<size_t>(i)].id, update, "human");
  };
  constexpr int working = StoredBoard::todo, review = working + StoredBoard::inProgress,
                finished = review + StoredBoard::inReview;
  move(working, review, TaskStatus::inProgress);
  move(review, finished, TaskStatus::inReview);
  move(finished, StoredBoard::cards, TaskStatus::done);
  return board;
}

// `count` done tasks behind the board's open work, as a year of agents'
// work leaves them: written straight into the tables with their search rows
// (a database of 100,000 tasks is made in seconds), numbered after the
// board's own and done long before it was made.
inline void fillDoneHistory(TarnwickDatabase& database, const StoredBoard& board, int count) {
  database.write([&](SQLite::Database& db) {
    SQLite::Statement search(db, "INSERT INTO search (kind, ref_id, project_id, title, body) VALUES ('task', ?, ?, ?, ?)");
    const std::string then = "2025-01-01T00:00:00.000Z";
    for (int i = 0; i < count; ++i) {
      Task task;
      task.id = Identifiers::make();
      task.projectId = board.projectId;
      task.number = StoredBoard::cards + i + 1;
      task.kind = TaskKind::task;
      task.title = "Finished task " + std::to_string(i + 1) + " of an earlier month";
      task.description = "What finished task " + std::to_string(i + 1) + " was about";
      task.status = TaskStatus::done;
      task.priority = i % 4;
      task.sortOrder = i + 1;
      task.createdAt = task.updatedAt = then;
      task.completedAt = then;
      task.createdBy = task.updatedBy = "human";
      task.insert(db);
      search.bind(1, task.id);
      search.bind(2, board.projectId);
      search.bind(3, task.title);
      search.bind(4, task.description);
      search.exec();
      search.reset();
    }
    SQLite::Statement next(db, "UPDATE projects SET next_number = ? WHERE id = ?");
    next.bind(1, StoredBoard::cards + count + 1);
    next.bind(2, board.projectId);
    next.exec();
  });
}

}  // namespace tarnwick::bench
