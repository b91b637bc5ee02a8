#include "data/SearchIndex.h"

#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include "data/RecordFetch.h"

namespace tarnwick::SearchIndex {
namespace {

bool isWordCharacter(UChar32 c) {
  return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

void appendTerm(std::string& out, const icu::UnicodeString& piece) {
  if (!out.empty()) out += ' ';
  out += '"';
  piece.toUTF8String(out);
  out += "\"*";
}

}  // namespace

void upsert(SQLite::Database& db, Kind kind, const std::string& refId, const std::string& projectId,
            const std::string& title, const std::string& body) {
  RecordFetch::execute(db, "DELETE FROM search WHERE ref_id = ?", refId);
  RecordFetch::execute(db, "INSERT INTO search (kind, ref_id, project_id, title, body) VALUES (?, ?, ?, ?, ?)",
                       toText(kind), refId, projectId, title, body);
}

void remove(SQLite::Database& db, const std::string& refId) {
  RecordFetch::execute(db, "DELETE FROM search WHERE ref_id = ?", refId);
}

std::string sanitize(std::string_view text) {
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
      appendTerm(out, icu::UnicodeString(lowered, start, i - start));
      start = -1;
    }
    i = next;
  }
  if (start >= 0) appendTerm(out, icu::UnicodeString(lowered, start, length - start));
  return out;
}

}  // namespace tarnwick::SearchIndex
