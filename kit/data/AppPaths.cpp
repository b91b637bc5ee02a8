/*
 * Works out the support folder from an environment map or the process's own environment, and
 * derives the other paths from it by appending names. Apart from ensureSupportDirectory, nothing
 * here creates a folder.
 */
#include "data/AppPaths.h"

#include <cstdlib>

#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include "data/PrivateFiles.h"
#include "data/TarnwickDatabase.h"

// POSIX leaves it to the program to declare this.
extern char** environ;

namespace fs = std::filesystem;

namespace tarnwick {

namespace {

constexpr const char* kSupportVariable = "TARNWICK_SUPPORT_DIR";

// A folder path with a trailing separator, so it reads as a folder.
fs::path asFolder(fs::path p) { return p / ""; }

}  // namespace

fs::path homeDirectory() {
  // An empty HOME counts as unset, otherwise the paths built on it would become relative.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

AppPaths AppPaths::resolved(const std::map<std::string, std::string>& environment) {
  if (auto it = environment.find(kSupportVariable); it != environment.end() && !it->second.empty()) {
    fs::path dir(it->second);
    if (dir.is_relative()) {
      std::error_code ec;
      fs::path cwd = fs::current_path(ec);
      // Without a readable current folder the path stays relative instead of failing.
      if (!ec) dir = cwd / dir;
    }
    return AppPaths{dir};
  }
  return AppPaths{homeDirectory() / "Library" / "Application Support" / "Tarnwick"};
}

AppPaths AppPaths::fromProcessEnvironment() {
  std::map<std::string, std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    auto eq = entry.find('=');
    if (eq == std::string::npos) continue;
    // emplace keeps the first of two entries with the same name. Splitting at the first '=' leaves
    // later ones in the value: "A=b=c" gives "A" and "b=c".
    env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
  }
  return resolved(env);
}

fs::path AppPaths::databaseURL() const { return supportDirectory / "tarnwick.sqlite"; }
fs::path AppPaths::attachmentsDirectory() const { return asFolder(supportDirectory / "attachments"); }
fs::path AppPaths::backupsDirectory() const { return asFolder(supportDirectory / "backups"); }
fs::path AppPaths::configBackupsDirectory() const { return asFolder(supportDirectory / "config-backups"); }
fs::path AppPaths::binDirectory() const { return asFolder(supportDirectory / "bin"); }

fs::path AppPaths::logsDirectory() const {
  // Asks the live process environment, not the map resolved() was given, so an AppPaths built from
  // another map does not decide this choice.
  if (std::getenv(kSupportVariable) != nullptr) return asFolder(supportDirectory / "Logs");
  return asFolder(homeDirectory() / "Library" / "Logs" / "Tarnwick");
}

void AppPaths::ensureSupportDirectory() const {
  try {
    PrivateFiles::makeFolder(supportDirectory);
  } catch (const fs::filesystem_error& error) {
    // Only a permission error is translated; others, such as a full disk, pass on unchanged.
    if (error.code() != std::errc::permission_denied) throw;
    // Said as what it is: the folder is there, it is the access that fails.
    throw TarnwickDatabaseError::unreadable(PrivateFiles::unsearchableFolder(supportDirectory / ""), false);
  }
}

}  // namespace tarnwick
