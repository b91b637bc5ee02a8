#include "mcp/jsonrpc/JsonRpcConnection.h"

#include <cerrno>
#include <exception>
#include <string_view>
#include <thread>
#include <utility>

#include <unistd.h>

namespace tarnwick::jsonrpc {

namespace {

// A request id must be a string or a whole number; null and the rest are not
// usable for routing an answer back.
bool isUsableId(const Json& id) {
  return id.is_string() || id.is_number_integer();
}

std::optional<int64_t> outboundId(const Json& id) {
  if (id.is_number_unsigned()) {
    auto value = id.get<uint64_t>();
    if (value > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(value);
  }
  if (id.is_number_integer()) return id.get<int64_t>();
  return std::nullopt;
}

bool isBlank(std::string_view line) {
  for (char c : line) {
    if (c != ' ' && c != '\t' && c != '\r') return false;
  }
  return true;
}

}  // namespace

Connection::Connection(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {}

Connection::~Connection() = default;

void Connection::setRequestHandler(RequestHandler handler) { requestHandler_ = std::move(handler); }

void Connection::setNotificationHandler(NotificationHandler handler) {
  notificationHandler_ = std::move(handler);
}

void Connection::run() {
  std::thread reader([this] { readLoop(); });
  for (;;) {
    Incoming item;
    {
      std::unique_lock lock(queueMutex_);
      queueReady_.wait(lock, [this] { return !queue_.empty() || inputClosed_; });
      if (queue_.empty()) break;  // input closed and everything handled
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    dispatch(item);
  }
  reader.join();
}

void Connection::readLoop() {
  try {
    std::string buffer;
    char chunk[65536];
    for (;;) {
      ssize_t n = ::read(inputFd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      buffer.append(chunk, static_cast<size_t>(n));
      size_t start = 0;
      for (size_t newline; (newline = buffer.find('\n', start)) != std::string::npos; start = newline + 1) {
        handleLine(buffer.substr(start, newline - start));
      }
      buffer.erase(0, start);
    }
    // A last line without its line feed still counts.
    if (!buffer.empty()) handleLine(buffer);
  } catch (...) {
    // Out of memory or the like: stop reading as if the input had ended, so
    // the requests already read are still answered.
  }
  inputEnded();
}

void Connection::handleLine(const std::string& rawLine) {
  std::string_view line = rawLine;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (isBlank(line)) return;

  Json message;
  try {
    message = Json::parse(line);
  } catch (const Json::exception&) {
    sendError(nullptr, ErrorCode::parseError, "Parse error");
    return;
  }

  if (!message.is_object()) {
    sendError(nullptr, ErrorCode::invalidRequest, "Invalid Request");
    return;
  }
  auto idIt = message.find("id");
  bool hasId = idIt != message.end();
  Json replyId = hasId && isUsableId(*idIt) ? *idIt : Json(nullptr);

  auto version = message.find("jsonrpc");
  if (version == message.end() || *version != "2.0") {
    sendError(replyId, ErrorCode::invalidRequest, "Invalid Request");
    return;
  }

  auto methodIt = message.find("method");
  if (methodIt == message.end()) {
    if (hasId && (message.contains("result") || message.contains("error"))) {
      deliverResponse(message);
    } else {
      sendError(replyId, ErrorCode::invalidRequest, "Invalid Request");
    }
    return;
  }

  auto paramsIt = message.find("params");
  bool paramsOk = paramsIt == message.end() || paramsIt->is_object() || paramsIt->is_array();
  if (!methodIt->is_string() || !paramsOk || (hasId && !isUsableId(*idIt))) {
    sendError(replyId, ErrorCode::invalidRequest, "Invalid Request");
    return;
  }

  Incoming item;
  if (hasId) item.id = *idIt;
  item.method = methodIt->get<std::string>();
  item.params = paramsIt == message.end() ? Json::object() : *paramsIt;
  enqueue(std::move(item));
}

void Connection::deliverResponse(const Json& message) {
  auto id = outboundId(message["id"]);
  if (!id) return;
  std::promise<Json> promise;
  {
    std::lock_guard lock(pendingMutex_);
    auto it = pending_.find(*id);
    if (it == pending_.end()) return;  // not ours, or answered already
    promise = std::move(it->second);
    pending_.erase(it);
  }
  auto error = message.find("error");
  if (error != message.end()) {
    std::string text = "request failed";
    if (error->is_object()) {
      auto m = error->find("message");
      if (m != error->end() && m->is_string()) text = m->get<std::string>();
    }
    promise.set_exception(std::make_exception_ptr(OutboundRequestFailed(text)));
  } else {
    promise.set_value(message["result"]);
  }
}

void Connection::enqueue(Incoming item) {
  {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(item));
  }
  queueReady_.notify_one();
}

void Connection::inputEnded() {
  std::map<int64_t, std::promise<Json>> orphaned;
  {
    std::lock_guard lock(pendingMutex_);
    pendingClosed_ = true;
    orphaned.swap(pending_);
  }
  for (auto& [id, promise] : orphaned) {
    promise.set_exception(std::make_exception_ptr(OutboundRequestFailed("connection closed")));
  }
  {
    std::lock_guard lock(queueMutex_);
    inputClosed_ = true;
  }
  queueReady_.notify_all();
}

void Connection::dispatch(const Incoming& item) {
  if (!item.id) {
    if (!notificationHandler_) return;
    try {
      notificationHandler_(item.method, item.params);
    } catch (...) {
      // Notifications are never answered, not even with an error.
    }
    return;
  }
  try {
    if (!requestHandler_) throw RpcError(ErrorCode::methodNotFound, "Method not found");
    Json result = requestHandler_(item.method, item.params);
    send(Json{{"jsonrpc", "2.0"}, {"id", *item.id}, {"result", std::move(result)}});
  } catch (const RpcError& error) {
    sendError(*item.id, error.code(), error.what());
  } catch (const std::exception& error) {
    sendError(*item.id, ErrorCode::internalError, error.what());
  } catch (...) {
    sendError(*item.id, ErrorCode::internalError, "Internal error");
  }
}

Json Connection::request(const std::string& method, const Json& params) {
  std::future<Json> answer;
  int64_t id;
  {
    std::lock_guard lock(pendingMutex_);
    if (pendingClosed_) throw OutboundRequestFailed("connection closed");
    id = nextOutboundId_++;
    answer = pending_[id].get_future();
  }
  Json message{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
  if (!params.is_null()) message["params"] = params;
  send(message);
  return answer.get();
}

void Connection::sendError(const Json& id, int code, const std::string& message) {
  send(Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void Connection::send(const Json& message) {
  // Text from the database may hold invalid UTF-8; replace it rather than
  // failing the whole answer.
  std::string line = message.dump(-1, ' ', false, Json::error_handler_t::replace);
  line.push_back('\n');
  std::lock_guard lock(writeMutex_);
  const char* data = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(outputFd_, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the peer is gone; nothing useful to do
    data += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace tarnwick::jsonrpc
