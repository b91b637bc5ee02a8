/*
 * Reads the loaded board and the navigation's selection afresh on each call to fill the settings
 * sheet and to gate its rename.
 */
#include "model/screens/ProjectSettingsActions.h"

#include "model/AppModel.h"
#include "loading/LoadedBoard.h"
#include "model/BoardRefresh.h"
#include "model/Navigation.h"

namespace tarnwick::ProjectSettingsActions {

std::optional<Source> source(const AppModel& model) {
  const std::optional<LoadedBoard>& loaded = model.boardRefresh().loaded();
  if (!loaded) return std::nullopt;
  return Source{model.navigation().selectedProjectID() == loaded->project.id, loaded->project.id,
                loaded->board.projectName, loaded->board.projectKey, loaded->project.repoPath};
}

bool mayRename(const AppModel& model, const std::string& projectId) {
  const std::optional<LoadedBoard>& loaded = model.boardRefresh().loaded();
  // loaded is tested before it is dereferenced, so without a board the answer is false even for
  // the selected project.
  return model.navigation().selectedProjectID() == projectId && loaded && loaded->project.id == projectId;
}

}  // namespace tarnwick::ProjectSettingsActions
