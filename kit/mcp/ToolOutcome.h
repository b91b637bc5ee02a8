#pragma once
// What every tool returns: a JSON payload for the agent and a one-line summary
// for the person reading the agent's transcript.

#include <string>

#include <nlohmann/json.hpp>

#include "mcp/JSONOutput.h"

namespace tarnwick {

struct ToolOutcome {
  nlohmann::json payload;
  std::string summary;

  // The payload as the first text item of the tool result carries it.
  std::string jsonText() const { return JSONOutput::encode(payload); }

  bool operator==(const ToolOutcome&) const = default;
};

}  // namespace tarnwick
