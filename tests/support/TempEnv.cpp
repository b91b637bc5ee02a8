/*
 * Gives tests private folders and environment variables that are undone when the owning object is
 * destroyed, plus small file helpers. The fixture builds on both scoped types: one TempDir
 * supplies the root, and three ScopedEnv members point variables into it. Since the environment
 * belongs to the whole process, nested overrides must end in reverse order for each to put back
 * the value it found.
 */
#include "support/TempEnv.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace tarnwick::test {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "tarnwick-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only folders behind; make them writable first.
  for (auto it = fs::recursive_directory_iterator(path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // is_directory() follows links, so without the second test a link to a folder outside the tree
    // would have that folder's permissions changed. The bits are added before the iterator steps
    // into the folder.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  fs::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // Copied into a string at once, because the setenv below may invalidate the pointer getenv
  // returned.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

// Relies on dir_ being declared first: the root exists before the variables name it, and they are
// restored before it is removed.
TempEnvTest::TempEnvTest()
    : home_("HOME", (dir_.path() / "home").string()),
      support_("TARNWICK_SUPPORT_DIR", (dir_.path() / "support").string()),
      runtime_("XDG_RUNTIME_DIR", (dir_.path() / "run").string()) {
  fs::create_directories(home());
  fs::create_directories(runtime());
  ::chmod(runtime().c_str(), 0700);
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const fs::path& file, const std::string& text) {
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  out << text;
}

void removeDatabaseFiles(const fs::path& database) {
  // A file that does not exist is no error here; remove just returns false.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(database.string() + suffix);
}

fs::path binPath(const std::string& name) { return fs::path(TARNWICK_BIN_DIR) / name; }

}  // namespace tarnwick::test
