#pragma once
// Shared row mapping for the record types: column lookup by name, strict
// decoding (a NULL in a required column, a value of the wrong type or an
// unknown enumeration text fails the read instead of yielding a default),
// argument binding and the generic fetch helpers used by the named reads.
//
// SQLiteCpp answers 0 or "" for a NULL column, so every getter here checks the
// stored type first. Nothing in this file opens a transaction; callers pass
// the connection of the read or write they are in.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "data/Enums.h"
#include "data/PooledConnection.h"

namespace tarnwick {

// A row could not become a record: a required column is missing or NULL, a
// value has the wrong type, or an enumeration text names no case.
class RecordDecodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A whole-row update found no row with the record's primary key.
class RecordNotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace RecordFetch {

// One argument of a statement built at run time (the dynamic task list).
using BindValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

// --- Column positions remembered per statement --------------------------------

// Remembers where the columns that records ask for by name lie in one
// statement's result, so that decoding many rows looks each name up once
// instead of once per row. While it lives, the by-name getters below use it
// for that statement on this thread; every other statement is looked up by
// name as before, and strictness is unchanged (a missing column, a NULL in a
// required column or a wrong type still fails the read). Make it after the
// statement, on the thread that steps it, and let it end first; caches for
// different statements may nest. Not copyable.
class ColumnIndexCache {
 public:
  explicit ColumnIndexCache(const SQLite::Statement& statement);
  ~ColumnIndexCache();
  ColumnIndexCache(const ColumnIndexCache&) = delete;
  ColumnIndexCache& operator=(const ColumnIndexCache&) = delete;

  // The cache in force for `statement` on this thread, or null.
  static ColumnIndexCache* find(const SQLite::Statement& statement);

  // The index of column `name` as the statement's own lookup gives it; throws
  // SQLite::Exception when there is no such column (nothing is remembered then).
  int index(const char* name);

