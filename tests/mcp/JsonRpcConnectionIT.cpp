// The JSON-RPC layer over real pipes: ordering, error answers, outbound
// requests answered while a handler waits, and the end of input.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "helper/HelperProcess.h"
#include "mcp/jsonrpc/JsonRpcConnection.h"

namespace tarnwick::test {
namespace {

using jsonrpc::Connection;
using jsonrpc::Json;
using jsonrpc::RpcError;
using namespace std::chrono_literals;

// A connection served on a thread, with the test holding the other ends.
class ConnectionOnPipes {
 public:
  // Makes one pipe for each direction. The connection gets the read end of the first and the write
  // end of the second; the test keeps the opposite ends. O_CLOEXEC keeps the descriptors out of
  // any program started meanwhile, where a copy of the write end would hold back the end of input.
  ConnectionOnPipes() {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    toServer_ = in[1];
    serverIn_ = in[0];
    serverOut_ = out[1];
    fromServer_ = out[0];
    connection = std::make_unique<Connection>(serverIn_, serverOut_);
    reader_ = std::make_unique<LineReader>(fromServer_);
  }
  // The order matters. Closing the input lets run() return, so the join can finish, and the
  // descriptors the server thread uses are closed after it has stopped. This also cleans up when a
  // test leaves early on a failed assertion.
  ~ConnectionOnPipes() {
    closeInput();
    if (thread_.joinable()) thread_.join();
    for (int fd : {serverIn_, serverOut_, fromServer_}) ::close(fd);
  }

  // Handlers are set before this call, since the new thread starts serving at once. The finished
  // flag is raised after run() has returned.
  void start() {
    thread_ = std::thread([this] {
      connection->run();
      finished = true;
    });
  }
  void sendLine(const std::string& line) { writeAll(toServer_, line + "\n"); }
  // Silence becomes an exception here, which ends the test instead of hanging it. Tests that
  // expect silence, or compare exact text, use readRaw.
  Json read(std::chrono::milliseconds timeout = 10s) {
    auto line = reader_->readLine(timeout);
    if (!line) throw std::runtime_error("no line");
    return Json::parse(*line);
  }
  std::optional<std::string> readRaw(std::chrono::milliseconds timeout) { return reader_->readLine(timeout); }
  // Can be called twice, as happens when a test closes the input and the destructor follows.
  // Setting -1 prevents a second close from hitting a descriptor number that has since been
  // reused.
  void closeInput() {
    if (toServer_ >= 0) ::close(toServer_);
    toServer_ = -1;
  }
  // Returns once the input has been closed and run() has ended. The destructor then finds the
  // thread no longer joinable and skips its own join.
  void join() { thread_.join(); }

  std::unique_ptr<Connection> connection;
  // Atomic because the server thread writes it and the test thread reads it.
  std::atomic<bool> finished{false};

