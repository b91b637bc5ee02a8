#pragma once
// The helper's MCP server for its one connection: identity and capabilities,
// the per-connection session state, and the handlers of tools/list,
// tools/call, prompts/list, prompts/get and roots/list_changed on top of our
// JSON-RPC connection. The database opens beside the process's start-up:
// initialize, tools/list and the prompts never wait for it; every tool call
// (the first of which registers the client) waits until it has opened.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/TarnwickDatabase.h"
#include "mcp/PendingDatabase.h"
#include "mcp/SessionState.h"
#include "mcp/TarnwickLogger.h"
#include "mcp/ToolRouter.h"

namespace tarnwick {

namespace jsonrpc {
class Connection;
}

// Where a server run reads and writes; the default is standard input/output.
struct StdioTransport {
  int inputFd = 0;
  int outputFd = 1;
};

// What the client said about itself in its initialize request.
struct ClientInfo {
  std::string name;
  std::string version;
};

class TarnwickServer {
 public:
  static constexpr std::string_view connectionTestClientName = "tarnwick-app-test";
  static constexpr std::string_view serverName = "tarnwick";
  static constexpr std::string_view promptName = "tarnwick-start";

  // The full server on the database as it comes up; the router is built on
  // it once it has opened. Should opening fail, every tool call answers the
  // opener's message as an error result. `toolListText`, when given, is
  // ToolCatalog::listResultText() serialized beforehand; it must outlive the
  // server.
  TarnwickServer(std::shared_ptr<PendingDatabase> database, std::shared_ptr<TarnwickLogger> logger,
                 std::optional<std::string> cwd, std::string version, const std::string* toolListText = nullptr);

  // One server per process: it may be moved into place, never copied.
  TarnwickServer(TarnwickServer&&) = default;
  TarnwickServer(const TarnwickServer&) = delete;
  TarnwickServer& operator=(const TarnwickServer&) = delete;

  // Serves one connection on the transport until the client closes its end
  // and every request read has been answered. `beforeServing`, when given,
  // runs on this thread once the transport is being read and before the
  // first request is handled. Blocks; call once per process.
  void run(std::optional<StdioTransport> transport = std::nullopt,
           const std::function<void()>& beforeServing = {}) const;

  // The server splits the initialize hook in two: announceClient() when the
  // client initializes, registerClient() at the connection's first tool
  // call, once the database has opened, so that a client that only
  // initializes, lists and pings (a health check) leaves no agent or session
  // behind.
  //
  // Logs who the client is; false for the app's connection probe, which is
  // never registered.
  static bool announceClient(const ClientInfo& clientInfo, TarnwickLogger& logger);
  // Registers the client's agent and session (unless there is no database)
  // and stores them in `state`. Every failure is logged and swallowed.
  static void registerClient(const ClientInfo& clientInfo, SessionState& state,
                             const std::shared_ptr<TarnwickDatabase>& database,
                             const std::optional<std::string>& cwd, TarnwickLogger& logger);
  // Both at once: identifies the client, registers its agent and session
  // (unless it is the probe or there is no database) and stores them in
  // `state`.
  static void handleInitialize(const ClientInfo& clientInfo, SessionState& state,
                               const std::shared_ptr<TarnwickDatabase>& database,
                               const std::optional<std::string>& cwd, TarnwickLogger& logger);

  // The colour for a new agent: otherHues[count % 2], counting the agents
  // rows that are not built-in agents or "human". Throws database errors.
  static std::string assignOtherHue(TarnwickDatabase& database);

  // The answers of the handlers, exposed for tests.
  // The protocol version to answer with: the client's when we speak it,
  // else the newest we speak.
  static std::string negotiatedProtocolVersion(const nlohmann::json& requested);
  static nlohmann::json initializeResult(const std::string& protocolVersion, const std::string& version);
  static nlohmann::json promptsListResult();
  // Throws jsonrpc::RpcError (invalid params) for any name but "tarnwick-start".
  static nlohmann::json promptsGetResult(const std::string& name);

 private:
  // Wires the handlers for one connection (the MCP server object).
  void makeServer(jsonrpc::Connection& connection, SessionState& state) const;
  // Registers the client first when `unregistered` still holds it.
  nlohmann::json callTool(jsonrpc::Connection& connection, SessionState& state, bool clientHasRoots,
                          std::optional<ClientInfo>& unregistered, const nlohmann::json& params) const;

  std::shared_ptr<PendingDatabase> database_;
  // Built on the first tool call, once the database has opened; only the
  // connection's handler thread touches it.
  mutable std::shared_ptr<ToolRouter> router_;
  std::shared_ptr<TarnwickLogger> logger_;
  std::optional<std::string> cwd_;
  std::string version_;
  const std::string* toolListText_;
};

}  // namespace tarnwick
