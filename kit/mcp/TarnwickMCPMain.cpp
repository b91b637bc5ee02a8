#include "mcp/TarnwickMCPMain.h"

#include <csignal>
#include <filesystem>
#include <optional>

#include <unistd.h>

#include "data/AppPaths.h"
#include "data/TarnwickDatabase.h"
#include "mcp/TarnwickServer.h"

namespace tarnwick::TarnwickMCPMain {

namespace {

std::optional<std::string> workingDirectory() {
  std::error_code ec;
  auto path = std::filesystem::current_path(ec);
  if (ec) return std::nullopt;
  return path.string();
}

}  // namespace

void serveUnavailable(const std::string& message, const std::shared_ptr<TarnwickLogger>& logger) {
  try {
    TarnwickServer::unavailable(message, logger, serverVersion).run();
  } catch (...) {
  }
}

void run() {
  // A client that goes away mid-answer must not kill us with SIGPIPE; the
  // write simply fails.
  std::signal(SIGPIPE, SIG_IGN);

  AppPaths paths = AppPaths::fromProcessEnvironment();
  auto logger = std::make_shared<TarnwickLogger>(paths.logsDirectory() / "mcp.log");
  logger->info("tarnwick-mcp starting (pid " + std::to_string(::getpid()) + ")");
  std::optional<std::string> cwd = workingDirectory();

  std::shared_ptr<TarnwickDatabase> database;
  try {
    paths.ensureSupportDirectory();
    database = TarnwickDatabase::open(paths.databaseURL());
  } catch (const TarnwickDatabaseError& error) {
    logger->error(std::string("database unavailable: ") + error.what());
    serveUnavailable(error.what(), logger);
    return;
  } catch (const std::exception& error) {
    logger->error(std::string("database open failed: ") + error.what());
    serveUnavailable(openFailedMessage, logger);
    return;
  }

  try {
    TarnwickServer server(database, logger, cwd, serverVersion);
    server.run();
    logger->info("tarnwick-mcp stopped");
  } catch (const std::exception& error) {
    logger->error(std::string("server error: ") + error.what());
  }
}

}  // namespace tarnwick::TarnwickMCPMain
