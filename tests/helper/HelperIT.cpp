// The real tarnwick-mcp binary driven over pipes with raw JSON lines.

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include "core/Writer.h"
#include "core/process/ProcessRunner.h"
#include "data/Queries.h"
#include "data/TarnwickDatabase.h"
#include "helper/HelperProcess.h"
#include "mcp/ToolCatalog.h"
#include "support/TempEnv.h"

namespace tarnwick::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Drives the helper over its pipes and then looks at what it left behind in the log and the
// database. A test usually starts a process, initializes it, sends requests, and waits for it to
// exit before reading the log, since the closing line is written on the way out. Protocol errors
// come back under "error", while a failed tool call is a normal result marked isError. The
// fixture's methods read the log with or without timestamps and run single-value queries on a
// handle opened for that call.
class HelperIT : public TempEnvTest {
 protected:
  std::filesystem::path databaseFile() const { return support() / "tarnwick.sqlite"; }
  std::filesystem::path logFile() const { return support() / "Logs" / "mcp.log"; }

  std::shared_ptr<TarnwickDatabase> openDatabase() { return TarnwickDatabase::open(databaseFile()); }

  std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    std::string text = readFile(logFile());
    size_t start = 0;
    // Only lines that end in a newline are returned; an unfinished tail is left out.
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
      lines.push_back(text.substr(start, nl - start));
    }
    return lines;
  }
  // The log lines without their timestamps.
  std::vector<std::string> logEvents() {
    std::vector<std::string> events;
    // A timestamp such as 2025-01-01T00:00:00.000Z is 24 characters, and the space after it makes
    // 25. A shorter line is kept whole, so it still shows up in comparisons.
    for (const auto& line : logLines()) events.push_back(line.size() > 25 ? line.substr(25) : line);
    return events;
  }

  // The query has to yield a row, as COUNT without grouping does even on an empty table, because
  // the result of the step isn't checked.
  int64_t count(const std::string& sql) {
    auto db = openDatabase();
    return db->read([&](SQLite::Database& c) {
             SQLite::Statement s(c, sql);
             s.executeStep();
             return s.getColumn(0).getInt64();
           });
  }
};

TEST_F(HelperIT, InitializeAnnouncesIdentityAndCapabilities) {
  HelperProcess helper;
  json answer = helper.initialize("claude-code");
  // The whole result is compared, so an added capability or field fails as well as a missing one.
  EXPECT_EQ(answer["result"], json::parse(R"({"protocolVersion":"2025-06-18",
      "capabilities":{"prompts":{"listChanged":false},"tools":{"listChanged":false}},
      "serverInfo":{"name":"tarnwick","version":"0.1.0"}})"));
  EXPECT_EQ(helper.request(1, "ping")["result"], json::object());
  EXPECT_EQ(helper.waitForExit(), 0);
}

TEST_F(HelperIT, ProtocolVersionsAreEchoedOrTheNewestOffered) {
  // A version the helper knows comes back unchanged, down to 2024-10-07. One it doesn't know, like
  // 2099-01-01 or an empty text, gets 2025-11-25. Each case starts its own process because the
  // version is settled once per session.
  const std::pair<const char*, const char*> cases[] = {
      {"2025-11-25", "2025-11-25"}, {"2025-06-18", "2025-06-18"}, {"2025-03-26", "2025-03-26"},
      {"2024-11-05", "2024-11-05"}, {"2024-10-07", "2024-10-07"}, {"2099-01-01", "2025-11-25"},
      {"", "2025-11-25"}};
  for (const auto& [asked, answered] : cases) {
    SCOPED_TRACE(asked);
    HelperProcess helper;
    EXPECT_EQ(helper.initialize("tarnwick-app-test", false, asked)["result"]["protocolVersion"], answered);
    EXPECT_EQ(helper.waitForExit(), 0);
  }
}

