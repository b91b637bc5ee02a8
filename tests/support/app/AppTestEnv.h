#pragma once
// The environment every application test runs in: private temp folders for
// HOME, the support folder, XDG_RUNTIME_DIR and XDG_CONFIG_HOME; the offscreen
// platform with the software scene graph; UTC and a C UTF-8 locale; a cache
// folder inside the build tree; and no reachable D-Bus session unless the test
// program was started under its own bus (dbus-run-session with
// TARNWICK_TEST_DBUS=1), so nothing reaches the real desktop.
#include <filesystem>

namespace tarnwick::test {

// Sets the variables above. Call before the QApplication exists. `root` is the
// temp folder the caller keeps alive for the whole run.
void applyAppTestEnvironment(const std::filesystem::path& root);

}  // namespace tarnwick::test
