#include "core/ProjectResolver.h"

#include <algorithm>
#include <utility>

#include "core/GraphemeText.h"
#include "core/PathNormalizer.h"
#include "core/TarnwickError.h"
#include "core/git/GitLinker.h"
#include "core/Text.h"
#include "data/Queries.h"

namespace tarnwick {

ProjectResolver::ProjectResolver(std::shared_ptr<TarnwickDatabase> database) : database_(std::move(database)) {}

namespace {

// A project's folder in comparable form. A project linked to the root or
// the home folder (made before such links were refused, or linked by hand)
// holds only that folder itself: every repository of the user lies below it,
// and an unlinked one must not land there.
struct Folder {
  std::string comparable;
  bool exactOnly = false;
};
using Folders = std::vector<std::optional<Folder>>;

// Each project's folder in comparable form. Normalising touches the file
// system, so it is done once per resolution, not once per candidate or per
// folder list tried.
Folders comparableFolders(const std::vector<Project>& projects) {
  Folders folders;
  folders.reserve(projects.size());
  std::optional<std::vector<std::string>> homes;
  for (const auto& project : projects) {
    if (!project.repoPath) {
      folders.push_back(std::nullopt);
      continue;
    }
    if (!homes) {
      homes.emplace();
      for (const auto& home : PathNormalizer::homeFolders()) homes->push_back(PathNormalizer::comparable(home));
    }
    std::string comparable = PathNormalizer::comparable(*project.repoPath);
    const bool exactOnly =
        comparable == "/" || std::find(homes->begin(), homes->end(), comparable) != homes->end();
    folders.push_back(Folder{std::move(comparable), exactOnly});
  }
  return folders;
}

bool holds(const Folder& folder, const std::string& comparablePath) {
  if (folder.exactOnly) return comparablePath == folder.comparable;
  return PathNormalizer::isWithin(comparablePath, folder.comparable);
}

bool anyNonEmpty(const std::vector<std::string>& paths) {
  for (const auto& path : paths) {
    if (!path.empty()) return true;
  }
  return false;
}

std::optional<Project> matchFolders(const std::vector<Project>& projects, const Folders& folders,
                                    const std::vector<std::string>& candidatePaths) {
  std::optional<std::pair<size_t, size_t>> best;  // depth, index of the project
  for (const auto& candidate : candidatePaths) {
    if (candidate.empty()) continue;
    const std::string normalized = PathNormalizer::normalize(candidate);
    const size_t depth = GraphemeText::count(normalized);
    // normalize() of a normalised path gives it back, so lower-casing it is
    // what comparable() of the candidate would give, without a second trip
    // through the file system.
    const std::string comparable = Text::lowercased(normalized);
    for (size_t i = 0; i < projects.size(); ++i) {
      if (!folders[i] || !holds(*folders[i], comparable)) continue;
      if (!best || depth > best->first) best = std::make_pair(depth, i);
    }
  }
  if (!best) return std::nullopt;
  return projects[best->second];
}

// The main folders of the repositories the candidates are linked worktrees
// of. Asked of git only once the folders themselves matched nothing, and
// only when some project has a folder to match.
std::vector<std::string> mainWorktrees(const Folders& folders, const std::vector<std::string>& candidatePaths) {
  std::vector<std::string> mains;
  if (std::none_of(folders.begin(), folders.end(), [](const auto& folder) { return folder.has_value(); })) {
    return mains;
  }
  const GitLinker git{"/usr/bin/git"};
  for (const auto& candidate : candidatePaths) {
    if (candidate.empty()) continue;
    if (auto main = git.mainWorktree(PathNormalizer::normalize(candidate))) mains.push_back(std::move(*main));
  }
  return mains;
}

}  // namespace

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
    const std::vector<std::string> workingDirectory = cwd ? std::vector<std::string>{*cwd} : std::vector<std::string>{};
    if (anyNonEmpty(roots) || anyNonEmpty(workingDirectory)) {
      const Folders folders = comparableFolders(candidates);
      if (auto found = matchFolders(candidates, folders, roots)) return *found;
      if (auto found = matchFolders(candidates, folders, workingDirectory)) return *found;
      // A linked worktree (git worktree add) lives outside its repository's
      // folder but belongs to the same project.
      if (auto found = matchFolders(candidates, folders, mainWorktrees(folders, roots))) return *found;
      if (auto found = matchFolders(candidates, folders, mainWorktrees(folders, workingDirectory))) return *found;
    }
    throw TarnwickError::noProjectForFolder(existingList(candidates));
  });
}

std::optional<Project> ProjectResolver::match(const std::vector<Project>& projects,
                                              const std::vector<std::string>& candidatePaths) {
  if (!anyNonEmpty(candidatePaths)) return std::nullopt;
  return matchFolders(projects, comparableFolders(projects), candidatePaths);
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
