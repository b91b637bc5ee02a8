/*
 * Makes a private folder, copies the source database into it, opens the copy, and removes
 * everything on destruction. folder_ and database_ are set in that order, so a failed copy still
 * leaves the folder known for deletion.
 */
#include "shell/EvidenceCopy.h"

#include <sys/stat.h>

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include "data/TarnwickDatabase.h"
#include "model/DemoProject.h"

namespace tarnwick {

namespace fs = std::filesystem;

namespace {

// An empty variable counts as unset.
fs::path baseFolder(const std::map<std::string, std::string>& environment) {
  auto runtime = environment.find("XDG_RUNTIME_DIR");
  if (runtime != environment.end() && !runtime->second.empty()) return runtime->second;
  std::error_code error;
  fs::path temp = fs::temp_directory_path(error);
  return error ? fs::path("/tmp") : temp;
}

void backUp(const fs::path& source, const fs::path& copy) {
  SQLite::Database from(source.string(), SQLite::OPEN_READONLY);
  from.setBusyTimeout(5000);
  SQLite::Database to(copy.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  SQLite::Backup backup(to, from);
  // -1 copies all remaining pages in a single step.
  backup.executeStep(-1);
}

}  // namespace

EvidenceCopy::EvidenceCopy(const fs::path& source, const std::map<std::string, std::string>& environment) {
  const fs::path folder = baseFolder(environment) / ("tarnwick-evidence-" + DemoProject::upperCaseUUID());
  // mkdir fails on anything already there, a planted link included.
  if (::mkdir(folder.c_str(), 0700) != 0) return;
  // Set only after mkdir succeeded, so the destructor never deletes a folder this object did not
  // create.
  folder_ = folder;
  try {
    const fs::path copy = folder_ / "tarnwick.sqlite";
    if (fs::exists(source)) backUp(source, copy);
    database_ = TarnwickDatabase::open(copy);
  } catch (const std::exception&) {
    database_.reset();
  }
}

EvidenceCopy::~EvidenceCopy() {
  // Gives up this object's hold on the database before its files go.
  database_.reset();
  if (folder_.empty()) return;
  // remove_all deletes links themselves, never what they point at.
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  fs::remove_all(folder_, ignored);
}

}  // namespace tarnwick
