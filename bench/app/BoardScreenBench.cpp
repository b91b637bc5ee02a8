// The board screen's refresh cost: applying a refreshed 1,000-card board in
// which one card changed lanes to the four lane models.

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "../AppBench.h"
#include "model/bridge/BoardRows.h"

namespace tarnwick {
namespace {

constexpr int kCards = 1000;

// The board's three open lanes share the cards; with `moved` the first card
// sits in the next lane.
std::vector<std::vector<KeyedRow>> laneRows(bool moved) {
  std::vector<std::vector<KeyedRow>> lanes(4);
  for (int i = 0; i < kCards; ++i) {
    TaskCardVM card = bench::benchCard(i);
    const size_t lane = static_cast<size_t>(i % 3) + (moved && i == 0 ? 1 : 0);
    lanes[lane].push_back(BoardRows::cardRow(card, 0));
  }
  return lanes;
}

void BM_ApplyRefreshedBoardToLanes(benchmark::State& state) {
  std::vector<std::unique_ptr<KeyedListModel>> lanes;
  for (int i = 0; i < 4; ++i) lanes.push_back(std::make_unique<KeyedListModel>(BoardRows::cardRoles()));
  const std::vector<std::vector<KeyedRow>> boards[] = {laneRows(false), laneRows(true)};
  for (size_t i = 0; i < 4; ++i) lanes[i]->apply(boards[0][i]);
  int turn = 1;
  for (auto _ : state) {
    for (size_t i = 0; i < 4; ++i) lanes[i]->apply(boards[turn][i]);
    turn ^= 1;
  }
}
BENCHMARK(BM_ApplyRefreshedBoardToLanes)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) { return tarnwick::bench::runWithEventLoop(argc, argv); }
