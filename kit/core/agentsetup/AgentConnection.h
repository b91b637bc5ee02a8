#pragma once
// What an agent's configuration file currently says about the helper.

#include <string_view>

namespace tarnwick {

enum class AgentConnection {
  notConnected,  // no file, an empty file, or no helper entry in it
  connected,     // the entry's command is the expected command path
  repair,        // the entry exists with another command
  malformed,     // the file cannot be read in its format
};

}  // namespace tarnwick