TEST_F(HelperIT, ListsToolsAndServesThePrompt) {
  HelperProcess helper;
  helper.initialize("claude-code");
  json tools = helper.request(1, "tools/list")["result"];
  ASSERT_EQ(tools["tools"].size(), 11u);
  // All tools fit in one answer; a cursor would tell the client to ask for another page.
  EXPECT_FALSE(tools.contains("nextCursor"));
  // The answer the build serialized is the catalog's, to the last field.
  EXPECT_EQ(tools, ToolCatalog::listResult());
  std::vector<std::string> names;
  for (const auto& tool : tools["tools"]) names.push_back(tool["name"]);
  // Comparing vectors pins the order of the tools as well as their names.
  EXPECT_EQ(names, (std::vector<std::string>{"get_context", "list_projects", "create_project", "write_plan",
                                             "add_tasks", "list_tasks", "next_task", "update_task", "report_bug",
                                             "add_note", "search"}));

  EXPECT_EQ(helper.request(2, "prompts/list")["result"], json::parse(R"({"prompts":[{"name":"tarnwick-start",
      "description":"Start a Tarnwick session: load context, summarise the plan and open work, pick up the next task, and track what you do."}]})"));
  // The prompt gets an argument it doesn't use, and it must be served all the same.
  json prompt = helper.request(3, "prompts/get", {{"name", "tarnwick-start"}, {"arguments", {{"x", "y"}}}});
  EXPECT_EQ(prompt["result"], json::parse(R"({"description":"Tarnwick session start","messages":[{"role":"user",
      "content":{"type":"text","text":"Call get_context for this project. Summarise the active plan and open work in five lines, then call next_task and start on it. Track everything you do in Tarnwick: add_tasks for new work, report_bug for defects you find, update_task as you progress, add_note before you stop."}}]})"));
  // Prompt names are case-sensitive, and an unknown one is a protocol error: -32602, invalid
  // params. The -32601 below means the method itself isn't offered.
  json wrongCase = helper.request(4, "prompts/get", {{"name", "Tarnwick-Start"}});
  EXPECT_EQ(wrongCase["error"]["code"], -32602);
  EXPECT_EQ(wrongCase["error"]["message"], "Unknown prompt Tarnwick-Start");
  EXPECT_EQ(helper.request(5, "resources/list")["error"]["code"], -32601);
  EXPECT_EQ(helper.waitForExit(), 0);
}

TEST_F(HelperIT, BadLinesAndUnknownToolsLeaveTheSessionRunning) {
  HelperProcess helper;
  helper.initialize("claude-code");
  // No id can be read from a line that isn't JSON, so the parse error (-32700) is answered with a
  // null id.
  helper.sendLine("{not json");
  json parseError = helper.readMessage();
  EXPECT_EQ(parseError["error"]["code"], -32700);
  EXPECT_TRUE(parseError["id"].is_null());

  // Tool names are case-sensitive too, but unlike an unknown prompt this gives a tool result
  // marked isError, which the calling agent can read.
  json unknown = helper.callTool("GET_CONTEXT");
  EXPECT_EQ(unknown, json::parse(R"({"content":[{"type":"text","text":"Unknown tool \"GET_CONTEXT\"."}],"isError":true})"));
  EXPECT_EQ(helper.request(9, "ping")["result"], json::object());
  EXPECT_EQ(helper.waitForExit(), 0);

  auto events = logEvents();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), "[INFO] tarnwick-mcp starting (pid " + std::to_string(helper.pid()) + ")");
  EXPECT_EQ(events.back(), "[INFO] tarnwick-mcp stopped");
  EXPECT_EQ(std::count(events.begin(), events.end(), "[ERROR] tool GET_CONTEXT: Unknown tool \"GET_CONTEXT\"."), 1);
  // Together with the count above, this shows that the tool failure is the only error logged: the
  // unparsable line was answered but added no [ERROR] entry.
  long errors = std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("[ERROR]", 0) == 0; });
  EXPECT_EQ(errors, 1);
}

