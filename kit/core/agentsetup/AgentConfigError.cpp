/*
 * Turns each set-up failure into an exception whose message is fixed by its case alone. The named
 * factories are the way in: each pairs a case with the agent concerned, or with none, and the
 * private constructor looks up the sentence.
 */
#include "core/agentsetup/AgentConfigError.h"

namespace tarnwick {

namespace {

const char* sentence(AgentConfigError::Case c) {
  switch (c) {
    // Promises an untouched file, so throw it only before the write, as connect() and both format
    // writers do.
    case AgentConfigError::Case::malformedConfig:
      return "That config file isn't valid, so Tarnwick didn't change it. Fix it or open it, then try again.";
    case AgentConfigError::Case::verifyFailed:
      return "Tarnwick wrote the config but couldn't confirm the change. Open the file to check it.";
    // connect() also throws this when the helper's path contains a control character.
    case AgentConfigError::Case::helperMissing:
      return "Tarnwick couldn't find its MCP helper. Reinstall Tarnwick and try again.";
    case AgentConfigError::Case::transientLocation:
      return "Tarnwick is running from outside your Applications folder, so it didn't set up your agents. "
             "Move Tarnwick to Applications, open it from there, then try again.";
    case AgentConfigError::Case::uneditableConfig:
      return "Tarnwick couldn't add its entry to that config file without changing your other settings, "
             "so it didn't change it. Add the entry by hand instead.";
    case AgentConfigError::Case::readOnlyConfig:
      return "That config file is read-only, so Tarnwick didn't change it. Make it writable or add the entry by "
             "hand, then try again.";
  }
  // Reached only by a value outside the enumerators; a null here would be undefined behaviour in
  // runtime_error's constructor.
  return "";
}

}  // namespace

// The base copies the text. No sentence names the agent, so callers read kind() for that.
AgentConfigError::AgentConfigError(Case c, std::optional<AgentKind> kind)
    : std::runtime_error(sentence(c)), case_(c), kind_(kind) {}

// The braced returns need the constructor to stay non-explicit.
AgentConfigError AgentConfigError::malformedConfig(AgentKind kind) { return {Case::malformedConfig, kind}; }
AgentConfigError AgentConfigError::verifyFailed(AgentKind kind) { return {Case::verifyFailed, kind}; }
AgentConfigError AgentConfigError::uneditableConfig(AgentKind kind) { return {Case::uneditableConfig, kind}; }
AgentConfigError AgentConfigError::readOnlyConfig(AgentKind kind) { return {Case::readOnlyConfig, kind}; }
AgentConfigError AgentConfigError::helperMissing() { return {Case::helperMissing, std::nullopt}; }
AgentConfigError AgentConfigError::transientLocation() { return {Case::transientLocation, std::nullopt}; }

}  // namespace tarnwick