 private:
  int toServer_, serverIn_, serverOut_, fromServer_;
  std::unique_ptr<LineReader> reader_;
  std::thread thread_;
};

// Sends the parameters back as the result, so an answer shows what the connection passed on. A
// request without params yields {}, as a missing member reaches the handler as an empty object.
Json echoHandler(const std::string& method, const Json& params) {
  if (method == "echo") return params;
  throw RpcError(jsonrpc::ErrorCode::methodNotFound, "Method not found");
}

TEST(JsonRpcConnection, AnswersRequestsInOrderAndNeverNotifications) {
  ConnectionOnPipes pipes;
  std::vector<std::string> notified;
  pipes.connection->setRequestHandler(echoHandler);
  // Runs on the connection's side without a lock. The list is read after join(), when nothing can
  // be adding to it any more.
  pipes.connection->setNotificationHandler([&](const std::string& method, const Json&) { notified.push_back(method); });
  pipes.start();

  pipes.sendLine(R"({"jsonrpc":"2.0","id":1,"method":"echo","params":{"n":1}})");
  pipes.sendLine(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
  pipes.sendLine(R"({"jsonrpc":"2.0","id":"two","method":"echo","params":{"n":2}})");
  pipes.sendLine(R"({"jsonrpc":"2.0","method":"unknown/notification"})");
  pipes.sendLine(R"({"jsonrpc":"2.0","id":3,"method":"nope"})");

  EXPECT_EQ(pipes.read(), Json::parse(R"({"jsonrpc":"2.0","id":1,"result":{"n":1}})"));
  EXPECT_EQ(pipes.read(), Json::parse(R"({"jsonrpc":"2.0","id":"two","result":{"n":2}})"));
  Json unknown = pipes.read();
  EXPECT_EQ(unknown["id"], 3);
  // The RpcError thrown by the handler supplies this code, and the request's own id still goes
  // with it.
  EXPECT_EQ(unknown["error"]["code"], -32601);
  // Nothing answers the notifications.
  EXPECT_FALSE(pipes.readRaw(200ms));
  pipes.closeInput();
  pipes.join();
  EXPECT_EQ(notified, (std::vector<std::string>{"notifications/initialized", "unknown/notification"}));
}

TEST(JsonRpcConnection, RejectsBadLinesAndKeepsReading) {
  ConnectionOnPipes pipes;
  pipes.connection->setRequestHandler(echoHandler);
  pipes.start();

  struct Case {
    const char* line;
    int code;
    Json id;
  };
  // Text that is not JSON gives -32700, and valid JSON that is not a proper request gives -32600.
  // The id is returned where one can be read and is a legal kind: 5 comes back as 5, while an
  // object as id, or a line cut short, gives null.
  const Case cases[] = {
      {"this is not json", -32700, nullptr},
      {R"({"jsonrpc":"2.0","id":1,"method":"echo")", -32700, nullptr},  // cut short
      {"[1,2]", -32600, nullptr},
      {"42", -32600, nullptr},
      {R"({"id":5,"method":"echo"})", -32600, 5},                        // no jsonrpc member
      {R"({"jsonrpc":"1.0","id":6,"method":"echo"})", -32600, 6},
      {R"({"jsonrpc":"2.0","id":7,"method":12})", -32600, 7},
      {R"({"jsonrpc":"2.0","id":8,"method":"echo","params":"x"})", -32600, 8},
      {R"({"jsonrpc":"2.0","id":{"a":1},"method":"echo"})", -32600, nullptr},
      {R"({"jsonrpc":"2.0","id":9})", -32600, 9},
  };
  // All lines go over one connection and each answer is read before the next line is sent, so a
  // wrong answer is tied to its own line and a connection that gave up would show at once.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    pipes.sendLine(c.line);
    Json answer = pipes.read();
    EXPECT_EQ(answer["jsonrpc"], "2.0");
    EXPECT_EQ(answer["id"], c.id);
    EXPECT_EQ(answer["error"]["code"], c.code);
  }
  // Blank lines and a CR before the line feed are tolerated.
  pipes.sendLine("");
  pipes.sendLine("{\"jsonrpc\":\"2.0\",\"id\":10,\"method\":\"echo\",\"params\":{}}\r");
  // Had the blank line been answered, that answer would be read here instead of id 10.
  EXPECT_EQ(pipes.read()["id"], 10);
  pipes.closeInput();
  pipes.join();
}

// An id holding an escaped lone surrogate is read as U+FFFD like any other
// text, but the answer carries it as the client wrote it: the client matches
// answers by the id it sent.
TEST(JsonRpcConnection, AnIdWithALoneSurrogateIsEchoedAsWritten) {
  ConnectionOnPipes pipes;
  pipes.connection->setRequestHandler(echoHandler);
  pipes.start();
  struct Case {
    std::string line;
    std::string answer;
  };
  // The second case puts an escaped quote and a brace inside the id and a space before its colon,
  // so finding the id's text takes more than a search for the next quote. Its parameter shows the
  // contrast: the lone surrogate in "t" comes back as the three bytes of U+FFFD.
  const Case cases[] = {
      {R"({"jsonrpc":"2.0","id":"\ud800","method":"echo","params":{"n":1}})",
       R"({"id":"\ud800","jsonrpc":"2.0","result":{"n":1}})"},
      {R"({"jsonrpc":"2.0","id" : "a\udc00\"b}" ,"method":"echo","params":{"t":"\ud83d"}})",
       "{\"id\":\"a\\udc00\\\"b}\",\"jsonrpc\":\"2.0\",\"result\":{\"t\":\"\xEF\xBF\xBD\"}}"},
      {R"({"jsonrpc":"2.0","method":"nope","id":"\ud800x"})",
       R"({"error":{"code":-32601,"message":"Method not found"},"id":"\ud800x","jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":"\ud800","method":"echo","params":"x"})",
       R"({"error":{"code":-32600,"message":"Invalid Request"},"id":"\ud800","jsonrpc":"2.0"})"},
      // The last of two ids is the one the request has.
      {R"({"id":"first","jsonrpc":"2.0","method":"echo","id":"\udfff"})",
       R"({"id":"\udfff","jsonrpc":"2.0","result":{}})"},
      // Without a lone surrogate the id is written as it always was.
      {R"({"jsonrpc":"2.0","id":"\u00e9\ud83d\ude00","method":"echo"})",
       "{\"id\":\"\xC3\xA9\xF0\x9F\x98\x80\",\"jsonrpc\":\"2.0\",\"result\":{}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    pipes.sendLine(c.line);
    // Compared as raw text because parsing would hide how the id was spelled.
    EXPECT_EQ(pipes.readRaw(10s), c.answer);
  }
  pipes.closeInput();
  pipes.join();
}

TEST(JsonRpcConnection, RoutesAnswersToOutboundRequestsWhileAHandlerWaits) {
  ConnectionOnPipes pipes;
  // The handler blocks inside request() until the client answers. That works because the
  // connection keeps reading input while a handler is busy; otherwise the awaited answer would
  // never be taken in.
  pipes.connection->setRequestHandler([&](const std::string& method, const Json&) -> Json {
    if (method == "ask") {
      Json first = pipes.connection->request("roots/list", Json::object());
      Json second;
      try {
        // An error answer surfaces as an exception whose text is the error's message, so "nope"
        // becomes "failed: nope".
        pipes.connection->request("roots/list", Json::object());
      } catch (const jsonrpc::OutboundRequestFailed& error) {
        second = std::string("failed: ") + error.what();
      }
      return Json{{"first", first}, {"second", second}};
    }
    return Json::object();
  });
  pipes.start();

  pipes.sendLine(R"({"jsonrpc":"2.0","id":1,"method":"ask"})");
  Json outbound = pipes.read();
  EXPECT_EQ(outbound["method"], "roots/list");
  ASSERT_TRUE(outbound["id"].is_number_integer());
  // An answer for nobody is ignored; then the real answer.
  pipes.sendLine(R"({"jsonrpc":"2.0","id":999,"result":{}})");
  // Uses the id just read, since the connection chooses it and matches answers by it.
  pipes.sendLine(Json{{"jsonrpc", "2.0"}, {"id", outbound["id"]}, {"result", {{"roots", Json::array()}}}}.dump());
  Json second = pipes.read();
  EXPECT_EQ(second["method"], "roots/list");
  // A new request gets a new id, so a stray answer to the first cannot be taken for an answer to
  // the second.
  EXPECT_NE(second["id"], outbound["id"]);
  pipes.sendLine(Json{{"jsonrpc", "2.0"}, {"id", second["id"]}, {"error", {{"code", -1}, {"message", "nope"}}}}.dump());

  Json answer = pipes.read();
  EXPECT_EQ(answer["id"], 1);
  EXPECT_EQ(answer["result"]["first"], Json::parse(R"({"roots":[]})"));
  EXPECT_EQ(answer["result"]["second"], "failed: nope");
  pipes.closeInput();
  pipes.join();
}

TEST(JsonRpcConnection, AnOutboundRequestGivesUpAfterItsTimeoutAndALateAnswerIsDropped) {
  ConnectionOnPipes pipes;
  pipes.connection->setRequestHandler([&](const std::string& method, const Json&) -> Json {
    if (method != "ask") return Json::object();
    try {
      // A short limit, well inside the ten seconds for which read() waits for the handler's
      // answer.
      pipes.connection->request("roots/list", Json::object(), 200ms);
      return "answered";
    } catch (const jsonrpc::OutboundRequestFailed& error) {
      return std::string("failed: ") + error.what();
    }
  });
  pipes.start();
  pipes.sendLine(R"({"jsonrpc":"2.0","id":1,"method":"ask"})");
  Json outbound = pipes.read();
  ASSERT_EQ(outbound["method"], "roots/list");
  Json answer = pipes.read();
  EXPECT_EQ(answer["result"], "failed: no answer in time");
  // Arrives after the request has given up. The ping behind it shows that the late answer neither
  // produced a line nor stopped the connection: the next line read is id 2.
  pipes.sendLine(Json{{"jsonrpc", "2.0"}, {"id", outbound["id"]}, {"result", Json::object()}}.dump());
  pipes.sendLine(R"({"jsonrpc":"2.0","id":2,"method":"ping"})");
  EXPECT_EQ(pipes.read()["id"], 2);
  pipes.closeInput();
  pipes.join();
}

// Lines of any length cost their length once, and one over the limit is
// refused once without ending the session; a last line may lack its feed.
TEST(JsonRpcConnection, LongLinesAreReadInOnePassAndOverlongOnesSkipped) {
  ConnectionOnPipes pipes;
  pipes.connection->setRequestHandler(echoHandler);
  pipes.start();
  // Writes from a thread of its own because lines this size do not fit in a pipe at once, and the
  // answers have to be read while sending goes on.
  std::thread writer([&] {
    std::string big = R"({"jsonrpc":"2.0","id":1,"method":"echo","params":[")" + std::string(size_t{2} << 20, 'a') +
                      "\"]}";
    pipes.sendLine(big);
    // The spaces alone pass the limit by one byte, before the request on the same line begins. Its
    // id 2 is therefore not seen: one parse error with a null id stands for the line, and the next
    // answer belongs to id 3.
    std::string overlong(Connection::maxMessageBytes + 1, ' ');
    pipes.sendLine(overlong + R"({"jsonrpc":"2.0","id":2,"method":"echo","params":[]})");
    pipes.sendLine(R"({"jsonrpc":"2.0","id":3,"method":"echo","params":["after"]})");
  });
  // A failed read leaves the body early; the server keeps reading, so the
  // writer always ends and is joined rather than ending the test program.
  struct JoinWriter {
    std::thread& writer;
    // Declared after the pipes, so it is destroyed before them and the writer finishes while its
    // descriptor is still open.
    ~JoinWriter() {
      if (writer.joinable()) writer.join();
    }
  } joinWriter{writer};
  // Generous waits: a loaded machine moves 64 MB slowly.
  Json first = pipes.read(60s);
  EXPECT_EQ(first["id"], 1);
  EXPECT_EQ(first["result"][0].get_ref<const std::string&>().size(), size_t{2} << 20);
  EXPECT_EQ(pipes.read(60s),
            Json::parse(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})"));
  EXPECT_EQ(pipes.read(60s), Json::parse(R"({"jsonrpc":"2.0","id":3,"result":["after"]})"));
  // The writer must be done before the input is closed, as it sends through that same descriptor.
  writer.join();
  pipes.closeInput();
  pipes.join();
}