 private:
  struct Entry {
    std::string name;
    int index;
  };
  const SQLite::Statement& statement_;
  ColumnIndexCache* outer_;
  std::vector<Entry> entries_;
  // Records read their columns in the same order on every row, so the entry
  // after the last hit is tried first.
  std::size_t next_ = 0;
};

// --- Reading one column of the current row, by name ---------------------------
// Each throws RecordDecodingError naming the column when the column is absent
// from the result, NULL where a value is required, or of the wrong type.

// TEXT only (an integer or real in a text column is a wrong type).
std::string text(const SQLite::Statement& row, const char* column);
std::optional<std::string> optionalText(const SQLite::Statement& row, const char* column);
// INTEGER, or a REAL holding a whole number that fits 64 bits.
std::int64_t integer(const SQLite::Statement& row, const char* column);
std::optional<std::int64_t> optionalInteger(const SQLite::Statement& row, const char* column);
// INTEGER or REAL.
double real(const SQLite::Statement& row, const char* column);
// A yes/no column: 0 is false, any other number is true.
bool flag(const SQLite::Statement& row, const char* column);

// Throws the decoding error for an enumeration text that names no case.
[[noreturn]] void throwUnknownValue(const char* column, std::string_view value);

// A stored enumeration read through its text (data/Enums.h, case-sensitive).
template <class E>
E enumeration(const SQLite::Statement& row, const char* column) {
  const std::string stored = text(row, column);
  if (auto value = fromText<E>(stored)) return *value;
  throwUnknownValue(column, stored);
}

template <class E>
std::optional<E> optionalEnumeration(const SQLite::Statement& row, const char* column) {
  const auto stored = optionalText(row, column);
  if (!stored) return std::nullopt;
  if (auto value = fromText<E>(*stored)) return value;
  throwUnknownValue(column, *stored);
}

// The stored text of an optional enumeration, absent when it is absent.
template <class E>
std::optional<std::string_view> optionalEnumText(const std::optional<E>& value) {
  if (!value) return std::nullopt;
  return toText(*value);
}

// --- Binding ------------------------------------------------------------------
// Binds one value to the 1-based marker `index`; an absent optional binds NULL,
// a bool binds 0 or 1, an enumeration is bound by its caller as its text.

inline void bindValue(SQLite::Statement& statement, int index, std::nullptr_t) { statement.bind(index); }
inline void bindValue(SQLite::Statement& statement, int index, std::nullopt_t) { statement.bind(index); }
inline void bindValue(SQLite::Statement& statement, int index, const std::string& value) {
  statement.bind(index, value);
}
// Bound as TEXT: SQLiteCpp's (pointer, size) overload would bind a BLOB, which
// never equals a text column.
inline void bindValue(SQLite::Statement& statement, int index, std::string_view value) {
  statement.bind(index, std::string(value));
}
inline void bindValue(SQLite::Statement& statement, int index, const char* value) {
  statement.bind(index, std::string(value));
}
inline void bindValue(SQLite::Statement& statement, int index, bool value) {
  statement.bind(index, static_cast<int64_t>(value ? 1 : 0));
}
inline void bindValue(SQLite::Statement& statement, int index, int value) {
  statement.bind(index, static_cast<int64_t>(value));
}
inline void bindValue(SQLite::Statement& statement, int index, long value) {
  statement.bind(index, static_cast<int64_t>(value));
}
inline void bindValue(SQLite::Statement& statement, int index, long long value) {
  statement.bind(index, static_cast<int64_t>(value));
}
inline void bindValue(SQLite::Statement& statement, int index, double value) { statement.bind(index, value); }
void bindValue(SQLite::Statement& statement, int index, const BindValue& value);
template <class T>
void bindValue(SQLite::Statement& statement, int index, const std::optional<T>& value) {
  if (value) {
    bindValue(statement, index, *value);
  } else {
    statement.bind(index);
  }
}

// Binds args to markers 1, 2, 3 ... in order.
template <class... Args>
void bindAll(SQLite::Statement& statement, const Args&... args) {
  int index = 1;
  (bindValue(statement, index++, args), ...);
}

// Binds a list built at run time to markers 1, 2, 3 ... in order.
void bindList(SQLite::Statement& statement, const std::vector<BindValue>& args);

// --- Running statements ------------------------------------------------------

// The helpers below prepare each SQL text once per pooled connection and
// reuse it (PooledConnection::Statement); on other connections they prepare
// afresh.

// Runs a statement that returns no rows; returns the number of rows changed.
template <class... Args>
int execute(SQLite::Database& db, const std::string& sql, const Args&... args) {
  PooledConnection::Statement statement(db, sql);
  bindAll(*statement, args...);
  return statement->exec();
}

// Every row of the statement decoded with R::fromRow, in result order. The
// first row that cannot be decoded fails the whole call.
template <class R, class... Args>
std::vector<R> fetchAll(SQLite::Database& db, const std::string& sql, const Args&... args) {
  PooledConnection::Statement statement(db, sql);
  bindAll(*statement, args...);
  ColumnIndexCache columns(*statement);
  std::vector<R> rows;
  while (statement->executeStep()) rows.push_back(R::fromRow(*statement));
  return rows;
}

// The first row of the statement, or absent when it returns none.
template <class R, class... Args>
std::optional<R> fetchOne(SQLite::Database& db, const std::string& sql, const Args&... args) {
  PooledConnection::Statement statement(db, sql);
  bindAll(*statement, args...);
  if (!statement->executeStep()) return std::nullopt;
  return R::fromRow(*statement);
}

// The integer in the first column of the first row; 0 when there is no row
// or the value is NULL (a count that finds nothing counts as 0).
template <class... Args>
std::int64_t fetchCount(SQLite::Database& db, const std::string& sql, const Args&... args) {
  PooledConnection::Statement statement(db, sql);
  bindAll(*statement, args...);
  if (!statement->executeStep()) return 0;
  const SQLite::Column column = statement->getColumn(0);
  return column.isNull() ? 0 : column.getInt64();
}

// Throws RecordNotFoundError unless `changes` is at least 1; used after a
// whole-row update by primary key.
void requireUpdated(int changes, std::string_view table);

}  // namespace RecordFetch
}  // namespace tarnwick
