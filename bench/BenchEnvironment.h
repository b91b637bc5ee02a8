#pragma once
// A private home for a benchmark program, so it never touches the real user's
// files or signals the user's running app.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace tarnwick::bench {

// Points HOME at a new temp folder, TARNWICK_SUPPORT_DIR at support/ in it and
// XDG_RUNTIME_DIR at run/ in it (made here); returns the folder, which the
// caller removes.
inline std::filesystem::path isolateEnvironment(const std::string& name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
  std::filesystem::path root = mkdtemp(pattern.data());
  std::filesystem::create_directories(root / "run");
  // A runtime folder is the user's alone; Qt warns about any other mode.
  std::filesystem::permissions(root / "run", std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  setenv("HOME", root.c_str(), 1);
  setenv("TARNWICK_SUPPORT_DIR", (root / "support").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
  return root;
}

}  // namespace tarnwick::bench
