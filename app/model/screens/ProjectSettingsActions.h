#pragma once
// What the project settings sheet asks of the model beyond its project
// actions: the values it fills its fields from and whether its name may be
// written. The name itself is written by the model's one rename
// (AppModel::startRenameProject); its folder chooser is the model's
// chooseProjectFolder.
#include <optional>
#include <string>

namespace tarnwick {
class AppModel;
}

namespace tarnwick::ProjectSettingsActions {

// The loaded board's project as the sheet shows it. `matches` is whether that
// board is the selected project's: only then may the sheet fill its fields
// and write the name (opened from another project's menu, the selected
// project's board arrives a moment after the sheet).
struct Source {
  bool matches = false;
  std::string projectId;
  std::string name;
  std::string prefix;
  std::optional<std::string> repoPath;

  bool operator==(const Source&) const = default;
};

// Nothing without a loaded board.
std::optional<Source> source(const AppModel& model);

// Whether the sheet may write its name to `projectId`: only when it is both
// the selected and the loaded project, so a sheet filled from one project
// never renames another.
bool mayRename(const AppModel& model, const std::string& projectId);

}  // namespace tarnwick::ProjectSettingsActions
