#include "mcp/TarnwickMCPMain.h"

#include <csignal>
#include <filesystem>
#include <optional>
#include <thread>

#include <unistd.h>

#include "data/AppPaths.h"
#include "data/TarnwickDatabase.h"
#include "mcp/PendingDatabase.h"
#include "mcp/TarnwickServer.h"
#include "mcp/ToolCatalog.h"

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
  // Clients ask for tools/list straight after initialize; its answer is built
  // meanwhile, beside the rest of start-up.
  std::jthread warmCatalog([] {
    try {
      ToolCatalog::listResult();
    } catch (...) {
      // tools/list builds it again, and answers its own failure.
    }
  });
  // A client that goes away mid-answer must not kill us with SIGPIPE; the
  // write simply fails.
  std::signal(SIGPIPE, SIG_IGN);

  AppPaths paths = AppPaths::fromProcessEnvironment();
  auto logger = std::make_shared<TarnwickLogger>(paths.logsDirectory() / "mcp.log");
  logger->info("tarnwick-mcp starting (pid " + std::to_string(::getpid()) + ")");
  std::optional<std::string> cwd = workingDirectory();

  // Opening (and, for a new file, migrating) runs beside the rest of
  // start-up; the initialize answer and the tool calls wait for it. Its
  // failures are logged here, before the initialize hook's line, as they
  // always were.
  auto database = std::make_shared<PendingDatabase>([paths, logger]() noexcept -> PendingDatabase::Outcome {
    try {
      paths.ensureSupportDirectory();
      return {TarnwickDatabase::open(paths.databaseURL()), std::nullopt};
    } catch (const TarnwickDatabaseError& error) {
      logger->error(std::string("database unavailable: ") + error.what());
      return {nullptr, std::string(error.what())};
    } catch (const std::exception& error) {
      logger->error(std::string("database open failed: ") + error.what());
    } catch (...) {
      logger->error("database open failed: unknown error");
    }
    return {nullptr, std::string(openFailedMessage)};
  });

  try {
    TarnwickServer server(database, logger, cwd, serverVersion);
    server.run();
    // A helper that could not open its database served unavailable, which
    // ends without this line.
    if (database->settled().database) logger->info("tarnwick-mcp stopped");
  } catch (const std::exception& error) {
    logger->error(std::string("server error: ") + error.what());
  }
}

}  // namespace tarnwick::TarnwickMCPMain
