#include "mcp/TarnwickMCPMain.h"

#include <csignal>
#include <filesystem>
#include <optional>

#include <unistd.h>

#include "data/AppPaths.h"
#include "data/TarnwickDatabase.h"
#include "mcp/PendingDatabase.h"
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

void run(const Prepared& prepared) {
  // A client that goes away mid-answer must not kill us with SIGPIPE; the
  // write simply fails.
  std::signal(SIGPIPE, SIG_IGN);
  AppPaths paths = AppPaths::fromProcessEnvironment();
  auto logger = std::make_shared<TarnwickLogger>(paths.logsDirectory() / "mcp.log");
  auto database = std::make_shared<PendingDatabase>();

  const PendingDatabase::Opener opener = [&]() noexcept -> PendingDatabase::Outcome {
    try {
      paths.ensureSupportDirectory();
      const std::filesystem::path file = paths.databaseURL();
      // A first start writes the migrated file instead of migrating; when it
      // cannot (or another process made the file first), opening below
      // migrates whatever is there as usual.
      if (prepared.newDatabase) prepared.newDatabase->placeAt(file);
      return {TarnwickDatabase::open(file), std::nullopt};
    } catch (const TarnwickDatabaseError& error) {
      logger->error(std::string("database unavailable: ") + error.what());
      return {nullptr, std::string(error.what())};
    } catch (const std::exception& error) {
      logger->error(std::string("database open failed: ") + error.what());
    } catch (...) {
      logger->error("database open failed: unknown error");
    }
    return {nullptr, std::string(openFailedMessage)};
  };

  // Opening (and, for a new file, migrating) is the longest part of start-up.
  // It runs on this thread while the connection's reader thread already
  // reads and parses the client's first requests, and before any of them is
  // handled: the initialize answer waits for it anyway, and the thread that
  // opened goes straight on to storing the session. (Opening on one thread
  // while another served cost more than it saved: the second thread waited
  // for a core of its own, and for being woken once the opening was done.)
  bool opening = false;
  bool served = false;
  try {
    logger->info("tarnwick-mcp starting (pid " + std::to_string(::getpid()) + ")");
    TarnwickServer server(database, logger, workingDirectory(), serverVersion, prepared.toolListText);
    server.run(std::nullopt, [&] {
      opening = true;
      database->open(opener);
    });
    served = true;
  } catch (const std::exception& error) {
    logger->error(std::string("server error: ") + error.what());
  } catch (...) {
    logger->error("server error: unknown error");
  }
  if (!opening) return;

  if (const auto& opened = database->opened().database) {
    // Leaves the WAL ready for the next helper to append to, so that its
    // session write needs no new file and no sync before it can answer.
    opened->pool()->checkpointer().handOver();
    // A helper that could not open its database served unavailable, which
    // ends without this line, as does a server that failed.
    if (served) logger->info("tarnwick-mcp stopped");
  }
}

}  // namespace tarnwick::TarnwickMCPMain
