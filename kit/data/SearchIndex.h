#pragma once
// The full-text rows (FTS5 table `search`) of tasks, bugs, plans and notes,
// and the rule that turns free text into a safe FTS5 query.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Enums.h"

namespace tarnwick::SearchIndex {

// The kind of a row, stored as its text; toText / fromText<Kind> of
// data/Enums.h convert it ("task", "bug", "plan", "note").
enum class Kind { task, bug, plan, note };

}  // namespace tarnwick::SearchIndex

namespace tarnwick {
template <>
struct EnumTexts<SearchIndex::Kind> {
  static constexpr std::array<std::pair<SearchIndex::Kind, std::string_view>, 4> entries{{
      {SearchIndex::Kind::task, "task"},
      {SearchIndex::Kind::bug, "bug"},
      {SearchIndex::Kind::plan, "plan"},
      {SearchIndex::Kind::note, "note"},
  }};
};
}  // namespace tarnwick

namespace tarnwick::SearchIndex {

// Replaces the row of `refId` (whatever its kind) with a new one. Runs on the
// connection of the caller's write transaction; errors pass to the caller.
void upsert(SQLite::Database& db, Kind kind, const std::string& refId, const std::string& projectId,
            const std::string& title, const std::string& body);

// Adds the row of a record created in the caller's transaction: its id is new,
// so no row can hold it yet and none is looked for. Same transaction rule.
void insertNew(SQLite::Database& db, Kind kind, const std::string& refId, const std::string& projectId,
               const std::string& title, const std::string& body);

// upsert() for a record whose row was written with `storedTitle` (the title
// the record had before this change): the old row is found through the
// full-text index by that title's words instead of by reading every row, and
// by reading every row only when that finds nothing. Same result as upsert().
void replace(SQLite::Database& db, Kind kind, const std::string& refId, const std::string& projectId,
             const std::string& title, const std::string& body, const std::string& storedTitle);

// Deletes the row of `refId`, if any. Same transaction rule as upsert.
void remove(SQLite::Database& db, const std::string& refId);

// One step of merging the index's segments, writing at most `pages` pages, in
// the caller's write transaction. True when it did work (more may remain);
// false once no level holds enough segments to merge and no merge is under
// way. The store runs it in steps of its own between writes (see
// Checkpointer::setUpkeep), so that no write call pays for a merge.
bool mergeStep(SQLite::Database& db, int pages);

// Gathers the whole index into one segment on the highest level, in the
// caller's write transaction, after a write of many rows at once (the table
// made again with its prefix indexes). Such a write leaves its rows in a few
// large segments on the lowest levels, where the segments of the next few
// dozen single writes join them: each merge of those levels then rewrote the
// large ones too, and once a level filled up faster than the merges between
// writes went, SQLite merged it inside a caller's commit (seconds at 100,000
// rows). On the highest level the bulk waits until the small writes above it
// add up to a comparable size, as in a table that grew one write at a time.
// Costs a rewrite of the index: for writes that already take that long.
void settleBulk(SQLite::Database& db);

// How many segments one level of the index gathers before mergeStep merges
// them (the table's `usermerge`, set when the store opens the file). Merging
// a level rewrites every segment on it, the largest too: after an import the
// whole index can sit on one low level, and at SQLite's default of 4 each
// dozen or so added rows rewrote all of it. Twice as many leave it alone
// about half as often and keep the small merges small. Below SQLite's own
// crisis bound (16), which merges a level inside whichever commit fills it.
constexpr int mergeLevelSegments = 8;

// Whether mergeStep would find work, read from the index's structure record
// without taking the write lock: a level with mergeLevelSegments segments or
// more, or a merge under way. True when the record is in a form this code
// does not know (mergeStep then decides). Runs in any transaction, read or
// write; a merge by another connection after the read only makes a step find
// nothing.
bool mergeWanted(SQLite::Database& db);

// remove() for a row written with `storedTitle`, found as replace() finds it.
void remove(SQLite::Database& db, const std::string& refId, const std::string& storedTitle);

// Lower-cases the text (locale-independent), splits it at every character
// that is not a letter, mark or number, and writes each piece as a prefix
// phrase ("piece"*), joined by single spaces. Empty text when no piece is
// left. The result can hold no FTS5 operator, column filter or stray quote.
std::string sanitize(std::string_view text);

// The pieces sanitize() makes of the text, in order, without the quotes.
std::vector<std::string> words(std::string_view text);

// The prefix lengths (in characters) the table keeps an index of its own
// for: a prefix query of one of these lengths reads one list, newest first,
// instead of gathering every word that starts with it. Each length costs
// about as much as the table's own index of words, on disk and per write;
// longer prefixes have few enough words to be looked up one by one (see
// Queries::search). Added to the table on open (Schema::ensureSupportIndexes).
constexpr const char* indexedPrefixes = "1 2 3 4";
constexpr std::size_t longestIndexedPrefix = 4;

}  // namespace tarnwick::SearchIndex
