#pragma once
// The application binary run as a child process on fresh folders of its own
// (home, support, runtime, config under one temp root), offscreen, with no
// session bus, as the integration tests of the shell start it.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

#include "support/TempEnv.h"

namespace tarnwick::test {

class BundleRun {
 public:
  BundleRun();

  // The built bundle's executable.
  static std::filesystem::path builtProgram();
  // Starts `program` with `arguments`; returns its pid (or -1). `overrides`
  // ("NAME=value") replace or add to the environment below; "NAME" alone
  // removes it. Standard error goes to `errors` when one is named.
  pid_t launch(const std::filesystem::path& program, const std::vector<std::string>& arguments = {},
               const std::vector<std::string>& overrides = {}, const std::filesystem::path& errors = {}) const;
  // Waits for `pid` to end by itself within `limit`; returns its exit status
  // (128 + the signal when killed by one), or -1 after killing it at the limit.
  static int waitExit(pid_t pid, std::chrono::milliseconds limit);
  // Sends SIGTERM, then waits as waitExit does.
  static int terminate(pid_t pid, std::chrono::milliseconds limit);
  // A file's whole content.
  static std::string bytesOf(const std::filesystem::path& file);
  // Waits until the app started on `support` answers a show request on its
  // single-instance socket, that is until its event loop runs (start-up,
  // the first load and the signal handlers are behind it); false when
  // `limit` passes first. The app brings its window forward, as it does for
  // a second launch.
  bool answers(std::chrono::milliseconds limit) const { return answers(support(), limit); }
  bool answers(const std::filesystem::path& support, std::chrono::milliseconds limit) const;

  std::filesystem::path home() const { return root / "home"; }
  std::filesystem::path support() const { return root / "support"; }
  std::filesystem::path runtime() const { return root / "run"; }

  TempDir root;
};

}  // namespace tarnwick::test
