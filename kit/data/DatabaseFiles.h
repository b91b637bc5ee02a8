#pragma once
// The files SQLite keeps beside a database are named by adding a suffix
// ("-wal", "-shm", "-journal") to the database's own path.

#include <filesystem>

namespace tarnwick {

// `database`'s path with `suffix` added to its file name ("" for the
// database itself).
inline std::filesystem::path companionFile(const std::filesystem::path& database, const char* suffix) {
  std::filesystem::path result = database;
  result += suffix;
  return result;
}

}  // namespace tarnwick
