#pragma once
// Everything between the helper process starting and its MCP server taking
// over: folders, log and database (whose failure to open makes every tool
// call answer why).

#include <memory>
#include <string>

#include "data/DatabaseImage.h"
#include "mcp/TarnwickLogger.h"

namespace tarnwick::TarnwickMCPMain {

// The version the server announces.
inline constexpr const char* serverVersion = "0.1.0";
// The answer to every tool call when the database could not be opened for a
// reason other than a newer schema.
inline constexpr const char* openFailedMessage =
    "Tarnwick couldn't open its database. Open Tarnwick and try again.";

// What the build prepared for a quicker start; either may be absent.
struct Prepared {
  // A missing database is made from it (by the migrations otherwise).
  const DatabaseImage* newDatabase = nullptr;
  // The tools/list result as text (serialized on first use otherwise).
  const std::string* toolListText = nullptr;
};

// Starts up, serves MCP on standard input and output until the client closes,
// and returns. Never throws; the process should then exit with status 0.
void run(const Prepared& prepared = {});

}  // namespace tarnwick::TarnwickMCPMain
