#include "core/ProjectResolver.h"

#include <utility>

#include "core/GraphemeText.h"
#include "core/PathNormalizer.h"
#include "core/TarnwickError.h"
#include "core/Text.h"
#include "data/Queries.h"

namespace tarnwick {

ProjectResolver::ProjectResolver(std::shared_ptr<TarnwickDatabase> database) : database_(std::move(database)) {}

Project ProjectResolver::resolve(const std::optional<std::string>& projectToken,
                                 const std::vector<std::string>& roots,
                                 const std::optional<std::string>& cwd) const {
  return database_->read([&](SQLite::Database& db) -> Project {
    if (projectToken) {
      const std::string token = Text::trimmed(*projectToken);
      if (!token.empty()) {
        if (auto found = Queries::resolveProject(db, token)) return *found;
        throw TarnwickError::projectNotFound(token);
      }
    }
    const std::vector<Project> candidates = Queries::activeProjects(db);
    if (auto found = match(candidates, roots)) return *found;
    if (cwd) {
      if (auto found = match(candidates, {*cwd})) return *found;
    }
    throw TarnwickError::noProjectForFolder(existingList(candidates));
  });
}

std::optional<Project> ProjectResolver::match(const std::vector<Project>& projects,
                                              const std::vector<std::string>& candidatePaths) {
  // Each folder is normalised once per call rather than once per candidate:
  // normalising touches the file system.
  std::vector<std::optional<std::string>> folders;
  folders.reserve(projects.size());
  for (const auto& project : projects) {
    folders.push_back(project.repoPath ? std::optional(PathNormalizer::comparable(*project.repoPath))
                                       : std::nullopt);
  }
  std::optional<std::pair<size_t, size_t>> best;  // depth, index of the project
  for (const auto& candidate : candidatePaths) {
    if (candidate.empty()) continue;
    const std::string normalized = PathNormalizer::normalize(candidate);
    const size_t depth = GraphemeText::count(normalized);
    const std::string comparable = PathNormalizer::comparable(normalized);
    for (size_t i = 0; i < projects.size(); ++i) {
      if (!folders[i] || !PathNormalizer::isWithin(comparable, *folders[i])) continue;
      if (!best || depth > best->first) best = std::make_pair(depth, i);
    }
  }
  if (!best) return std::nullopt;
  return projects[best->second];
}

std::string ProjectResolver::existingList(const std::vector<Project>& projects) {
  std::string list;
  for (const auto& project : projects) {
    if (!list.empty()) list += ", ";
    list += project.keyPrefix + " (" + project.name + ")";
  }
  return list;
}

}  // namespace tarnwick
