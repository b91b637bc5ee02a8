#include "mcp/jsonrpc/JsonRpcConnection.h"

#include <cerrno>
#include <exception>
#include <string_view>
#include <thread>
#include <utility>

#include <unistd.h>

#include "core/JsonNesting.h"
#include "core/JsonSurrogates.h"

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

// What a message nested too deeply to build says about itself at its top
// level, read without building any value: enough to answer it.
class TopLevelFields : public nlohmann::json_sax<Json> {
 public:
  std::optional<Json> id;
  bool hasMethod = false;
  bool hasAnswer = false;  // a "result" or "error" member

  bool null() override { return scalar(nullptr); }
  bool boolean(bool value) override { return scalar(value); }
  bool number_integer(number_integer_t value) override { return scalar(value); }
  bool number_unsigned(number_unsigned_t value) override { return scalar(value); }
  bool number_float(number_float_t value, const string_t&) override { return scalar(value); }
  bool string(string_t& value) override { return scalar(value); }
  bool binary(binary_t&) override { return scalar(nullptr); }
  bool start_object(std::size_t) override { return open(); }
  bool start_array(std::size_t) override { return open(); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& name) override {
    if (depth_ == 1) {
      key_ = name;
      if (name == "method") hasMethod = true;
      if (name == "result" || name == "error") hasAnswer = true;
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool scalar(Json value) {
    if (depth_ == 1 && key_ == "id") id = std::move(value);
    return true;
  }
  bool open() {
    if (depth_ == 1 && key_ == "id") id = Json(nullptr);
    ++depth_;
    key_.clear();
    return true;
  }
  bool close() {
    --depth_;
    key_.clear();
    return true;
  }

  size_t depth_ = 0;
  std::string key_;
};

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text of the top-level member `name` of the JSON object in `line`,
// exactly as it stands there (the last such member, the one the parser
// keeps); none when the line is not an object or the name is written with
// escapes. Reads a line the parser has accepted, so it only needs to find
// where values end.
std::optional<std::string_view> memberText(std::string_view line, std::string_view name) {
  size_t i = 0;
  auto skipSpace = [&] {
    while (i < line.size() && isJsonSpace(line[i])) ++i;
  };
  auto skipString = [&] {  // at its opening quote
    for (++i; i < line.size();) {
      const char c = line[i++];
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        return true;
      }
    }
    return false;
  };
  auto skipValue = [&] {
    if (i >= line.size()) return false;
    if (line[i] == '"') return skipString();
    if (line[i] == '{' || line[i] == '[') {
      size_t depth = 0;
      while (i < line.size()) {
        const char c = line[i];
        if (c == '"') {
          if (!skipString()) return false;
          continue;
        }
        ++i;
        if (c == '{' || c == '[') {
          ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
          return true;
        }
      }
      return false;
    }
    while (i < line.size() && line[i] != ',' && line[i] != '}' && !isJsonSpace(line[i])) ++i;
    return true;
  };
  std::optional<std::string_view> found;
  skipSpace();
  if (i >= line.size() || line[i] != '{') return std::nullopt;
  ++i;
  skipSpace();
  if (i < line.size() && line[i] == '}') return found;
  for (;;) {
    skipSpace();
    if (i >= line.size() || line[i] != '"') return std::nullopt;
    const size_t keyStart = i;
    if (!skipString()) return std::nullopt;
    const std::string_view key = line.substr(keyStart + 1, i - keyStart - 2);
    skipSpace();
    if (i >= line.size() || line[i] != ':') return std::nullopt;
    ++i;
    skipSpace();
    const size_t valueStart = i;
    if (!skipValue()) return std::nullopt;
    if (key == name) found = line.substr(valueStart, i - valueStart);
    skipSpace();
    if (i < line.size() && line[i] == ',') {
      ++i;
      continue;
    }
    if (i < line.size() && line[i] == '}') return found;
    return std::nullopt;
  }
}

std::string dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

Connection::Connection(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {}

Connection::~Connection() = default;

void Connection::setRequestHandler(RequestHandler handler) { requestHandler_ = std::move(handler); }

void Connection::setNotificationHandler(NotificationHandler handler) {
  notificationHandler_ = std::move(handler);
}

void Connection::setSerializedResults(SerializedResults results) { serializedResults_ = std::move(results); }

void Connection::run(const std::function<void()>& first) {
  std::thread reader([this] { readLoop(); });
  std::exception_ptr firstFailed;
  if (first) {
    try {
      first();
    } catch (...) {
      firstFailed = std::current_exception();
    }
  }
  for (;;) {
    std::string line;
    {
      std::unique_lock lock(queueMutex_);
      queueReady_.wait(lock, [this] { return !queue_.empty() || inputClosed_; });
      if (queue_.empty()) break;  // input closed and everything handled
      line = std::move(queue_.front());
      queue_.pop_front();
      queuedBytes_ -= line.size();
    }
    queueRoom_.notify_one();
    handleLine(line);
  }
  reader.join();
  if (firstFailed) std::rethrow_exception(firstFailed);
}

void Connection::readLoop() {
  try {
    std::string buffer;
    size_t scanned = 0;     // bytes of buffer already known to hold no line feed
    bool skipping = false;  // inside an overlong line, dropping it up to its line feed
    char chunk[65536];
    for (;;) {
      waitForRoom();
      ssize_t n = ::read(inputFd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      std::string_view piece(chunk, static_cast<size_t>(n));
      if (skipping) {
        size_t newline = piece.find('\n');
        if (newline == std::string_view::npos) continue;
        piece.remove_prefix(newline + 1);
        skipping = false;
      }
      buffer.append(piece);
      // Only the new bytes are searched, so a long line costs its length once.
      size_t start = 0;
      for (size_t newline; (newline = buffer.find('\n', scanned)) != std::string::npos;) {
        if (newline - start > maxMessageBytes) {
          sendError("null", ErrorCode::parseError, "Parse error");
        } else {
          takeLine(std::string_view(buffer).substr(start, newline - start));
        }
        start = scanned = newline + 1;
      }
      buffer.erase(0, start);
      scanned = buffer.size();
      // A long line grew the buffer to twice its size; keep that only while
      // it is in use.
      if (buffer.capacity() > sizeof chunk * 64 && buffer.size() < buffer.capacity() / 4) buffer.shrink_to_fit();
      if (buffer.size() > maxMessageBytes) {
        sendError("null", ErrorCode::parseError, "Parse error");
        buffer.clear();
        buffer.shrink_to_fit();
        scanned = 0;
        skipping = true;
      }
    }
    // A last line without its line feed still counts.
    if (!buffer.empty()) takeLine(buffer);
  } catch (...) {
    // Out of memory or the like: stop reading as if the input had ended, so
    // the requests already read are still answered.
  }
  inputEnded();
}

void Connection::waitForRoom() {
  std::unique_lock lock(queueMutex_);
  // While a request of ours waits, its answer may lie behind what waits
  // already: read on, up to a second allowance. A client that sends more
  // than that before answering has its answer found only once the handler
  // has given up waiting for it.
  queueRoom_.wait(lock, [this] {
    return queuedBytes_ <= maxWaitingBytes || (queuedBytes_ <= 2 * maxWaitingBytes && outboundWaiting());
  });
}

bool Connection::outboundWaiting() {
  std::lock_guard lock(pendingMutex_);
  return !pending_.empty();
}

void Connection::takeLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (isBlank(line)) return;
  // Only while a request of ours waits can a line be its answer; then the
  // handler may be blocked on it, so it must not wait in the queue.
  if (outboundWaiting() && isAnswerToUs(line)) {
    handleLine(line);
    return;
  }
  enqueue(std::string(line));
}

// Read with the event parser, which builds no value: a long request costs no
// more than its text here.
bool Connection::isAnswerToUs(std::string_view line) {
  auto isAnswer = [](std::string_view text) {
    TopLevelFields fields;
    if (!Json::sax_parse(text, &fields)) return std::optional<bool>();
    return std::optional<bool>(!fields.hasMethod && fields.hasAnswer && fields.id &&
                               outboundId(*fields.id).has_value());
  };
  if (auto answer = isAnswer(line)) return *answer;
  std::string repaired(line);
  if (!JsonSurrogates::replaceLoneSurrogates(repaired)) return false;
  return isAnswer(repaired).value_or(false);
}

Json Connection::parseMessage(std::string_view line, bool& repairedSurrogates) {
  repairedSurrogates = false;
  try {
    return Json::parse(line);
  } catch (const Json::exception&) {
  }
  // An escaped half of a surrogate pair (an emoji cut by a JavaScript
  // writer) is read as U+FFFD, as JavaScript's and Python's readers do,
  // rather than losing the whole message.
  std::string repaired(line);
  if (!JsonSurrogates::replaceLoneSurrogates(repaired)) return Json(Json::value_t::discarded);
  repairedSurrogates = true;
  try {
    return Json::parse(repaired);
  } catch (const Json::exception&) {
    return Json(Json::value_t::discarded);
  }
}

void Connection::handleLine(std::string_view line) {
  if (JsonNesting::deeperThan(line)) {
    refuseTooDeep(line);
    return;
  }

  bool repaired = false;
  // A plain value rather than an optional one: GCC 12 sees the moved-from
  // optional's payload as maybe uninitialised when it is destroyed.
  Json message = parseMessage(line, repaired);
  if (message.is_discarded()) {
    sendError("null", ErrorCode::parseError, "Parse error");
    return;
  }

  if (!message.is_object()) {
    sendError("null", ErrorCode::invalidRequest, "Invalid Request");
    return;
  }
  auto idIt = message.find("id");
  bool hasId = idIt != message.end();
  const bool usableId = hasId && isUsableId(*idIt);
  // The answer carries the id as the client wrote it: a string id that held
  // a lone surrogate was read with U+FFFD in its place, which the client
  // would never match to its request.
  std::string replyId = "null";
  if (usableId) {
    std::optional<std::string_view> raw;
    if (repaired && idIt->is_string()) raw = memberText(line, "id");
    replyId = raw ? std::string(*raw) : dumped(*idIt);
  }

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
  if (hasId) item.id = std::move(replyId);
  item.method = methodIt->get<std::string>();
  // Moved, not copied: the parameters may be most of a large message.
  item.params = paramsIt == message.end() ? Json::object() : std::move(*paramsIt);
  message = Json();
  dispatch(item);
}

// The message is never built: answered as an invalid request when it is a
// request, or failing our own request when it is an answer.
void Connection::refuseTooDeep(std::string_view line) {
  TopLevelFields fields;
  Json::sax_parse(line, &fields);
  if (!fields.hasMethod && fields.hasAnswer && fields.id) {
    if (auto id = outboundId(*fields.id)) settle(*id, std::nullopt, "answer nested too deeply");
    return;
  }
  sendError(fields.id && isUsableId(*fields.id) ? dumped(*fields.id) : "null", ErrorCode::invalidRequest,
            "The message is nested too deeply.");
}

void Connection::deliverResponse(const Json& message) {
  auto id = outboundId(message["id"]);
  if (!id) return;
  auto error = message.find("error");
  if (error != message.end()) {
    std::string text = "request failed";
    if (error->is_object()) {
      auto m = error->find("message");
      if (m != error->end() && m->is_string()) text = m->get<std::string>();
    }
    settle(*id, std::nullopt, text);
  } else {
    settle(*id, message["result"], "");
  }
}

void Connection::settle(int64_t id, std::optional<Json> result, const std::string& errorText) {
  std::promise<Json> promise;
  {
    std::lock_guard lock(pendingMutex_);
    auto it = pending_.find(id);
    if (it == pending_.end()) return;  // not ours, answered already or given up on
    promise = std::move(it->second);
    pending_.erase(it);
  }
  if (result) {
    promise.set_value(std::move(*result));
  } else {
    promise.set_exception(std::make_exception_ptr(OutboundRequestFailed(errorText)));
  }
}

void Connection::enqueue(std::string line) {
  {
    std::lock_guard lock(queueMutex_);
    queuedBytes_ += line.size();
    queue_.push_back(std::move(line));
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
  if (serializedResults_) {
    const std::string* result = nullptr;
    try {
      result = serializedResults_(item.method);
    } catch (...) {
      // The request handler answers it, or answers its error.
    }
    if (result) {
      // The members in the order dump() writes them (by name), so the line is
      // the one send() would write for the parsed result.
      writeLine(resultLine(*item.id, *result));
      return;
    }
  }
  try {
    if (!requestHandler_) throw RpcError(ErrorCode::methodNotFound, "Method not found");
    Json result = requestHandler_(item.method, item.params);
    // Text from the database may hold invalid UTF-8; replace it rather than
    // failing the whole answer.
    writeLine(resultLine(*item.id, dumped(result)));
  } catch (const RpcError& error) {
    sendError(*item.id, error.code(), error.what());
  } catch (const std::exception& error) {
    sendError(*item.id, ErrorCode::internalError, error.what());
  } catch (...) {
    sendError(*item.id, ErrorCode::internalError, "Internal error");
  }
}

Json Connection::request(const std::string& method, const Json& params,
                         std::optional<std::chrono::milliseconds> timeout) {
  std::future<Json> answer;
  int64_t id;
  {
    std::lock_guard lock(pendingMutex_);
    if (pendingClosed_) throw OutboundRequestFailed("connection closed");
    id = nextOutboundId_++;
    answer = pending_[id].get_future();
  }
  // A reader paused for a full queue reads on until the answer comes.
  {
    std::lock_guard lock(queueMutex_);
  }
  queueRoom_.notify_all();
  Json message{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
  if (!params.is_null()) message["params"] = params;
  send(message);
  if (timeout && answer.wait_for(*timeout) == std::future_status::timeout) {
    std::lock_guard lock(pendingMutex_);
    // Still pending: give up on it. Otherwise the answer is being settled
    // right now and get() below returns it.
    if (pending_.erase(id) > 0) throw OutboundRequestFailed("no answer in time");
  }
  return answer.get();
}

// The members in the order dump() writes them (by name), so an answer is the
// very line send() would write for it.
std::string Connection::resultLine(const std::string& idText, const std::string& resultText) {
  return "{\"id\":" + idText + ",\"jsonrpc\":\"2.0\",\"result\":" + resultText + "}\n";
}

void Connection::sendError(const std::string& idText, int code, const std::string& message) {
  writeLine("{\"error\":" + dumped(Json{{"code", code}, {"message", message}}) + ",\"id\":" + idText +
            ",\"jsonrpc\":\"2.0\"}\n");
}

void Connection::send(const Json& message) {
  // Text from the database may hold invalid UTF-8; replace it rather than
  // failing the whole answer.
  std::string line = message.dump(-1, ' ', false, Json::error_handler_t::replace);
  line.push_back('\n');
  writeLine(line);
}

void Connection::writeLine(const std::string& line) {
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
