#pragma once
// One row of `key_aliases`: a key prefix a project gave up. The table has no
// primary key, so the record can only be inserted.

#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick {

struct KeyAlias {
  std::string projectId;
  std::string oldPrefix;

  static constexpr std::string_view databaseTableName = "key_aliases";

  static KeyAlias fromRow(const SQLite::Statement& row);
  // Plain insert; an old prefix that is already an alias throws SQLite::Exception.
  void insert(SQLite::Database& db) const;

  bool operator==(const KeyAlias&) const = default;
};

}  // namespace tarnwick
