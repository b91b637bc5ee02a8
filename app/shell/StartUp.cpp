/*
 * Fills the start-up result in order: capture mode first, since the Applications check and the
 * choice of database both depend on it, then the helper link, then one of two databases.
 */
#include "shell/StartUp.h"

#include "core/agentsetup/HelperLocator.h"
#include "data/AppPaths.h"
#include "model/AppModel.h"
#include "model/WriteFailure.h"
#include "data/TarnwickDatabase.h"

namespace tarnwick::StartUp {

StartUpResult prepare(std::vector<std::string> arguments, const std::map<std::string, std::string>& environment,
                      const std::filesystem::path& bundle, const std::filesystem::path& home) {
  StartUpResult result;
  result.arguments = std::move(arguments);
  // Reads result.arguments because the parameter has just been moved from.
  result.capture = CaptureConfig::fromLaunch(result.arguments);
  result.outsideApplications = AppModel::detectOutsideApplications(result.capture, bundle, home);

  const AppPaths paths = AppPaths::resolved(environment);
  try {
    HelperLocator::refreshSymlink(paths, bundle, result.outsideApplications, home);
  } catch (const std::exception&) {
    // Outside the Applications folders the old link stays; a missing helper
    // or a file-system error leaves agents without a link, nothing more.
  }

  if (result.capture && result.capture->library == CaptureConfig::Library::real) {
    // The evidence object supplies the database here, and the early return keeps the default one
    // from being opened below.
    result.evidence = std::make_shared<EvidenceCopy>(paths.databaseURL(), environment);
    result.database = result.evidence->database();
    return result;
  }
  try {
    result.database = TarnwickDatabase::openDefault(AppPaths::resolved(environment));
  } catch (const std::exception& error) {
    // A failed open leaves a null database with its reason beside it.
    result.database.reset();
    result.databaseProblem = WriteFailure::openFailure(error);
  }
  return result;
}

}  // namespace tarnwick::StartUp
