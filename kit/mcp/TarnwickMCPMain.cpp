#include "mcp/TarnwickMCPMain.h"

#include <csignal>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>
#include <utility>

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
  AppPaths paths = AppPaths::fromProcessEnvironment();
  auto logger = std::make_shared<TarnwickLogger>(paths.logsDirectory() / "mcp.log");

  // Opening (and, for a new file, migrating) is the longest part of start-up,
  // so it starts first and runs beside the rest; the initialize answer and
  // the tool calls wait for it. Its failures are logged after the starting
  // line and before the initialize hook's, as they always were.
  std::promise<void> startLogged;
  auto database = std::make_shared<PendingDatabase>(
      [paths, logger, started = startLogged.get_future().share()]() noexcept -> PendingDatabase::Outcome {
        try {
          paths.ensureSupportDirectory();
          return {TarnwickDatabase::open(paths.databaseURL()), std::nullopt};
        } catch (const TarnwickDatabaseError& error) {
          started.wait();
          logger->error(std::string("database unavailable: ") + error.what());
          return {nullptr, std::string(error.what())};
        } catch (const std::exception& error) {
          started.wait();
          logger->error(std::string("database open failed: ") + error.what());
        } catch (...) {
          started.wait();
          logger->error("database open failed: unknown error");
        }
        return {nullptr, std::string(openFailedMessage)};
      });
  // Whatever ends this function, the opening must not wait for ever for a
  // line that never comes; this goes before the database it releases.
  struct ReleaseOpening {
    std::promise<void>& startLogged;
    bool released = false;
    void release() {
      if (!std::exchange(released, true)) startLogged.set_value();
    }
    ~ReleaseOpening() { release(); }
  } releaseOpening{startLogged};

  // Clients ask for tools/list straight after initialize; its answer is built
  // meanwhile, beside the rest of start-up.
  std::jthread warmCatalog([] {
    try {
      ToolCatalog::listResultText();
    } catch (...) {
      // tools/list builds it again, and answers its own failure.
    }
  });
  // A client that goes away mid-answer must not kill us with SIGPIPE; the
  // write simply fails.
  std::signal(SIGPIPE, SIG_IGN);

  logger->info("tarnwick-mcp starting (pid " + std::to_string(::getpid()) + ")");
  releaseOpening.release();
  std::optional<std::string> cwd = workingDirectory();

  try {
    {
      TarnwickServer server(database, logger, cwd, serverVersion);
      server.run();
    }
    // A helper that could not open its database served unavailable, which
    // ends without this line.
    if (const auto& opened = database->opened().database) {
      // Leaves the WAL ready for the next helper to append to, so that its
      // session write needs no new file and no sync before it can answer.
      opened->pool().checkpointer().handOver();
      logger->info("tarnwick-mcp stopped");
    }
  } catch (const std::exception& error) {
    logger->error(std::string("server error: ") + error.what());
  }
}

}  // namespace tarnwick::TarnwickMCPMain
