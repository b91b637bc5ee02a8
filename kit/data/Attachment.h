#pragma once
// One row of `attachments`: an image file attached to a task. The file itself
// lives in <attachments>/<task id>/<fileName>.

#include <string>
#include <string_view>

#include <SQLiteCpp/SQLiteCpp.h>

namespace tarnwick {

struct Attachment {
  std::string id;
  std::string taskId;
  std::string fileName;
  std::string createdAt;

  static constexpr std::string_view databaseTableName = "attachments";

  static Attachment fromRow(const SQLite::Statement& row);
  void insert(SQLite::Database& db) const;
  // Whole-row update by id; throws RecordNotFoundError when the row is gone.
  void update(SQLite::Database& db) const;

  bool operator==(const Attachment&) const = default;
};

}  // namespace tarnwick
