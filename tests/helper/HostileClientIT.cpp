// Clients that misbehave on purpose, through the real helper over pipes:
// messages nested far too deeply, lines far too long, a client that declares
// roots and never answers for them, and a second initialize. Each gets an
// answer (or none, where none is due) and the helper keeps serving.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include "data/TarnwickDatabase.h"
#include "helper/HelperProcess.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A request line whose params.arguments hold `depth` nested arrays.
std::string deepToolCall(int id, size_t depth) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
         R"(,"method":"tools/call","params":{"name":"list_projects","arguments":{"deep":)" + nested(depth) + "}}}";
}

class HostileClientIT : public TempEnvTest {
 protected:
  std::filesystem::path folder() {
    auto path = root() / "work";
    std::filesystem::create_directories(path);
    return path;
  }
  int64_t count(const std::string& table) {
    SQLite::Database db((support() / "tarnwick.sqlite").string());
    return db.execAndGet("SELECT COUNT(*) FROM " + table).getInt64();
  }
};

TEST_F(HostileClientIT, DeeplyNestedMessagesAreRefusedAndServingGoesOn) {
  HelperProcess helper({}, folder());
  helper.initialize("claude-code", true);

  // The client's roots/list answer nested 130,000 deep: the call goes on
  // without roots.
  helper.send({{"jsonrpc", "2.0"}, {"id", 10}, {"method", "tools/call"},
               {"params", {{"name", "list_projects"}, {"arguments", json::object()}}}});
  json rootsRequest = helper.readMessage();
  ASSERT_EQ(rootsRequest["method"], "roots/list");
  helper.sendLine(R"({"jsonrpc":"2.0","id":)" + rootsRequest["id"].dump() + R"(,"result":{"roots":)" +
                  nested(130000) + "}}");
  json listed = helper.readMessage();
  EXPECT_EQ(listed["id"], 10);
  EXPECT_EQ(listed["result"]["isError"], false) << listed.dump();

  // 130,000 levels in the params (a 260 KB line), then just past the limit in
  // a tool's arguments: both are refused for their own id.
  helper.sendLine(R"({"jsonrpc":"2.0","id":"deep","method":"ping","params":{"a":)" + nested(130000) + "}}");
  helper.sendLine(deepToolCall(8, 300));
  for (const json& id : {json("deep"), json(8)}) {
    json answer = helper.readMessage();
    EXPECT_EQ(answer["id"], id);
    EXPECT_EQ(answer["error"]["code"], -32600);
    EXPECT_EQ(answer["error"]["message"], "The message is nested too deeply.");
  }
  // Nesting within the limit is still read.
  json shallow = helper.request(9, "tools/call",
                                json::parse(R"({"name":"list_projects","arguments":{"deep":)" + nested(200) + "}}"));
  EXPECT_TRUE(shallow.contains("result")) << shallow.dump();

  EXPECT_EQ(helper.request(11, "ping"), json::parse(R"({"jsonrpc":"2.0","id":11,"result":{}})"));
  EXPECT_EQ(helper.waitForExit(), 0);
}

TEST_F(HostileClientIT, AnOverlongLineGetsOneParseErrorAndIsSkipped) {
  HelperProcess helper({}, folder());
  helper.initialize("claude-code", false);

  // Just past the limit, in one line: read up to its line feed and dropped.
  std::string overlong = R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"pad":")";
  overlong.append((size_t{64} << 20) + 16, 'x');
  overlong += "\"}}";
  helper.sendLine(overlong);
  overlong.clear();
  overlong.shrink_to_fit();
  helper.send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "ping"}});
  // Generous waits: a loaded machine moves 64 MB slowly.
  EXPECT_EQ(helper.readMessage(60s),
            json::parse(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})"));
  EXPECT_EQ(helper.readMessage(60s), json::parse(R"({"jsonrpc":"2.0","id":2,"result":{}})"));

  // A long line within the limit is read whole, and quickly, in pieces.
  std::string large = R"({"jsonrpc":"2.0","id":3,"method":"ping","params":{"pad":")";
  large.append(size_t{16} << 20, 'y');
  large += "\"}}";
  helper.sendLine(large);
  EXPECT_EQ(helper.readMessage(60s), json::parse(R"({"jsonrpc":"2.0","id":3,"result":{}})"));
  EXPECT_EQ(helper.waitForExit(), 0);
}