TEST(JsonRpcConnection, EndOfInputFailsPendingRequestsAndAnswersQueuedOnes) {
  ConnectionOnPipes pipes;
  std::promise<void> waiting;
  pipes.connection->setRequestHandler([&](const std::string& method, const Json&) -> Json {
    if (method == "ask") {
      // Tells the test that the first request is being handled. A promise can be set once, so the
      // test sends "ask" a single time.
      waiting.set_value();
      try {
        pipes.connection->request("roots/list", Json::object());
        return "answered";
      } catch (const jsonrpc::OutboundRequestFailed&) {
        return "failed";
      }
    }
    return method;
  });
  pipes.start();

  pipes.sendLine(R"({"jsonrpc":"2.0","id":1,"method":"ask"})");
  pipes.sendLine(R"({"jsonrpc":"2.0","id":2,"method":"later"})");
  pipes.sendLine(R"({"jsonrpc":"2.0","id":3,"method":"last"})");
  waiting.get_future().wait();
  EXPECT_EQ(pipes.read()["method"], "roots/list");
  // Closes the input while "ask" still waits for its answer. The wait must end with a failure, and
  // the two requests read earlier are still answered, in their order.
  pipes.closeInput();

  EXPECT_EQ(pipes.read()["result"], "failed");
  EXPECT_EQ(pipes.read()["result"], "later");
  EXPECT_EQ(pipes.read()["result"], "last");
  pipes.join();
  EXPECT_TRUE(pipes.finished);
  // Once the input has ended, a new outbound request fails at once.
  EXPECT_THROW(pipes.connection->request("roots/list", Json::object()), jsonrpc::OutboundRequestFailed);
}

