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

void appendTerm(std::string& out, const icu::UnicodeString& piece, bool prefix) {
  if (!out.empty()) out += ' ';
  out += '"';
  piece.toUTF8String(out);
  out += prefix ? "\"*" : "\"";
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

std::string sanitize(std::string_view text) { return phrases(text, true); }

namespace {

std::string phrases(std::string_view text, bool prefix) {
  // The root locale gives the same lower-casing on every machine (no Turkish
  // dotless i surprises). Malformed UTF-8 turns into U+FFFD, a separator.
  icu::UnicodeString lowered =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  lowered.toLower(icu::Locale::getRoot());

  std::string out;
  int32_t start = -1;
  int32_t i = 0;
  const int32_t length = lowered.length();
  while (i < length) {
    const UChar32 c = lowered.char32At(i);
    const int32_t next = i + U16_LENGTH(c);
    if (isWordCharacter(c)) {
      if (start < 0) start = i;
    } else if (start >= 0) {
      appendTerm(out, icu::UnicodeString(lowered, start, i - start), prefix);
      start = -1;
    }
    i = next;
  }
  if (start >= 0) appendTerm(out, icu::UnicodeString(lowered, start, length - start), prefix);
  return out;
}

}  // namespace

}  // namespace tarnwick::SearchIndex