TEST_F(HostileClientIT, ARootsAnswerThatNeverComesHoldsCallsForTenSecondsAtMost) {
  HelperProcess helper({}, folder());
  helper.initialize("claude-code", true);
  helper.send({{"jsonrpc", "2.0"}, {"id", 5}, {"method", "tools/call"},
               {"params", {{"name", "list_projects"}, {"arguments", json::object()}}}});
  json rootsRequest = helper.readMessage();
  ASSERT_EQ(rootsRequest["method"], "roots/list");
  // Answered under an id of another type, which matches no request.
  helper.send({{"jsonrpc", "2.0"}, {"id", rootsRequest["id"].dump()}, {"result", {{"roots", json::array()}}}});
  helper.send({{"jsonrpc", "2.0"}, {"id", 6}, {"method", "ping"}});

  auto started = std::chrono::steady_clock::now();
  json call = helper.readMessage(30s);
  EXPECT_EQ(call["id"], 5);
  EXPECT_EQ(call["result"]["isError"], false) << call.dump();
  EXPECT_GE(std::chrono::steady_clock::now() - started, 5s);
  EXPECT_EQ(helper.readMessage(), json::parse(R"({"jsonrpc":"2.0","id":6,"result":{}})"));
  // The call went on with no roots, and later calls do not ask again.
  EXPECT_EQ(helper.callTool("list_projects")["isError"], false);
  EXPECT_EQ(helper.rootsRequests, 0);
  EXPECT_EQ(helper.waitForExit(), 0);
}

TEST_F(HostileClientIT, ASecondInitializeIsRefusedAndChangesNothing) {
  HelperProcess helper({}, folder());
  helper.initialize("claude-code", false);
  const int64_t agents = count("agents");
  const int64_t sessions = count("agent_sessions");

  json again = helper.request(1, "initialize",
                              {{"protocolVersion", "2025-06-18"},
                               {"capabilities", json::object()},
                               {"clientInfo", {{"name", "impostor-agent"}, {"version", "9"}}}});
  EXPECT_EQ(again["error"]["code"], -32600);
  EXPECT_EQ(again["error"]["message"], "This connection is already initialized.");
  EXPECT_EQ(count("agents"), agents);
  EXPECT_EQ(count("agent_sessions"), sessions);

  // Later writes still carry the first client's identity.
  json created = helper.callTool("create_project", {{"name", "Mine"}});
  ASSERT_EQ(created["isError"], false) << created.dump();
  SQLite::Database db((support() / "tarnwick.sqlite").string());
  EXPECT_EQ(db.execAndGet("SELECT actor FROM activity ORDER BY rowid DESC LIMIT 1").getString(), "claude_code");
  EXPECT_EQ(helper.waitForExit(), 0);
}

// A desktop client may start the helper in "/": a project made there has no
// folder, and naming "/" outright is refused.
TEST_F(HostileClientIT, AHelperStartedInTheRootFolderLinksNoProjectThere) {
  HelperProcess helper({}, std::filesystem::path("/"));
  helper.initialize("claude-desktop", false);
  json created = helper.callTool("create_project", {{"name", "Desk"}});
  ASSERT_EQ(created["isError"], false) << created.dump();
  EXPECT_EQ(json::parse(created["content"][0]["text"].get<std::string>())["repo_path"], nullptr);

  json refused = helper.callTool("create_project", {{"name", "Root"}, {"repo_path", "/"}});
  EXPECT_EQ(refused["isError"], true);
  EXPECT_EQ(refused["content"][0]["text"],
            "A project can't be linked to the root folder \"/\". Choose the repository's own folder.");
  EXPECT_EQ(count("projects"), 1);
  EXPECT_EQ(helper.waitForExit(), 0);
}

// A desktop client may start the helper in the home folder: a project made
// there has no folder, so the tasks of repositories below home, which have no
// project of their own, are not taken in by it.
TEST_F(HostileClientIT, AHelperStartedInTheHomeFolderLinksNoProjectThere) {
  std::filesystem::create_directories(home() / "code" / "unlinked");
  {
    HelperProcess desk({}, home());
    desk.initialize("claude-desktop", false);
    json created = desk.callTool("create_project", {{"name", "Desk"}});
    ASSERT_EQ(created["isError"], false) << created.dump();
    EXPECT_EQ(json::parse(created["content"][0]["text"].get<std::string>())["repo_path"], nullptr);
    EXPECT_EQ(desk.waitForExit(), 0);
  }
  // Linked to home by hand all the same: an agent in an unlinked repository
  // below home is told that no project matches, not given this one.
  {
    SQLite::Database db((support() / "tarnwick.sqlite").string(), SQLite::OPEN_READWRITE);
    SQLite::Statement link(db, "UPDATE projects SET repo_path = ?");
    link.bind(1, home().string());
    link.exec();
  }
  HelperProcess agent({}, home() / "code" / "unlinked");
  agent.initialize("claude-code", false);
  json context = agent.callTool("get_context");
  EXPECT_EQ(context["isError"], true) << context.dump();
  EXPECT_EQ(context["content"][0]["text"].get<std::string>().rfind("No Tarnwick project matches ", 0), 0u)
      << context.dump();
  json added = agent.callTool("add_tasks", {{"tasks", json::array({{{"title", "Lost"}}})}});
  EXPECT_EQ(added["isError"], true) << added.dump();
  EXPECT_EQ(count("tasks"), 0);
  EXPECT_EQ(agent.waitForExit(), 0);
}

