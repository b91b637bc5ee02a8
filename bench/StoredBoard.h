#pragma once
// The stored board the app benchmarks draw: 1,000 tasks of ordinary titles in
// one project "Bench" (prefix BE). Todo and In progress hold most cards, the
// Done lane the ten the board shows of it, and nothing is parked, so every
// task is on the board the loader caps at 1,000.
#include <string>
#include <vector>

#include "core/Writer.h"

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

}  // namespace tarnwick::bench
