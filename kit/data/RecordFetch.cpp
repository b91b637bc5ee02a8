/*
 * Turns columns of a statement's current row into typed values and binds arguments to markers. A
 * getter resolves the name to an index through the column helper, asks for the stored type once,
 * settles NULL, then converts or throws. Name lookups pass through the innermost cache on this
 * thread made for the same statement object, or go to the statement itself when there is none.
 */
#include "data/RecordFetch.h"

#include <cmath>
#include <string>

namespace tarnwick::RecordFetch {
namespace {

// The innermost cache alive on this thread; each links to the one it hides.
thread_local ColumnIndexCache* innermostCache = nullptr;

// Looks the column up by name and turns SQLiteCpp's "Unknown column name."
// into a decoding error that says which column the record wanted.
SQLite::Column column(const SQLite::Statement& row, const char* name) {
  int index = -1;
  try {
    ColumnIndexCache* cache = ColumnIndexCache::find(row);
    // Both branches can throw the same SQLite exception, since a cache that doesn't know the name
    // asks the statement too.
    index = cache ? cache->index(name) : row.getColumnIndex(name);
  } catch (const SQLite::Exception&) {
    throw RecordDecodingError(std::string("missing column ") + name);
  }
  return row.getColumn(index);
}

[[noreturn]] void throwNull(const char* name) {
  throw RecordDecodingError(std::string("NULL in required column ") + name);
}

[[noreturn]] void throwType(const char* name, const char* wanted) {
  throw RecordDecodingError(std::string("column ") + name + " does not hold " + wanted);
}

// The getters ask for a column's stored type once and pass it on: every
// question to the statement takes the connection's lock.
std::string textOf(const SQLite::Column& value, int type, const char* name) {
  if (type != SQLite::TEXT) throwType(name, "text");
  // Built from pointer and byte count, so text with an embedded zero byte keeps its full length.
  return std::string(static_cast<const char*>(value.getBlob()), static_cast<size_t>(value.getBytes()));
}

std::int64_t integerOf(const SQLite::Column& value, int type, const char* name) {
  if (type == SQLite::INTEGER) return value.getInt64();
  if (type == SQLite::FLOAT) {
    // The lower bound is inclusive because -2^63 is itself a 64-bit integer; the upper is
    // exclusive because 2^63 is one past the largest, and casting it would be undefined. So 3.0
    // yields 3, while 3.5 and infinity are refused.
    const double number = value.getDouble();
    // Only whole numbers that survive the round trip count as integers.
    if (std::isfinite(number) && number == std::trunc(number) && number >= -9223372036854775808.0 &&
        number < 9223372036854775808.0) {
      return static_cast<std::int64_t>(number);
    }
  }
  throwType(name, "an integer");
}

}  // namespace

ColumnIndexCache::ColumnIndexCache(const SQLite::Statement& statement)
    : statement_(statement), outer_(innermostCache) {
  innermostCache = this;
}

// Restores the hidden cache, which is right only if caches end in reverse order of creation, on
// the thread that made them.
ColumnIndexCache::~ColumnIndexCache() { innermostCache = outer_; }

ColumnIndexCache* ColumnIndexCache::find(const SQLite::Statement& statement) {
  for (ColumnIndexCache* cache = innermostCache; cache; cache = cache->outer_) {
    // Matched by address, so two statements with equal SQL don't share positions.
    if (&cache->statement_ == &statement) return cache;
  }
  return nullptr;
}

// With id, title and status remembered, reading status leaves next_ at 3, past the end. The next
// row's id is therefore found by the scan at 0, which sets next_ to 1, and title and status then
// hit at the first test.
int ColumnIndexCache::index(const char* name) {
  if (next_ < entries_.size() && entries_[next_].name == name) return entries_[next_++].index;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == name) {
      next_ = i + 1;
      return entries_[i].index;
    }
  }
  // The statement's own lookup decides, so duplicate names resolve as before.
  const int found = statement_.getColumnIndex(name);
  // Reached only when the lookup succeeded, so a missing column throws again on every request.
  entries_.push_back({name, found});
  next_ = entries_.size();
  return found;
}

std::string text(const SQLite::Statement& row, const char* name) {
  const SQLite::Column value = column(row, name);
  const int type = value.getType();
  if (type == SQLite::Null) throwNull(name);
  return textOf(value, type, name);
}

std::optional<std::string> optionalText(const SQLite::Statement& row, const char* name) {
  const SQLite::Column value = column(row, name);
  const int type = value.getType();
  // Only NULL becomes absent; a column missing from the result has already thrown.
  if (type == SQLite::Null) return std::nullopt;
  return textOf(value, type, name);
}

std::int64_t integer(const SQLite::Statement& row, const char* name) {
  const SQLite::Column value = column(row, name);
  const int type = value.getType();
  if (type == SQLite::Null) throwNull(name);
  return integerOf(value, type, name);
}

std::optional<std::int64_t> optionalInteger(const SQLite::Statement& row, const char* name) {
  const SQLite::Column value = column(row, name);
  const int type = value.getType();
  if (type == SQLite::Null) return std::nullopt;
  return integerOf(value, type, name);
}

double real(const SQLite::Statement& row, const char* name) {
  const SQLite::Column value = column(row, name);
  const int type = value.getType();
  if (type == SQLite::Null) throwNull(name);
  // Integers beyond 2^53 in magnitude may round to a nearby double.
  if (type == SQLite::INTEGER) return static_cast<double>(value.getInt64());
  if (type == SQLite::FLOAT) return value.getDouble();
  throwType(name, "a number");
}

bool flag(const SQLite::Statement& row, const char* name) {
  const SQLite::Column value = column(row, name);
  const int type = value.getType();
  if (type == SQLite::Null) throwNull(name);
  if (type == SQLite::INTEGER) return value.getInt64() != 0;
  if (type == SQLite::FLOAT) return value.getDouble() != 0.0;
  throwType(name, "a number");
}

void throwUnknownValue(const char* name, std::string_view value) {
  throw RecordDecodingError(std::string("unknown value \"") + std::string(value) + "\" in column " + name);
}

void bindValue(SQLite::Statement& statement, int index, const BindValue& value) {
  // Each alternative has an overload of its exact type, which wins over converting back to
  // BindValue, so this doesn't call itself.
  std::visit([&](const auto& v) { bindValue(statement, index, v); }, value);
}

void bindList(SQLite::Statement& statement, const std::vector<BindValue>& args) {
  int index = 1;
  for (const auto& arg : args) bindValue(statement, index++, arg);
}

void requireUpdated(int changes, std::string_view table) {
  // SQLite counts matched rows even when their values stay the same, so 0 means that no row
  // matched.
  if (changes < 1) throw RecordNotFoundError("no row to update in " + std::string(table));
}

}  // namespace tarnwick::RecordFetch
