#pragma once
// The errors of agent set-up. what() is the sentence shown to the person.

#include <optional>
#include <stdexcept>

#include "core/agentsetup/AgentKind.h"

namespace tarnwick {

class AgentConfigError : public std::runtime_error {
 public:
  enum class Case { malformedConfig, verifyFailed, helperMissing, transientLocation, uneditableConfig, readOnlyConfig };

  // The target file cannot be read in its format; nothing was written.
  static AgentConfigError malformedConfig(AgentKind kind);
  // The file was written but re-reading it did not confirm the entry, or the
  // agent's own tool reported a failure.
  static AgentConfigError verifyFailed(AgentKind kind);
  // No helper executable beside or inside the bundle.
  static AgentConfigError helperMissing();
  // Set-up refused because the bundle runs from outside the Applications folders.
  static AgentConfigError transientLocation();
  // The file is valid, but the edit that adds the entry would have broken it
  // or changed other settings; nothing was written.
  static AgentConfigError uneditableConfig(AgentKind kind);
  // The person took away their own write permission from the file (links
  // followed); nothing was copied or written.
  static AgentConfigError readOnlyConfig(AgentKind kind);

  Case errorCase() const { return case_; }
  // The agent carried by malformedConfig, verifyFailed, uneditableConfig and
  // readOnlyConfig; none for the others.
  std::optional<AgentKind> kind() const { return kind_; }

  // Equal when case and carried agent are equal.
  bool operator==(const AgentConfigError& other) const {
    return case_ == other.case_ && kind_ == other.kind_;
  }

 private:
  AgentConfigError(Case c, std::optional<AgentKind> kind);
  Case case_;
  std::optional<AgentKind> kind_;
};

}  // namespace tarnwick
