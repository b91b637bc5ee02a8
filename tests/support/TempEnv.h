#pragma once
// Test environment helpers. Every test program's main() (TestMain.cpp) points
// HOME, TARNWICK_SUPPORT_DIR and XDG_RUNTIME_DIR at a fresh temp folder before
// any test runs. Tests that need a clean slate of their own use TempDir or the
// TempEnvTest fixture, which does the same per test and restores afterwards.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tarnwick::test {

// A folder made with mkdtemp under the system temp folder, removed (with its
// contents) when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Sets an environment variable for the life of the object, then restores the
// previous value (or unsets it).
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Fixture: a fresh temp root per test with home/, support/ and run/ inside,
// exported as HOME, TARNWICK_SUPPORT_DIR and XDG_RUNTIME_DIR.
class TempEnvTest : public ::testing::Test {
 protected:
  TempEnvTest();
  std::filesystem::path root() const { return dir_.path(); }
  std::filesystem::path home() const { return dir_.path() / "home"; }
  std::filesystem::path support() const { return dir_.path() / "support"; }
  std::filesystem::path runtime() const { return dir_.path() / "run"; }

 private:
  TempDir dir_;
  ScopedEnv home_;
  ScopedEnv support_;
  ScopedEnv runtime_;
};

// Reads a whole file; throws std::runtime_error when it cannot be opened.
std::string readFile(const std::filesystem::path& file);
// Writes a whole file, creating parent folders.
void writeFile(const std::filesystem::path& file, const std::string& text);

// Removes a database file and its -wal and -shm files, whichever exist.
void removeDatabaseFiles(const std::filesystem::path& database);

// Path of a program built into build/bin (test programs, tarnwick-mcp).
std::filesystem::path binPath(const std::string& name);

}  // namespace tarnwick::test
