#pragma once
// Where Tarnwick keeps its files: the support folder (database, attachments,
// backups, configuration backups, the helper symlink) and the log folder.
// One environment variable, TARNWICK_SUPPORT_DIR, moves both.

#include <filesystem>
#include <map>
#include <string>

namespace tarnwick {

struct AppPaths {
  std::filesystem::path supportDirectory;

  // Picks the support folder from an environment map: TARNWICK_SUPPORT_DIR when
  // present and not empty (verbatim; a relative path is made absolute against the
  // current folder), otherwise "$HOME/Library/Application Support/Tarnwick".
  // Never fails.
  static AppPaths resolved(const std::map<std::string, std::string>& environment);
  // resolved() on this process's own environment.
  static AppPaths fromProcessEnvironment();

  std::filesystem::path databaseURL() const;             // <support>/tarnwick.sqlite
  std::filesystem::path attachmentsDirectory() const;    // <support>/attachments/
  std::filesystem::path backupsDirectory() const;        // <support>/backups/
  std::filesystem::path configBackupsDirectory() const;  // <support>/config-backups/
  std::filesystem::path binDirectory() const;            // <support>/bin/
  // <support>/Logs/ whenever TARNWICK_SUPPORT_DIR is present in the process
  // environment (even empty), else "$HOME/Library/Logs/Tarnwick/".
  std::filesystem::path logsDirectory() const;

  // Creates the support folder (0700) and its missing parents; an existing
  // folder is fine, and loses its group and other bits when it is this
  // user's. Throws TarnwickDatabaseError (unreadable) when a folder on the
  // way cannot be searched, std::filesystem::filesystem_error when it cannot
  // be made otherwise.
  void ensureSupportDirectory() const;

  bool operator==(const AppPaths&) const = default;
};

// The user's home folder: $HOME, else the password database's entry.
std::filesystem::path homeDirectory();

}  // namespace tarnwick