TEST_F(HelperIT, RequestsQueuedAtEndOfInputAreStillAnswered) {
  HelperProcess helper;
  std::string batch;
  batch += json{{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"},
                {"params", {{"protocolVersion", "2025-06-18"}, {"capabilities", json::object()},
                            {"clientInfo", {{"name", "claude-code"}, {"version", "1"}}}}}}.dump() + "\n";
  for (int i = 1; i <= 20; ++i) batch += json{{"jsonrpc", "2.0"}, {"id", i}, {"method", "tools/list"}}.dump() + "\n";
  // The last newline is cut off because sendLine ends the line itself. All 21 requests go out
  // together and the input is closed before any answer is read, so the helper has to work through
  // its queue after reaching the end of input.
  helper.sendLine(batch.substr(0, batch.size() - 1));
  helper.closeInput();
  // Ids 0 to 20 must come back in the order they were sent.
  for (int i = 0; i <= 20; ++i) EXPECT_EQ(helper.readMessage()["id"], i);
  EXPECT_EQ(helper.waitForExit(), 0);
}

// The database opens, and the session is recorded, while initialize is
// answered. Work sent straight after initialize, before any answer came back,
// must still find the agent's session (or the open failure), and the log
// keeps the order it always had.
TEST_F(HelperIT, CallsSentBeforeTheDatabaseIsReadyGetTheSameAnswers) {
  // The first flag puts a folder where the database file belongs, so the open fails. The second
  // sends a tool call in the same write as initialize.
  struct Case {
    const char* name;
    bool unopenable;
    bool callTool;
  };
  const Case cases[] = {{"tool call at once", false, true},
                        {"hang-up at once", false, false},
                        {"unopenable database", true, true}};
  const std::string client = "[INFO] client \"claude-code\" v1.2.3 identified as claude_code";
  for (const auto& [name, unopenable, callTool] : cases) {
    SCOPED_TRACE(name);
    std::filesystem::remove_all(support());  // a new folder: the slowest open, with every migration
    // Only the database path is blocked. The support folder around it stays usable, so the failure
    // can still be logged there.
    if (unopenable) std::filesystem::create_directories(databaseFile());
    const auto folder = root() / name;
    std::filesystem::create_directories(folder);
    HelperProcess helper({}, folder);
    std::string batch =
        json{{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"},
             {"params", {{"protocolVersion", "2025-06-18"}, {"capabilities", json::object()},
                         {"clientInfo", {{"name", "claude-code"}, {"version", "1.2.3"}}}}}}.dump();
    // Joining both requests into one write means the call can already be waiting while the helper
    // is still opening the database.
    if (callTool) {
      batch += "\n" + json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"},
                           {"params", {{"name", "create_project"}, {"arguments", {{"name", name}}}}}}.dump();
    }
    helper.sendLine(batch);
    helper.closeInput();
    EXPECT_EQ(helper.readMessage()["id"], 0);
    // The answer to initialize was read first, so the next message is the tool's. Without a call
    // there is no second message to wait for.
    json result = callTool ? helper.readMessage()["result"] : json();
    EXPECT_EQ(helper.waitForExit(), 0);

    auto events = logEvents();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "[INFO] tarnwick-mcp starting (pid " + std::to_string(helper.pid()) + ")");
    if (unopenable) {
      EXPECT_EQ(result, json::parse(R"({"content":[{"type":"text",
          "text":"Tarnwick couldn't open its database. Open Tarnwick and try again."}],"isError":true})"));
      // The open failure has to be logged before the client line, even though the open runs
      // alongside the answer to initialize. This run also ends without a "stopped" line, hence
      // exactly three entries.
      EXPECT_EQ(events[1].rfind("[ERROR] database open failed: ", 0), 0u) << events[1];
      EXPECT_EQ(events[2], client);
      EXPECT_EQ(events.size(), 3u);
      continue;
    }
    // The first entry holds the pid and was checked above, so it stands for itself here; the
    // comparison pins the order and that nothing else was logged.
    EXPECT_EQ(events, (std::vector<std::string>{events[0], client, "[INFO] tarnwick-mcp stopped"}));
    auto db = openDatabase();
    db->read([&](SQLite::Database& c) {
      // Only a tool call makes the client an agent with a session.
      EXPECT_EQ(c.execAndGet("SELECT COUNT(*) FROM agent_sessions WHERE agent_id = 'claude_code'").getInt64(),
                callTool ? 1 : 0);
      // Without a call there is no result and no activity by the agent to look at.
      if (!callTool) return;
      EXPECT_EQ(result["isError"], false) << result.dump();
      // The newest activity row must name the agent, which shows the call waited for the session
      // and didn't run without an identity.
      EXPECT_EQ(c.execAndGet("SELECT actor FROM activity ORDER BY rowid DESC LIMIT 1").getString(), "claude_code");
    });
  }
}

