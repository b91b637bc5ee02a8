/*
 * Creates folders closed to other users, narrows the modes of existing files and folders, and
 * finds the folder that blocks access to a path.
 */
#include "data/PrivateFiles.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tarnwick::PrivateFiles {

void makeFolder(const fs::path& folder) {
  // "/a/b/" has no filename, so its parent path "/a/b" is the real target. Otherwise
  // create_directories below would make the target itself with the usual mode.
  const fs::path target = folder.has_filename() ? folder : folder.parent_path();
  if (target.has_parent_path() && target.parent_path() != target) fs::create_directories(target.parent_path());
  // mkdir with the mode itself: a folder made and then narrowed would be
  // open to others for a moment.
  if (::mkdir(target.c_str(), folderMode) != 0 && errno != EEXIST) {
    throw fs::filesystem_error("cannot create the folder", target, std::error_code(errno, std::generic_category()));
  }
  if (!fs::is_directory(target)) {
    throw fs::filesystem_error("not a folder", target, std::make_error_code(std::errc::not_a_directory));
  }
  tighten(target);
}

void tighten(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || info.st_uid != ::geteuid()) return;
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return;
  // Only owner bits survive and none are added: 0755 becomes 0700 and 0644 becomes 0600.
  const mode_t wanted = info.st_mode & 0700;
  if ((info.st_mode & 07777) != wanted) ::chmod(path.c_str(), wanted);
}

fs::path unsearchableFolder(const fs::path& file) {
  std::error_code ec;
  const fs::path folder = fs::absolute(file, ec).parent_path();
  fs::path prefix;
  for (const fs::path& part : folder) {
    prefix /= part;
    // Only EACCES ends the walk; a missing folder gives another error and the loop goes on.
    if (::faccessat(AT_FDCWD, prefix.c_str(), X_OK, AT_EACCESS) != 0 && errno == EACCES) return prefix;
  }
  return folder;
}

}  // namespace tarnwick::PrivateFiles
