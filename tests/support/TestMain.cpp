// main() of every test program: isolates the process from the real user's
// files before any test runs, then hands over to GoogleTest.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/TempEnv.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tarnwick::test::TempDir root;
  std::filesystem::create_directories(root.path() / "home");
  std::filesystem::create_directories(root.path() / "run");
  ::chmod((root.path() / "run").c_str(), 0700);
  setenv("HOME", (root.path() / "home").c_str(), 1);
  setenv("TARNWICK_SUPPORT_DIR", (root.path() / "support").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root.path() / "run").c_str(), 1);
  return RUN_ALL_TESTS();
}
