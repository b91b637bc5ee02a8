// The git schedule and the branch label. Filled in with the git family;
// until then the refresh's calls do nothing.
#include "model/AppModel.h"

namespace tarnwick {

void AppModel::refreshBranch() {}

void AppModel::beginGitScanning() {}

}  // namespace tarnwick
