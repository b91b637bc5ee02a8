/*
 * Passes the opener's outcome through a promise to callers waiting on its shared future.
 */
#include "mcp/PendingDatabase.h"

#include <utility>

namespace tarnwick {

PendingDatabase::PendingDatabase() : outcome_(promise_.get_future().share()) {}

void PendingDatabase::open(const Opener& opener) { promise_.set_value(opener()); }

}  // namespace tarnwick