TEST(JsonRpcConnection, ConcurrentWritesStayWholeLines) {
  ConnectionOnPipes pipes;
  pipes.start();
  // Far larger than the size up to which a pipe write is atomic, so whole lines depend on send()
  // keeping writers apart.
  std::string big(100000, 'x');
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    // The thread number is captured by value because the loop changes it while the threads run.
    writers.emplace_back([&, t] {
      for (int i = 0; i < 25; ++i) pipes.connection->send(Json{{"t", t}, {"big", big}});
    });
  }
  // Four writers with 25 messages make 100 lines. They are read before the join, since writers
  // stuck on a full pipe would not finish until someone reads. A mixed-up line would fail to parse
  // or have the wrong length.
  for (int i = 0; i < 100; ++i) {
    Json line = pipes.read();
    EXPECT_EQ(line["big"].get<std::string>().size(), big.size());
  }
  for (auto& w : writers) w.join();
  pipes.closeInput();
  pipes.join();
}

TEST(JsonRpcConnection, AnswersWithInvalidUtf8AreRepairedNotDropped) {
  ConnectionOnPipes pipes;
  pipes.connection->setRequestHandler([](const std::string&, const Json&) -> Json {
    return Json{{"text", std::string("ok\xff")}};
  });
  pipes.start();
  pipes.sendLine(R"({"jsonrpc":"2.0","id":1,"method":"x"})");
  Json answer = pipes.read();
  // The byte FF cannot occur in UTF-8 and is replaced by U+FFFD; the text before it is untouched.
  EXPECT_EQ(answer["result"]["text"], "ok\xEF\xBF\xBD");
  pipes.closeInput();
  pipes.join();
}