TEST_F(HelperIT, RootsAreAskedOnceAndAgainAfterTheyChange) {
  auto db = openDatabase();
  Writer writer(db);
  std::filesystem::create_directories(root() / "My App" / "src");
  std::filesystem::create_directories(root() / "other");
  writer.createProject("Spaced", (root() / "My App").string(), std::string("SP"), "human");
  writer.createProject("Other", (root() / "other").string(), std::string("OT"), "human");

  // Started outside every project: only the roots can pick one.
  HelperProcess helper({}, home());
  // Two things are tested at once: %20 has to be decoded to the space in "My App", and the root is
  // a subfolder, so the project must be found from a folder inside it.
  helper.roots = {"file://" + (root() / "My%20App" / "src").string()};
  helper.initialize("claude-code");
  EXPECT_EQ(helper.callTool("get_context")["content"][1]["text"], "Loaded Spaced (SP): 0 open, 0 in progress, 0 open bugs.");
  EXPECT_EQ(helper.rootsRequests, 1);
  // The roots change without a notification, so the helper goes on using its first answer: still
  // the Spaced project and still one request.
  helper.roots = {"file://" + (root() / "other").string()};
  EXPECT_EQ(helper.callTool("get_context")["content"][1]["text"], "Loaded Spaced (SP): 0 open, 0 in progress, 0 open bugs.");
  EXPECT_EQ(helper.rootsRequests, 1);

  // The notification makes the helper drop the roots it holds. It doesn't ask at once as far as
  // this test cares; by the next call it must have asked a second time and moved to the other
  // project.
  helper.send({{"jsonrpc", "2.0"}, {"method", "notifications/roots/list_changed"}});
  EXPECT_EQ(helper.callTool("get_context")["content"][1]["text"], "Loaded Other (OT): 0 open, 0 in progress, 0 open bugs.");
  EXPECT_EQ(helper.rootsRequests, 2);
  EXPECT_EQ(helper.waitForExit(), 0);
}

TEST_F(HelperIT, FailedRootsAnswerAndClientsWithoutRootsHaveNone) {
  std::filesystem::create_directories(root() / "here");
  auto db = openDatabase();
  Writer(db).createProject("Here", (root() / "here").string(), std::string("HE"), "human");
  // The helper runs in the home folder, which belongs to no project, so with the roots request
  // failing nothing is left to pick one. The sentence lists what exists as prefix and name.
  const std::string noProject =
      "No Tarnwick project matches this folder. Call create_project, or pass project explicitly. Existing projects: "
      "HE (Here).";
  {
    HelperProcess helper({}, home());
    helper.rootsError = true;
    helper.initialize("claude-code");
    EXPECT_EQ(helper.callTool("get_context")["content"][0]["text"], noProject);
    // Listing projects needs no match, so it works. The count of one after two calls shows that a
    // failed roots answer is not asked for again.
    EXPECT_EQ(helper.callTool("list_projects")["isError"], false);
    EXPECT_EQ(helper.rootsRequests, 1);
    EXPECT_EQ(helper.waitForExit(), 0);
  }
  {
    // No roots capability: never asked; the working directory decides.
    HelperProcess helper({}, root() / "here");
    helper.initialize("claude-code", false);
    EXPECT_EQ(helper.callTool("get_context")["content"][1]["text"], "Loaded Here (HE): 0 open, 0 in progress, 0 open bugs.");
    EXPECT_EQ(helper.rootsRequests, 0);
    EXPECT_EQ(helper.waitForExit(), 0);
  }
}

