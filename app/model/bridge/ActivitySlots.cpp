/*
 * Hands out row keys by comparing each new list with the keys of the last one, so one instance
 * must see a feed's successive lists in order.
 */
#include "model/bridge/ActivitySlots.h"

#include <unordered_map>
#include <unordered_set>

#include "model/bridge/BoardRows.h"

namespace tarnwick {

std::vector<KeyedRow> ActivitySlots::rows(const std::vector<ActivityRowVM>& activity, int64_t lastSeenActivityID) {
  std::unordered_set<int64_t> shown;
  for (const ActivityRowVM& row : activity) shown.insert(row.id);
  std::unordered_map<int64_t, QString> kept;
  std::vector<QString> freed;
  // If activities 7 and 6 held keys "0" and "1" and now 8 and 7 are shown, 7 keeps "0" and 8 takes
  // the freed "1".
  for (auto& [id, key] : keys_) {
    if (shown.count(id)) {
      kept.emplace(id, std::move(key));
    } else {
      freed.push_back(std::move(key));
    }
  }
  std::vector<KeyedRow> keyed;
  keyed.reserve(activity.size());
  std::vector<std::pair<int64_t, QString>> keys;
  keys.reserve(activity.size());
  size_t nextFreed = 0;
  for (const ActivityRowVM& row : activity) {
    KeyedRow made = BoardRows::activityRow(row, lastSeenActivityID);
    auto found = kept.find(row.id);
    if (found != kept.end()) {
      made.id = std::move(found->second);
      kept.erase(found);  // a repeated id gets a key of its own
    } else if (nextFreed < freed.size()) {
      made.id = std::move(freed[nextFreed++]);
    } else {
      // The counter only grows, so a fresh key cannot equal one in use.
      made.id = QString::number(nextKey_++);
    }
    keys.emplace_back(row.id, made.id);
    keyed.push_back(std::move(made));
  }
  keys_ = std::move(keys);
  return keyed;
}

}  // namespace tarnwick
