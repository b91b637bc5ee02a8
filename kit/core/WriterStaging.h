#pragma once
// The Writer's staging operations: numbers, places and times set directly
// for the demo project and capture scenes, which no person's action makes.
// Each runs one write transaction on the Writer's database (data/Staging.h
// holds the statements), writes no activity rows and never posts the change
// signal. Errors of the write pass through as SQLite::Exception. Like the
// Writer's own operations they are blocking and safe from any thread.

#include <cstdint>
#include <string>

#include "core/Writer.h"

namespace tarnwick::WriterStaging {

// The project's next task or bug takes `next`. An unknown project id changes
// nothing.
void setNextNumber(const Writer& writer, const std::string& projectId, int64_t next);

// Puts the project's tasks numbered `fromNumber` or above ahead of the tasks
// with the usual positive sort orders (sort order number − 1000).
void sortAheadFrom(const Writer& writer, const std::string& projectId, int64_t fromNumber);

// Marks every session last seen at `lastSeenAt` (stored timestamp text) and
// working on no task.
void setAllSessionsSeen(const Writer& writer, const std::string& lastSeenAt);

}  // namespace tarnwick::WriterStaging
