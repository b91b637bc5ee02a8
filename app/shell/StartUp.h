#pragma once
// The start-up steps that come before any window: capture mode from the
// launch arguments, the outside-Applications flag, the helper link in the
// support folder, and the database. Every step carries on after a failure, so
// the application always reaches its window, with or without a database.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/TarnwickDatabase.h"
#include "model/CaptureConfig.h"
#include "shell/EvidenceCopy.h"

namespace tarnwick {

struct StartUpResult {
  // The full launch arguments, program path included, as the process got
  // them (before Qt took its own options out).
  std::vector<std::string> arguments;
  std::optional<CaptureConfig> capture;
  bool outsideApplications = false;
  // None when the support folder or the database could not be opened
  // (a file from a newer schema included); the error is not shown.
  std::shared_ptr<TarnwickDatabase> database;
  // Why there is no database (WriteFailure::openFailure of the open's
  // error), kept for the moment the person tries to write.
  std::optional<std::string> databaseProblem;
  // Capture on real data: the private copy that `database` opens, deleted
  // with it.
  std::shared_ptr<EvidenceCopy> evidence;
};

namespace StartUp {

// Runs the steps in order for a bundle at `bundle` and the home folder
// `home`: the helper link is refreshed only from a standard location, then
// `<support>/tarnwick.sqlite` is opened (created and migrated when needed).
// Never throws.
StartUpResult prepare(std::vector<std::string> arguments, const std::map<std::string, std::string>& environment,
                      const std::filesystem::path& bundle, const std::filesystem::path& home);

}  // namespace StartUp

}  // namespace tarnwick
