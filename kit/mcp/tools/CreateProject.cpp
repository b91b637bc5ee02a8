// create_project: a project for a repository folder, or the one already
// linked to it.

#include "core/PathNormalizer.h"
#include "core/TaskKey.h"
#include "core/Text.h"
#include "mcp/ToolRouter.h"

namespace tarnwick {

using nlohmann::json;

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
