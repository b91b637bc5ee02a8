/*
 * Passes each staging call to its Staging statement inside a write on the Writer's own database.
 * Going through database() and not transact keeps these calls independent of the Writer's
 * operations and its clock; times come from the caller.
 */
#include "core/WriterStaging.h"

#include "data/Staging.h"

namespace tarnwick::WriterStaging {

void setNextNumber(const Writer& writer, const std::string& projectId, int64_t next) {
  writer.database()->write([&](SQLite::Database& db) { Staging::setNextNumber(db, projectId, next); });
}

void sortAheadFrom(const Writer& writer, const std::string& projectId, int64_t fromNumber) {
  writer.database()->write([&](SQLite::Database& db) { Staging::sortAheadFrom(db, projectId, fromNumber); });
}

void setAllSessionsSeen(const Writer& writer, const std::string& lastSeenAt) {
  writer.database()->write([&](SQLite::Database& db) { Staging::setAllSessionsSeen(db, lastSeenAt); });
}

}  // namespace tarnwick::WriterStaging
