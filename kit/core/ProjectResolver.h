#pragma once
// Finds the project a tool call is about: by the token the agent passed (id,
// key prefix, retired prefix or name), or else by the folders it works in
// (the client's roots first, then the working directory).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Project.h"
#include "data/TarnwickDatabase.h"

namespace tarnwick {

class ProjectResolver {
 public:
  explicit ProjectResolver(std::shared_ptr<TarnwickDatabase> database);

  // The project named by the token (trimmed; a blank token counts as none),
  // or, without a token, the active or paused untrashed project whose folder
  // holds one of the roots, else the working directory. Throws
  // TarnwickError::projectNotFound for a token that matches nothing (folders
  // are then not consulted) and noProjectForFolder when no folder matches.
  // Runs in one read transaction; database errors pass through.
  Project resolve(const std::optional<std::string>& projectToken, const std::vector<std::string>& roots,
                  const std::optional<std::string>& cwd) const;

  // The project whose folder is, or holds, the deepest candidate (depth being
  // the length of the normalised candidate). Among projects matching one
  // candidate the first in `projects` wins; of two matching candidates of
  // equal depth the earlier wins. Empty candidates and projects without a
  // folder are skipped.
  static std::optional<Project> match(const std::vector<Project>& projects,
                                      const std::vector<std::string>& candidatePaths);

  // "TW (Tarnwick), NRV (Norvel)": the list the unmatched-folder error shows;
  // empty for no projects.
  static std::string existingList(const std::vector<Project>& projects);

 private:
  std::shared_ptr<TarnwickDatabase> database_;
};

}  // namespace tarnwick