// A fixed result served as text makes the same line as the handler's result;
// any other method, or a failing lookup, still reaches the handler.
TEST(JsonRpcConnection, SerializedResultsMakeTheHandlersLine) {
  ConnectionOnPipes pipes;
  const Json fixed{{"tools", Json::array({{{"name", "a"}, {"description", "caf\u00e9 \"quoted\""}}})}};
  const std::string fixedText = fixed.dump();
  // Returns a pointer to text the test owns, so that text has to stay alive while the connection
  // serves. Null means there is no prepared text, and an exception leads to the same fallback.
  pipes.connection->setSerializedResults([&](const std::string& method) -> const std::string* {
    if (method == "broken") throw std::runtime_error("no text");
    return method == "fixed" ? &fixedText : nullptr;
  });
  pipes.connection->setRequestHandler([&](const std::string& method, const Json&) -> Json {
    return method == "fixed" ? fixed : Json("handled " + method);
  });
  pipes.start();

  // id as sent, method, the result the answer must carry
  const std::vector<std::tuple<std::string, std::string, Json>> cases = {
      {"1", "fixed", fixed},
      {R"("k\u00e9y")", "fixed", fixed},
      {"-9007199254740993", "fixed", fixed},
      {"2", "other", "handled other"},
      {"3", "broken", "handled broken"},
  };
  for (const auto& [id, method, result] : cases) {
    pipes.sendLine(R"({"jsonrpc":"2.0","id":)" + id + R"(,"method":")" + method + R"("})");
    const auto line = pipes.readRaw(10s);
    ASSERT_TRUE(line) << method;
    // The expected line is dumped from a complete object, so prepared text and handler results
    // must agree with it byte for byte, including the order of members.
    EXPECT_EQ(*line, (Json{{"jsonrpc", "2.0"}, {"id", Json::parse(id)}, {"result", result}}.dump())) << id;
  }
  pipes.closeInput();
  pipes.join();
}

}  // namespace
}  // namespace tarnwick::test
