#pragma once
// What the project settings sheet needs of the model beyond its project
// actions: the values it fills its fields from, its name change and its
// folder chooser.
#include <filesystem>
#include <optional>
#include <string>

#include <QFuture>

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

// The model's renameProject (trimmed, a blank name ignored, then a
// refresh), but nothing at all unless `projectId` is both the selected and the loaded project, so
// a sheet filled from one project never renames another.
QFuture<void> rename(AppModel& model, const std::string& projectId, const std::string& name);

// The folder chooser behind "Change…": directories only, no title of its
// own. Nothing when cancelled or when the model has no chooser.
std::optional<std::filesystem::path> chooseFolder(const AppModel& model);

}  // namespace tarnwick::ProjectSettingsActions
