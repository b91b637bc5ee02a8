#include "mcp/TarnwickMCPMain.h"

#include <csignal>
#include <filesystem>
#include <future>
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

void run(const Prepared& prepared) {
  // A client that goes away mid-answer must not kill us with SIGPIPE; the
  // write simply fails.
  std::signal(SIGPIPE, SIG_IGN);
  AppPaths paths = AppPaths::fromProcessEnvironment();
  auto logger = std::make_shared<TarnwickLogger>(paths.logsDirectory() / "mcp.log");
  auto database = std::make_shared<PendingDatabase>();

  // Opening (and, for a new file, migrating) is the longest part of start-up:
  // this thread goes straight on to it, while another one logs, reads the
  // client's requests and answers; the initialize answer and the tool calls
  // wait for the opening. Its failures are logged after the starting line
  // and before the initialize hook's, as they always were.
  std::promise<void> startLogged;
  std::shared_future<void> started = startLogged.get_future().share();
  bool served = false;
  std::thread serving([&] {
    // The opening waits for the starting line only when it has a failure to
    // log; it is released however this thread ends.
    struct ReleaseOpening {
      std::promise<void>& startLogged;
      ~ReleaseOpening() { startLogged.set_value(); }
    };
    try {
      {
        ReleaseOpening releaseOpening{startLogged};
        logger->info("tarnwick-mcp starting (pid " + std::to_string(::getpid()) + ")");
      }
      // Clients ask for tools/list straight after initialize, whose answer
      // waits for the opening: without a prepared answer, the catalog's is
      // built meanwhile.
      if (!prepared.toolListText) {
        try {
          ToolCatalog::listResultText();
        } catch (...) {
          // tools/list builds it again, and answers its own failure.
        }
      }
      TarnwickServer server(database, logger, workingDirectory(), serverVersion, prepared.toolListText);
      server.run();
      served = true;
    } catch (const std::exception& error) {
      logger->error(std::string("server error: ") + error.what());
    } catch (...) {
      logger->error("server error: unknown error");
    }
  });

  database->open([&]() noexcept -> PendingDatabase::Outcome {
    try {
      paths.ensureSupportDirectory();
      const std::filesystem::path file = paths.databaseURL();
      // A first start writes the migrated file instead of migrating; when it
      // cannot (or another process made the file first), opening below
      // migrates whatever is there as usual.
      if (prepared.newDatabase) prepared.newDatabase->placeAt(file);
      return {TarnwickDatabase::open(file), std::nullopt};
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
  serving.join();

  if (const auto& opened = database->opened().database) {
    // Leaves the WAL ready for the next helper to append to, so that its
    // session write needs no new file and no sync before it can answer.
    opened->pool().checkpointer().handOver();
    // A helper that could not open its database served unavailable, which
    // ends without this line, as does a server that failed.
    if (served) logger->info("tarnwick-mcp stopped");
  }
}

}  // namespace tarnwick::TarnwickMCPMain
