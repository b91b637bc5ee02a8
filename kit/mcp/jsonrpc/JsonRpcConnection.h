#pragma once
// One JSON-RPC 2.0 connection over a pair of file descriptors, one JSON object
// per line (the stdio framing MCP clients speak).
//
// Threads: run() reads the input on a reader thread of its own and handles the
// peer's requests and notifications one at a time, in arrival order, on the
// thread that called run(); messages wait for their turn as text, and the
// reader pauses while too many wait (maxWaitingBytes). Answers to our own outbound requests are routed by
// id to whoever waits in request(), so a handler may wait for the peer while
// reading goes on. Every write is one line under a mutex, so lines never mix.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tarnwick::jsonrpc {

using Json = nlohmann::json;

// Standard JSON-RPC error codes.
namespace ErrorCode {
constexpr int parseError = -32700;
constexpr int invalidRequest = -32600;
constexpr int methodNotFound = -32601;
constexpr int invalidParams = -32602;
constexpr int internalError = -32603;
}  // namespace ErrorCode

// Thrown by a request handler to answer with a JSON-RPC error object.
class RpcError : public std::runtime_error {
 public:
  RpcError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Thrown by request() when the peer answered with an error or when the input
// ended before an answer came.
class OutboundRequestFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Connection {
 public:
  // The longest message read: a longer line is answered with one parse error
  // and skipped up to its line feed, and reading goes on after it.
  static constexpr size_t maxMessageBytes = size_t{64} << 20;
  // Reading stops while more than this many bytes of messages wait to be
  // handled, and goes on once the handler has taken enough of them: a
  // client that sends faster than it is answered would otherwise have the
  // whole of its input held in memory. Messages wait as their text and are
  // parsed one at a time, when their turn comes (a parsed message of small
  // values takes many times its text's size). While a request of ours waits
  // for its answer, reading goes on up to twice this, so that the answer is
  // found behind what waits.
  static constexpr size_t maxWaitingBytes = maxMessageBytes;

  // Returns the result of a request, or throws RpcError (any other exception
  // becomes an internal error whose message is the exception's text).
  using RequestHandler = std::function<Json(const std::string& method, const Json& params)>;
  // Called for notifications; whatever it throws is dropped.
  using NotificationHandler = std::function<void(const std::string& method, const Json& params)>;
  // For a method whose result never changes: the result as JSON text, or
  // nullptr to leave the request to the request handler. Copying and
  // serializing a large fixed result (the tool catalog) for every request
  // cost more than all the rest of answering it.
  using SerializedResults = std::function<const std::string*(const std::string& method)>;

  // Reads from inputFd and writes to outputFd; does not own or close them.
  Connection(int inputFd, int outputFd);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Set both before run(); the handlers are called on run()'s thread only.
  void setRequestHandler(RequestHandler handler);
  void setNotificationHandler(NotificationHandler handler);
  // Optional; asked before the request handler. An answer made from it is
  // the very line the handler's result would have made.
  void setSerializedResults(SerializedResults results);

  // Serves until the input ends, then fails the outbound requests still
  // waiting, answers every request already read and returns. `first`, when
  // given, runs on this thread once reading has started and before the
  // first message is handled; what it throws passes through once serving
  // has ended. Call once.
  void run(const std::function<void()>& first = {});

  // Sends a request to the peer and blocks until its answer arrives, or until
  // `timeout` has passed when one is given. Returns the answer's result;
  // throws OutboundRequestFailed on an error answer, on the timeout (a late
  // answer is then dropped) or once the input has ended. Safe from any
  // thread, including a handler.
  Json request(const std::string& method, const Json& params,
               std::optional<std::chrono::milliseconds> timeout = std::nullopt);

  // Sends one message as one line. Thread-safe; a peer that has gone away is
  // ignored (writes fail quietly).
  void send(const Json& message);

 private:
  struct Incoming {
    std::optional<std::string> id;  // the id's JSON text as received; absent for notifications
    std::string method;
    Json params;
  };

  void readLoop();
  // Reading's side of one line: an answer to our own request is delivered at
  // once (the handler may be waiting for it); anything else waits in the
  // queue as text.
  void takeLine(std::string_view line);
  bool isAnswerToUs(std::string_view line);
  void waitForRoom();
  bool outboundWaiting();
  // The handler's side: parses and checks a line, then answers it or
  // dispatches it.
  void handleLine(std::string_view line);
  // `repairedSurrogates`: the line parsed only with its lone escaped
  // surrogates read as U+FFFD.
  // A discarded value (is_discarded()) when the line is not JSON.
  Json parseMessage(std::string_view line, bool& repairedSurrogates);
  void refuseTooDeep(std::string_view line);
  void deliverResponse(const Json& message);
  void settle(int64_t id, std::optional<Json> result, const std::string& errorText);
  void enqueue(std::string line);
  void dispatch(const Incoming& item);
  void writeLine(const std::string& line);
  static std::string resultLine(const std::string& idText, const std::string& resultText);
  // `idText`: the id as JSON text ("null" when there is none to echo).
  void sendError(const std::string& idText, int code, const std::string& message);
  void inputEnded();

  int inputFd_;
  int outputFd_;
  RequestHandler requestHandler_;
  NotificationHandler notificationHandler_;
  SerializedResults serializedResults_;

  std::mutex writeMutex_;

  std::mutex queueMutex_;
  std::condition_variable queueReady_;
  std::condition_variable queueRoom_;  // the reader waits here for room
  std::deque<std::string> queue_;      // lines read and not yet handled
  size_t queuedBytes_ = 0;
  bool inputClosed_ = false;

  std::mutex pendingMutex_;
  int64_t nextOutboundId_ = 1;
  std::map<int64_t, std::promise<Json>> pending_;
  bool pendingClosed_ = false;
};

}  // namespace tarnwick::jsonrpc
