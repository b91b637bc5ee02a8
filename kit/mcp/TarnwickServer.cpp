#include "mcp/TarnwickServer.h"

#include <array>
#include <atomic>
#include <chrono>
#include <utility>

#include "mcp/ClientRoots.h"
#include "mcp/ToolCatalog.h"
#include "mcp/jsonrpc/JsonRpcConnection.h"

namespace tarnwick {

using nlohmann::json;

namespace {

// Newest first: the first is offered to clients asking for anything else.
constexpr std::array<std::string_view, 5> supportedProtocolVersions{
    "2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05", "2024-10-07"};

constexpr std::string_view promptDescription =
    "Start a Tarnwick session: load context, summarise the plan and open work, pick up the next task, "
    "and track what you do.";

constexpr std::string_view promptText =
    "Call get_context for this project. Summarise the active plan and open work in five lines, then call "
    "next_task and start on it. Track everything you do in Tarnwick: add_tasks for new work, report_bug for "
    "defects you find, update_task as you progress, add_note before you stop.";

// How long a tool call waits for the client's roots/list answer. A client
// that declared roots but never answers would otherwise hold up every later
// request, pings included.
constexpr std::chrono::seconds rootsAnswerWait{10};

json textItem(const std::string& text) { return json{{"type", "text"}, {"text", text}}; }

json toolResult(json content, bool isError) {
  return json{{"content", std::move(content)}, {"isError", isError}};
}

std::string stringMember(const json& object, const char* key) {
  if (!object.is_object()) return "";
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

TarnwickServer::TarnwickServer(std::shared_ptr<PendingDatabase> database, std::shared_ptr<TarnwickLogger> logger,
                               std::optional<std::string> cwd, std::string version, const std::string* toolListText)
    : database_(std::move(database)),
      logger_(std::move(logger)),
      cwd_(std::move(cwd)),
      version_(std::move(version)),
      toolListText_(toolListText) {}

std::string TarnwickServer::negotiatedProtocolVersion(const json& requested) {
  if (requested.is_string()) {
    for (auto version : supportedProtocolVersions) {
      if (requested.get_ref<const std::string&>() == version) return std::string(version);
    }
  }
  return std::string(supportedProtocolVersions.front());
}

json TarnwickServer::initializeResult(const std::string& protocolVersion, const std::string& version) {
  return json{{"protocolVersion", protocolVersion},
              {"capabilities", {{"prompts", {{"listChanged", false}}}, {"tools", {{"listChanged", false}}}}},
              {"serverInfo", {{"name", serverName}, {"version", version}}}};
}

json TarnwickServer::promptsListResult() {
  return json{{"prompts", json::array({json{{"name", promptName}, {"description", promptDescription}}})}};
}

json TarnwickServer::promptsGetResult(const std::string& name) {
  if (name != promptName) {
    throw jsonrpc::RpcError(jsonrpc::ErrorCode::invalidParams, "Unknown prompt " + name);
  }
  return json{{"description", "Tarnwick session start"},
              {"messages", json::array({json{{"role", "user"}, {"content", textItem(std::string(promptText))}}})}};
}

void TarnwickServer::run(std::optional<StdioTransport> transport, const std::function<void()>& beforeServing) const {
  StdioTransport io = transport.value_or(StdioTransport{});
  SessionState state(cwd_);
  jsonrpc::Connection connection(io.inputFd, io.outputFd);
  makeServer(connection, state);
  connection.run(beforeServing);
}

void TarnwickServer::makeServer(jsonrpc::Connection& connection, SessionState& state) const {
  // Whether the client declared the roots capability; asking a client that
  // did not would only earn an error (or, from some clients, no answer).
  auto clientHasRoots = std::make_shared<std::atomic<bool>>(false);
  // One identity per connection: a second initialize would add agent and
  // session rows and change who later calls write as.
  auto initialized = std::make_shared<std::atomic<bool>>(false);
  // The client as it introduced itself, until its first tool call registers
  // it. Only the handler thread touches it.
  auto unregistered = std::make_shared<std::optional<ClientInfo>>();

  connection.setRequestHandler([this, &connection, &state, clientHasRoots, initialized, unregistered](
                                   const std::string& method, const json& params) -> json {
    if (method == "initialize") {
      if (initialized->exchange(true)) {
        throw jsonrpc::RpcError(jsonrpc::ErrorCode::invalidRequest, "This connection is already initialized.");
      }
      const json clientInfo = params.is_object() ? params.value("clientInfo", json::object()) : json::object();
      const json capabilities = params.is_object() ? params.value("capabilities", json::object()) : json::object();
      clientHasRoots->store(capabilities.is_object() && capabilities.contains("roots") &&
                            capabilities["roots"].is_object());
      // Its agent and session are stored at its first tool call, not here: a
      // client that only checks the server is healthy (initialize, lists,
      // ping) and goes is no agent at work, and must not show as one.
      ClientInfo client{stringMember(clientInfo, "name"), stringMember(clientInfo, "version")};
      if (announceClient(client, *logger_)) *unregistered = std::move(client);
      json requested = params.is_object() ? params.value("protocolVersion", json()) : json();
      return initializeResult(negotiatedProtocolVersion(requested), version_);
    }
    if (method == "ping") return json::object();
    if (method == "tools/list") return ToolCatalog::listResult();
    if (method == "tools/call") return callTool(connection, state, clientHasRoots->load(), *unregistered, params);
    if (method == "prompts/list") return promptsListResult();
    if (method == "prompts/get") {
      if (!params.is_object() || !params.contains("name") || !params["name"].is_string()) {
        throw jsonrpc::RpcError(jsonrpc::ErrorCode::invalidParams, "Invalid params");
      }
      return promptsGetResult(params["name"].get<std::string>());
    }
    throw jsonrpc::RpcError(jsonrpc::ErrorCode::methodNotFound, "Method not found");
  });

  // The catalog's answer is serialized once, at build time or while the
  // process starts.
  connection.setSerializedResults([this](const std::string& method) -> const std::string* {
    if (method != "tools/list") return nullptr;
    return toolListText_ ? toolListText_ : &ToolCatalog::listResultText();
  });

  connection.setNotificationHandler([&state](const std::string& method, const json&) {
    if (method == "notifications/roots/list_changed") state.clearRoots();
    // notifications/initialized, notifications/cancelled and the rest need
    // nothing from us.
  });
}

json TarnwickServer::callTool(jsonrpc::Connection& connection, SessionState& state, bool clientHasRoots,
                              std::optional<ClientInfo>& unregistered, const json& params) const {
  if (!params.is_object() || !params.contains("name") || !params["name"].is_string()) {
    throw jsonrpc::RpcError(jsonrpc::ErrorCode::invalidParams, "Invalid params");
  }
  const std::string name = params["name"].get<std::string>();
  std::optional<json> arguments;
  if (auto it = params.find("arguments"); it != params.end() && !it->is_null()) {
    if (!it->is_object()) throw jsonrpc::RpcError(jsonrpc::ErrorCode::invalidParams, "Invalid params");
    arguments = *it;
  }

  const PendingDatabase::Outcome& opened = database_->opened();
  if (!opened.database) {
    return toolResult(json::array({textItem(opened.unavailableMessage.value_or(""))}), true);
  }
  if (!router_) router_ = std::make_shared<ToolRouter>(opened.database);
  if (unregistered) {
    // Whatever the call's fate, registration is tried once per connection.
    const ClientInfo client = std::move(*unregistered);
    unregistered.reset();
    registerClient(client, state, opened.database, cwd_, *logger_);
  }

  if (!state.rootsLoaded()) {
    std::vector<std::string> roots;
    if (clientHasRoots) {
      try {
        roots = ClientRoots::paths(connection.request("roots/list", json::object(), rootsAnswerWait));
      } catch (...) {
        // A client that fails the request, or does not answer in time,
        // simply has no roots.
      }
    }
    state.setRoots(std::move(roots));
  }
  CallContext context = state.context();

  try {
    ToolOutcome outcome = router_->call(name, arguments, context);
    return toolResult(json::array({textItem(outcome.jsonText()), textItem(outcome.summary)}), false);
  } catch (const std::exception& error) {
    logger_->error("tool " + name + ": " + error.what());
    return toolResult(json::array({textItem(error.what())}), true);
  }
}

}  // namespace tarnwick