TEST_F(HelperIT, IdentifiesAgentsAndOpensOneSessionPerConnection) {
  // "Zed Editor" connects twice to show that a returning client keeps its agent but gets a new
  // session. The last name is the connection test, which must leave neither.
  for (const char* name : {"claude-code", "Zed Editor", "Zed Editor", "Other Tool", "tarnwick-app-test"}) {
    HelperProcess helper({}, home());
    helper.initialize(name);
    helper.callTool("list_projects");
    EXPECT_EQ(helper.waitForExit(), 0);
  }
  auto db = openDatabase();
  db->read([&](SQLite::Database& c) {
    // The id is the client name in lower case with the space turned into an underscore, and the
    // initials are the first letters of its two words.
    auto zed = Queries::agent(c, "zed_editor");
    ASSERT_TRUE(zed);
    EXPECT_EQ(zed->displayName, "Zed Editor");
    EXPECT_EQ(zed->initials, "ZE");
    EXPECT_EQ(zed->hue, "#3E7A2A");
    EXPECT_EQ(zed->clientNamePattern, "Zed Editor");
    EXPECT_EQ(Queries::agent(c, "other_tool")->hue, "#8A6A12");
    EXPECT_FALSE(Queries::agent(c, "tarnwick_app_test"));

    // Five connections were made but only four rows are expected, in the order they started. Each
    // must carry the version, a process id and the resolved working folder of its helper.
    SQLite::Statement sessions(c, "SELECT agent_id, client_name, client_version, pid, cwd FROM agent_sessions ORDER BY started_at");
    std::vector<std::string> agents;
    while (sessions.executeStep()) {
      agents.push_back(sessions.getColumn(0).getString());
      EXPECT_EQ(sessions.getColumn(2).getString(), "1.2.3");
      EXPECT_GT(sessions.getColumn(3).getInt64(), 0);
      EXPECT_EQ(sessions.getColumn(4).getString(), std::filesystem::canonical(home()).string());
    }
    EXPECT_EQ(agents, (std::vector<std::string>{"claude_code", "zed_editor", "zed_editor", "other_tool"}));
  });
  auto events = logEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "[INFO] client \"Zed Editor\" v1.2.3 identified as zed_editor"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(),
                      "[INFO] connection-test probe \"tarnwick-app-test\" \xE2\x80\x94 not persisting an agent or session"),
            events.end());
}