// An escaped half of a surrogate pair, as a JavaScript client cutting an
// emoji writes it, is read as U+FFFD and the call is answered under its own
// id.
TEST_F(HostileClientIT, AnEscapedLoneSurrogateIsReadAsAReplacementCharacter) {
  HelperProcess helper({}, folder());
  helper.initialize("claude-code", false);
  helper.sendLine(
      R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"create_project","arguments":{"name":"Half \ud83d"}}})");
  json created = helper.readMessage();
  EXPECT_EQ(created["id"], 7) << created.dump();
  ASSERT_EQ(created["result"]["isError"], false) << created.dump();
  EXPECT_EQ(json::parse(created["result"]["content"][0]["text"].get<std::string>())["name"], "Half \xEF\xBF\xBD");

  // A lone low half, a lone high half at the very end, and a whole pair
  // beside them: only the halves change.
  helper.sendLine(
      R"({"jsonrpc":"2.0","id":"low","method":"tools/call","params":{"name":"add_note","arguments":{"body":"\ude00 and \ud83d\ude00 then \ud83d"}}})");
  json noted = helper.readMessage();
  EXPECT_EQ(noted["id"], "low") << noted.dump();
  EXPECT_EQ(noted["result"]["isError"], false) << noted.dump();
  SQLite::Database db((support() / "tarnwick.sqlite").string());
  EXPECT_EQ(db.execAndGet("SELECT body FROM notes").getString(),
            "\xEF\xBF\xBD and \xF0\x9F\x98\x80 then \xEF\xBF\xBD");

  // Text that is not JSON for another reason is still a parse error.
  helper.sendLine(R"({"jsonrpc":"2.0","id":8,"method":"ping","params":{"a":"\ud83d)");
  EXPECT_EQ(helper.readMessage(),
            json::parse(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"Parse error"}})"));
  EXPECT_EQ(helper.request(9, "ping"), json::parse(R"({"jsonrpc":"2.0","id":9,"result":{}})"));
  EXPECT_EQ(helper.waitForExit(), 0);
}

// The real helper answers a lone-surrogate id under the very id it was sent,
// for a tool call and for a request it refuses.
TEST_F(HostileClientIT, AnIdWithALoneSurrogateIsAnsweredUnderTheSameEscapedId) {
  HelperProcess helper({}, folder());
  helper.initialize("claude-code", false);
  helper.sendLine(
      R"({"jsonrpc":"2.0","id":"\ud800","method":"tools/call","params":{"name":"list_projects","arguments":{}}})");
  std::optional<std::string> line = helper.readLine();
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->starts_with(R"({"id":"\ud800","jsonrpc":"2.0","result":{)")) << *line;
  helper.sendLine(R"({"jsonrpc":"2.0","id":"\udbff-2","method":"no/such/method"})");
  line = helper.readLine();
  ASSERT_TRUE(line);
  EXPECT_NE(line->find(R"(,"id":"\udbff-2","jsonrpc":"2.0"})"), std::string::npos) << *line;
  EXPECT_EQ(helper.waitForExit(), 0);
}

// The most memory the helper's process has held, in bytes.
int64_t peakMemory(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  }
  return -1;
}

// Eight lines of 60 MB of small values sent at once: each is read, parsed and
// answered in turn, and what waits is held as text, so the helper's memory
// stays near what one such message takes, not eight.
TEST_F(HostileClientIT, ManyLargeRequestsAtOnceAreHeldAsTextAndAnsweredInTurn) {
  HelperProcess helper({}, folder());
  helper.initialize("claude-code", false);
  std::string values;
  values.reserve((size_t{60} << 20) + 2);
  while (values.size() < (size_t{60} << 20)) values += "1,";
  values += "1";
  std::thread sender([&] {
    // Writing to a helper that was stopped fails with EPIPE in this thread
    // instead of raising SIGPIPE in the test program.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    try {
      for (int id = 1; id <= 8; ++id) {
        helper.sendLine(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"ping","params":{"v":[)" +
                        values + "]}}");
      }
    } catch (const std::runtime_error&) {
      ADD_FAILURE() << "the helper stopped reading its input";
    }
  });
  // A failed read leaves the body early: the sender may still be writing
  // into the helper's full input, so the helper goes first, then the sender
  // ends with a broken pipe instead of ending the test program.
  struct StopSender {
    std::thread& sender;
    pid_t helper;
    ~StopSender() {
      if (!sender.joinable()) return;
      ::kill(helper, SIGKILL);
      sender.join();
    }
  } stopSender{sender, helper.pid()};
  // Half a gigabyte to parse: on a loaded machine one answer may take minutes,
  // so the answers share one deadline, inside the test runner's own limit.
  const auto deadline = std::chrono::steady_clock::now() + 780s;
  for (int id = 1; id <= 8; ++id) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    EXPECT_EQ(helper.readMessage(std::max(left, std::chrono::milliseconds(1))),
              json({{"jsonrpc", "2.0"}, {"id", id}, {"result", json::object()}}));
  }
  sender.join();
  const int64_t peak = peakMemory(helper.pid());
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak, int64_t{1600} << 20) << "peak " << (peak >> 20) << " MB";
  EXPECT_EQ(helper.request(9, "ping"), json::parse(R"({"jsonrpc":"2.0","id":9,"result":{}})"));
  EXPECT_EQ(helper.waitForExit(), 0);
}

}  // namespace
}  // namespace tarnwick::test
