// create_project: a project for a repository folder, or the one already
// linked to it.

#include <SQLiteCpp/SQLiteCpp.h>

#include "core/PathNormalizer.h"
#include "core/git/GitLinker.h"
#include "data/Queries.h"
#include "core/TaskKey.h"
#include "core/Text.h"
#include "mcp/ToolRouter.h"

namespace tarnwick {

using nlohmann::json;

std::optional<Project> ToolRouter::worktreeProject(const std::string& folder) const {
  const auto main = GitLinker{"/usr/bin/git"}.mainWorktree(folder);
  // Inside the main working folder itself (or no repository): not a linked
  // worktree, and the folder's own rules apply.
  if (!main || PathNormalizer::isDescendant(folder, *main)) return std::nullopt;
  const auto projects = database_->read([](SQLite::Database& db) { return Queries::activeProjects(db); });
  return ProjectResolver::match(projects, {*main});
}

ToolOutcome ToolRouter::createProject(const ToolArgs& args, const CallContext& context) const {
  const std::string name = args.requiredString("name");
  // Only the working directory stands in for a missing folder; the client's
  // roots may name several folders and are not used here. A desktop client
  // may start the helper in the root or the home folder, which are no
  // project's folder: linked to one, the project would take in the tasks of
  // every unlinked repository below it.
  std::optional<std::string> repoPath = args.string("repo_path");
  if (!repoPath && context.cwd && !PathNormalizer::isCatchAllFolder(PathNormalizer::normalize(*context.cwd))) {
    repoPath = context.cwd;
  }
  // A linked worktree of a repository that already has a project belongs to
  // that project: a second one would split the repository's tasks over two
  // boards.
  if (repoPath && !repoPath->empty()) {
    if (auto linked = worktreeProject(PathNormalizer::normalize(*repoPath))) {
      json payload{{"key", linked->keyPrefix},
                   {"name", linked->name},
                   {"repo_path", linked->repoPath ? json(*linked->repoPath) : json(nullptr)},
                   {"created", false}};
      return ToolOutcome{std::move(payload), "That folder is a worktree of a repository already linked to " +
                                                 linked->name + " (" + linked->keyPrefix + ")."};
    }
  }
  const CreateProjectResult result = writer_.createProject(name, repoPath, args.string("key_prefix"), context.agentId);
  const Project& project = result.project;

  json payload{{"key", project.keyPrefix},
               {"name", project.name},
               {"repo_path", project.repoPath ? json(*project.repoPath) : json(nullptr)},
               {"created", result.created}};
  std::string summary = result.created
                            ? "Created " + project.name + " (" + project.keyPrefix + ")."
                            : "That folder is already linked to " + project.name + " (" + project.keyPrefix + ").";
  // The prefix asked for is replaced rather than refused when it is taken or
  // not a valid prefix; the agent learns which key its tasks will carry.
  if (const auto asked = args.string("key_prefix"); result.created && asked && !asked->empty() &&
                                                    Text::uppercased(*asked) != project.keyPrefix) {
    summary += TaskKey::isValidPrefix(*asked)
                   ? " The prefix " + Text::uppercased(*asked) + " is taken"
                   : " \"" + *asked + "\" isn't a valid prefix (1\u20134 letters or digits, starting with a letter)";
    summary += ", so its keys use " + project.keyPrefix + ".";
  }
  return ToolOutcome{std::move(payload), std::move(summary)};
}

}  // namespace tarnwick
