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

// Starts up, serves MCP on standard input and output until the client closes,
// and returns. A missing database is made from `newDatabase` when given (and
// by the migrations otherwise). Never throws; the process should then exit
// with status 0.
void run(const DatabaseImage* newDatabase = nullptr);

}  // namespace tarnwick::TarnwickMCPMain
