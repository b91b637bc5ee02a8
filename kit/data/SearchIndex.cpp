#include "data/SearchIndex.h"

#include <cstdint>
#include <vector>

#include <sqlite3.h>
#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include "data/PooledConnection.h"
#include "data/RecordFetch.h"

namespace tarnwick::SearchIndex {
namespace {

bool isWordCharacter(UChar32 c) {
  return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// The text's words as FTS5 phrases joined by spaces (see sanitize); each a
// prefix phrase when `prefix`, else the exact word.
std::string phrases(std::string_view text, bool prefix);

void insertRow(SQLite::Database& db, Kind kind, const std::string& refId, const std::string& projectId,
               const std::string& title, const std::string& body) {
  RecordFetch::execute(db, "INSERT INTO search (kind, ref_id, project_id, title, body) VALUES (?, ?, ?, ?, ?)",
                       toText(kind), refId, projectId, title, body);
}

// `ref_id` is UNINDEXED, so "WHERE ref_id = ?" reads every row of the table.
// The row was written with `storedTitle`, whose words the full-text index
// finds quickly; of the rows holding all of them, the one with the id is
// deleted by rowid. Only when that finds nothing (a title without words, a
// row written with another title) does the delete read the whole table.
void deleteRow(SQLite::Database& db, const std::string& refId, const std::string& storedTitle) {
  const std::string words = phrases(storedTitle, false);
  std::vector<std::int64_t> rowids;
  if (!words.empty()) {
    PooledConnection::Statement find(db, "SELECT rowid FROM search WHERE search MATCH ? AND ref_id = ?");
    RecordFetch::bindAll(*find, words, refId);
    while (find->executeStep()) rowids.push_back(find->getColumn(0).getInt64());
  }
  if (rowids.empty()) {
    RecordFetch::execute(db, "DELETE FROM search WHERE ref_id = ?", refId);
    return;
  }
  for (const std::int64_t rowid : rowids) RecordFetch::execute(db, "DELETE FROM search WHERE rowid = ?", rowid);
}

}  // namespace

void upsert(SQLite::Database& db, Kind kind, const std::string& refId, const std::string& projectId,
            const std::string& title, const std::string& body) {
  RecordFetch::execute(db, "DELETE FROM search WHERE ref_id = ?", refId);
  insertRow(db, kind, refId, projectId, title, body);
}

void insertNew(SQLite::Database& db, Kind kind, const std::string& refId, const std::string& projectId,
               const std::string& title, const std::string& body) {
  insertRow(db, kind, refId, projectId, title, body);
}

void replace(SQLite::Database& db, Kind kind, const std::string& refId, const std::string& projectId,
             const std::string& title, const std::string& body, const std::string& storedTitle) {
  deleteRow(db, refId, storedTitle);
  insertRow(db, kind, refId, projectId, title, body);
}

void remove(SQLite::Database& db, const std::string& refId) {
  RecordFetch::execute(db, "DELETE FROM search WHERE ref_id = ?", refId);
}

void remove(SQLite::Database& db, const std::string& refId, const std::string& storedTitle) {
  deleteRow(db, refId, storedTitle);
}

bool mergeStep(SQLite::Database& db, int pages) {
  const int before = sqlite3_total_changes(db.getHandle());
  RecordFetch::execute(db, "INSERT INTO search(search, rank) VALUES('merge', ?)", pages);
  // The command itself counts one change; anything beyond it is merge work.
  return sqlite3_total_changes(db.getHandle()) - before >= 2;
}

void settleBulk(SQLite::Database& db) { db.exec("INSERT INTO search(search) VALUES('optimize')"); }

namespace {

// The record's varints are SQLite's: big-endian groups of 7 bits, the high
// bit set on every byte but the last, the ninth byte whole.
bool readVarint(const unsigned char*& at, const unsigned char* end, std::uint64_t& value) {
  value = 0;
  for (int i = 0; i < 9; ++i) {
    if (at >= end) return false;
    const unsigned char byte = *at++;
    if (i == 8) {
      value = (value << 8) | byte;
      return true;
    }
    value = (value << 7) | (byte & 0x7f);
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

}  // namespace

bool mergeWanted(SQLite::Database& db) {
  // The structure record (row 10 of the table's data): a 4-byte cookie; in
  // the second form of the record a 4-byte marker; the number of levels,
  // of segments and a write counter; then per level the segments under
  // merge and the segment count, and per segment its id and first and last
  // page (the second form adds five more numbers).
  PooledConnection::Statement statement(db, "SELECT block FROM search_data WHERE id = 10");
  if (!statement->executeStep()) return false;
  const SQLite::Column column = statement->getColumn(0);
  const auto* at = static_cast<const unsigned char*>(column.getBlob());
  const int size = column.getBytes();
  if (at == nullptr || size < 4) return true;
  const unsigned char* end = at + size;
  at += 4;
  bool secondForm = false;
  if (end - at >= 4 && at[0] == 0xff && at[1] == 0x00 && at[2] == 0x00 && at[3] == 0x01) {
    secondForm = true;
    at += 4;
  }
  std::uint64_t levels = 0, segments = 0, ignored = 0;
  if (!readVarint(at, end, levels) || !readVarint(at, end, segments) || !readVarint(at, end, ignored)) return true;
  const int numbersPerSegment = secondForm ? 8 : 3;
  std::uint64_t seen = 0;
  for (std::uint64_t level = 0; level < levels; ++level) {
    std::uint64_t merging = 0, count = 0;
    if (!readVarint(at, end, merging) || !readVarint(at, end, count)) return true;
    if (merging > 0 || count >= static_cast<std::uint64_t>(mergeLevelSegments)) return true;
    for (std::uint64_t segment = 0; segment < count; ++segment) {
      for (int n = 0; n < numbersPerSegment; ++n) {
        if (!readVarint(at, end, ignored)) return true;
      }
    }
    seen += count;
  }
  // A record that does not add up is one this code misreads: let a step look.
  return seen != segments || at != end;
}

std::string sanitize(std::string_view text) { return phrases(text, true); }

std::vector<std::string> words(std::string_view text) {
  // The root locale gives the same lower-casing on every machine (no Turkish
  // dotless i surprises). Malformed UTF-8 turns into U+FFFD, a separator.
  icu::UnicodeString lowered =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  lowered.toLower(icu::Locale::getRoot());

  std::vector<std::string> pieces;
  auto keep = [&](int32_t start, int32_t end) {
    pieces.emplace_back();
    icu::UnicodeString(lowered, start, end - start).toUTF8String(pieces.back());
  };
  int32_t start = -1;
  int32_t i = 0;
  const int32_t length = lowered.length();
  while (i < length) {
    const UChar32 c = lowered.char32At(i);
    const int32_t next = i + U16_LENGTH(c);
    if (isWordCharacter(c)) {
      if (start < 0) start = i;
    } else if (start >= 0) {
      keep(start, i);
      start = -1;
    }
    i = next;
  }
  if (start >= 0) keep(start, length);
  return pieces;
}

namespace {

std::string phrases(std::string_view text, bool prefix) {
  std::string out;
  for (const std::string& piece : words(text)) {
    if (!out.empty()) out += ' ';
    out += '"';
    out += piece;
    out += prefix ? "\"*" : "\"";
  }
  return out;
}

}  // namespace

}  // namespace tarnwick::SearchIndex
