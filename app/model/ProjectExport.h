#pragma once
// The JSON export of one project: its key, name and folder and every task
// (archived and trashed ones too) with its criteria. Keys are sorted at every
// level, the text is indented by two spaces and every "/" is written "\/".
#include <optional>
#include <string>

namespace SQLite {
class Database;
}

namespace tarnwick::ProjectExport {

// The most tasks one export holds.
inline constexpr int64_t taskLimit = 100000;

// Reads the project (trashed included), its tasks in list order and their
// criteria by position, inside the caller's read transaction, and returns the
// export. Nothing when the project does not exist or the text cannot be
// serialised (a title that is not valid UTF-8). Read errors are thrown.
std::optional<std::string> json(SQLite::Database& db, const std::string& projectId);

}  // namespace tarnwick::ProjectExport
