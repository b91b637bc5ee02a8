#pragma once
// Row keys for the activity feed. Agents at full speed can bring more new
// activity at one refresh than the feed shows, so every row in view is new:
// keyed by activity id, each of them would be a removed row and an inserted
// one, and the view would destroy every row it shows and make it again. Here a
// new activity takes the key of a row that left (in order, top first), so the
// view re-sets the texts of the rows it has; an activity that stays keeps its
// key, so one new activity is one new row and the others are left alone.
#include <cstdint>
#include <utility>
#include <vector>

#include <QString>

#include "loading/ActivityRowVM.h"
#include "model/bridge/KeyedListModel.h"

namespace tarnwick {

class ActivitySlots {
 public:
  // BoardRows::activityRow of each row, keyed as above.
  std::vector<KeyedRow> rows(const std::vector<ActivityRowVM>& activity, int64_t lastSeenActivityID);

 private:
  std::vector<std::pair<int64_t, QString>> keys_;  // activity id and its key, as last published
  int64_t nextKey_ = 0;
};

}  // namespace tarnwick
