#include "mcp/PendingDatabase.h"

#include <utility>

namespace tarnwick {

PendingDatabase::PendingDatabase() : outcome_(promise_.get_future().share()) {}

PendingDatabase::PendingDatabase(Outcome outcome) : PendingDatabase() { promise_.set_value(std::move(outcome)); }

void PendingDatabase::open(const Opener& opener) { promise_.set_value(opener()); }

}  // namespace tarnwick
