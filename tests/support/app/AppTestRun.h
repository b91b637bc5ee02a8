#pragma once
// The body of every application test program's main(): isolates the process
// (see AppTestEnv.h), makes the one QApplication, then hands over to
// GoogleTest. The programs that show QML scenes set up Controls around it.
#include <functional>

namespace tarnwick::test {

struct AppTestSetup {
  std::function<void()> beforeApplication;  // before the QApplication exists
  std::function<void()> afterApplication;   // once it exists, before any test
};

int runAppTests(int& argc, char** argv, const AppTestSetup& setup = {});

}  // namespace tarnwick::test
