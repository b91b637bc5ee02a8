// Regrouping 1,000 lane cards into the list tab's rows and applying them to
// its keyed list model after a refresh that moved a few cards, with the card
// rows kept from the refresh before as the list tab keeps them.
#include <benchmark/benchmark.h>

#include "../AppBench.h"
#include "model/bridge/KeyedListModel.h"
#include "model/screens/ListGroups.h"

namespace tarnwick {
namespace {

constexpr int kCards = 1000;

std::vector<TaskCardVM> laneCards(int shift) {
  constexpr TaskStatus statuses[] = {TaskStatus::todo, TaskStatus::inProgress, TaskStatus::inReview, TaskStatus::done};
  std::vector<TaskCardVM> cards;
  cards.reserve(kCards);
  for (int i = 0; i < kCards; ++i) {
    TaskCardVM card = bench::benchCard(i);
    card.isBug = i % 7 == 0;
    // Every refresh moves one card in fifty to the next status.
    card.status = statuses[(i + (i % 50 == 0 ? shift : 0)) % 4];
    cards.push_back(std::move(card));
  }
  return cards;
}

void BM_RegroupAndApply(benchmark::State& state) {
  KeyedListModel model(ListGroups::rowRoles());
  CardRowCache cache;
  model.apply(ListGroups::rows(ListGroups::groups(laneCards(0)), cache));
  const std::vector<TaskCardVM> refreshes[] = {laneCards(1), laneCards(0)};
  int turn = 0;
  for (auto _ : state) {
    model.apply(ListGroups::rows(ListGroups::groups(refreshes[turn]), cache));
    turn ^= 1;
    benchmark::DoNotOptimize(model.count());
  }
}
BENCHMARK(BM_RegroupAndApply)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnwick

int main(int argc, char** argv) { return tarnwick::bench::runWithEventLoop(argc, argv); }