// `claude mcp list` and inspectors check a server's health by starting it,
// initializing, listing and pinging: no agent is at work, and none may show.
TEST_F(HelperIT, AHealthCheckLeavesNoAgentSessionOrActivity) {
  const auto rows = [&] {
    return std::vector<int64_t>{count("SELECT COUNT(*) FROM agents"), count("SELECT COUNT(*) FROM agent_sessions"),
                                count("SELECT COUNT(*) FROM activity")};
  };
  openDatabase().reset();
  // The counts are compared with a starting state and not with zero, because a new database can
  // already hold the built-in agents.
  const auto before = rows();
  // One client maps to a built-in agent and the other would have to be created, so both ways of
  // identifying a client are covered.
  for (const char* client : {"claude-code", "inspector-cli"}) {
    HelperProcess helper({}, home());
    helper.initialize(client);
    EXPECT_EQ(helper.request(1, "tools/list")["result"]["tools"].size(), 11u);
    EXPECT_TRUE(helper.request(2, "prompts/list").contains("result"));
    EXPECT_EQ(helper.request(3, "ping")["result"], json::object());
    EXPECT_EQ(helper.waitForExit(), 0);
  }
  EXPECT_EQ(rows(), before);
  // Who checked is still in the log.
  auto events = logEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "[INFO] client \"inspector-cli\" v1.2.3 identified as inspector_cli"),
            events.end());

  // The first tool call registers the client, once.
  HelperProcess helper({}, home());
  helper.initialize("inspector-cli");
  helper.callTool("list_projects");
  // The second call must reuse what the first one registered: the counts below stay at one agent
  // and one session.
  helper.callTool("list_projects");
  EXPECT_EQ(helper.waitForExit(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM agents WHERE id = 'inspector_cli'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM agent_sessions WHERE agent_id = 'inspector_cli'"), 1);
}

// Asked what it is from a terminal, the helper says and exits; it neither
// reads standard input nor touches the database.
TEST_F(HelperIT, HelpAndVersionPrintAndExit) {
  const struct {
    const char* argument;
    const char* start;
  } cases[] = {{"--help", "Usage: tarnwick-mcp [--help | --version]\n"},
               {"-h", "Usage: tarnwick-mcp [--help | --version]\n"},
               {"--version", "tarnwick-mcp 0.1.0\n"},
               {"-V", "tarnwick-mcp 0.1.0\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    auto result = ProcessRunner::run(binPath("tarnwick-mcp"), {c.argument}, {}, 20s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exitStatus, 0);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the text after it is left open.
    EXPECT_EQ(result->standardOutput.rfind(c.start, 0), 0u) << result->standardOutput;
  }
  auto help = ProcessRunner::run(binPath("tarnwick-mcp"), {"--help"}, {}, 20s);
  ASSERT_TRUE(help);
  EXPECT_NE(help->standardOutput.find("\nDatabase: " + databaseFile().string() + "\n"), std::string::npos);
  // This holds only while the test doesn't open the database itself, as openDatabase would create
  // the file. The path printed by --help therefore names a file that need not exist yet.
  EXPECT_FALSE(std::filesystem::exists(databaseFile()));
  EXPECT_FALSE(std::filesystem::exists(logFile()));
}

TEST_F(HelperIT, ADeletedBuiltInAgentIsRegisteredAgain) {
  auto db = openDatabase();
  Writer(db).deleteAgent("cursor");
  // The handle is let go before the helper starts, and a new one is opened after it has exited to
  // read the result.
  db.reset();
  HelperProcess helper({}, home());
  // This name must be recognised as the built-in "cursor" and not turned into an id of its own.
  // The agent comes back with its built-in display name and hue, not with the name the client
  // sent.
  helper.initialize("cursor-vscode");
  helper.callTool("list_projects");
  EXPECT_EQ(helper.waitForExit(), 0);
  db = openDatabase();
  db->read([&](SQLite::Database& c) {
    auto cursor = Queries::agent(c, "cursor");
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->displayName, "Cursor");
    EXPECT_EQ(cursor->hue, "#2F6FC0");
  });
  EXPECT_EQ(count("SELECT COUNT(*) FROM agent_sessions WHERE agent_id = 'cursor'"), 1);
}

TEST_F(HelperIT, ClientNamesCannotForgeLogLines) {
  HelperProcess helper({}, home());
  // The name contains a newline followed by what looks like a complete log entry. Written as it
  // stands, it would split into two lines, the second starting with [ERROR] once its timestamp is
  // removed.
  helper.initialize("evil\n2025-01-01T00:00:00.000Z [ERROR] forged");
  EXPECT_EQ(helper.waitForExit(), 0);
  auto events = logEvents();
  for (const auto& event : events) EXPECT_EQ(event.rfind("[INFO] ", 0), 0u) << event;
  // The newline is logged as a backslash and an n, which keeps the entry on one line. In the id
  // each run of other characters becomes a single underscore, so "Z [ERROR] forged" ends up as
  // "z_error_forged".
  EXPECT_NE(std::find(events.begin(), events.end(),
                      "[INFO] client \"evil\\n2025-01-01T00:00:00.000Z [ERROR] forged\" v1.2.3 identified as "
                      "evil_2025_01_01t00_00_00_000z_error_forged"),
            events.end());
}

TEST_F(HelperIT, NewerSchemaServesTheVersionSentenceOnEveryToolCall) {
  {
    auto db = openDatabase();
    // The stored schema version is raised to 12, above the 9 this build supports, so the helper
    // finds a database it must not use.
    db->write([](SQLite::Database& c) { c.exec("UPDATE settings SET value = '12' WHERE key = 'schema_version'"); });
  }
  const std::string sentence =
      "This database needs a newer Tarnwick (schema v12; this build supports v9). Update Tarnwick to keep using it.";
  HelperProcess helper;
  helper.initialize("claude-code");
  EXPECT_EQ(helper.request(1, "tools/list")["result"]["tools"].size(), 11u);
  // The second name is no tool at all, yet it gets the same sentence: the state of the database is
  // looked at before the tool name.
  for (const char* tool : {"get_context", "nope"}) {
    EXPECT_EQ(helper.callTool(tool), (json{{"content", json::array({{{"type", "text"}, {"text", sentence}}})}, {"isError", true}}));
  }
  // No call gets far enough to need a project, so the client is never asked for its roots.
  EXPECT_EQ(helper.rootsRequests, 0);
  EXPECT_EQ(helper.waitForExit(), 0);
  auto events = logEvents();
  ASSERT_GE(events.size(), 3u);
  // The reason is logged ahead of the client line, and as with a failed open the session ends
  // without a "stopped" entry.
  EXPECT_EQ(events[1], "[ERROR] database unavailable: " + sentence);
  EXPECT_EQ(events[2], "[INFO] client \"claude-code\" v1.2.3 identified as claude_code");
  EXPECT_EQ(std::count(events.begin(), events.end(), "[INFO] tarnwick-mcp stopped"), 0);
}

TEST_F(HelperIT, UncreatableSupportFolderServesTheOpenFailedMessage) {
  // A plain file stands where a parent folder is needed, so the support folder can't be created.
  // The log belongs in that folder too, so this test looks only at the replies: tools are still
  // listed and a call gets a readable error.
  writeFile(root() / "blocker", "a file, not a folder");
  HelperProcess helper({{"TARNWICK_SUPPORT_DIR", (root() / "blocker" / "support").string()}});
  helper.initialize("claude-code");
  EXPECT_EQ(helper.request(1, "tools/list")["result"]["tools"].size(), 11u);
  json result = helper.callTool("list_projects");
  EXPECT_EQ(result["content"][0]["text"], "Tarnwick couldn't open its database. Open Tarnwick and try again.");
  EXPECT_EQ(result["isError"], true);
  EXPECT_EQ(helper.waitForExit(), 0);
}

TEST_F(HelperIT, UnopenableDatabaseServesTheOpenFailedMessageAndLogsWhy) {
  std::filesystem::create_directories(databaseFile());  // a folder where the file should be
  HelperProcess helper;
  helper.initialize("claude-code");
  json result = helper.callTool("get_context");
  EXPECT_EQ(result, json::parse(R"({"content":[{"type":"text",
      "text":"Tarnwick couldn't open its database. Open Tarnwick and try again."}],"isError":true})"));
  EXPECT_EQ(helper.waitForExit(), 0);
  auto events = logEvents();
  ASSERT_GE(events.size(), 2u);
  // The cause after the prefix is left open because its wording isn't fixed here; the size check
  // below only makes sure that some cause was given.
  EXPECT_EQ(events[1].rfind("[ERROR] database open failed: ", 0), 0u) << events[1];
  EXPECT_GT(events[1].size(), std::string("[ERROR] database open failed: ").size());
}

}  // namespace
}  // namespace tarnwick::test
