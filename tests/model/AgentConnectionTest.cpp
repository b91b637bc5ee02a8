// Connecting agents from the model: rows, status checks, the connect flow with
// and without the `claude` tool, the snippet and the helper lookup.
#include <sys/stat.h>

#include "ServicesFixture.h"
#include "core/WriterInputs.h"
#include "core/agentsetup/AgentConfigError.h"
#include "model/NewProjectOutcome.h"
#include "model/AgentSetup.h"
#include "model/DailyBackups.h"
#include "model/bridge/KeyedListModel.h"
#include "model/BoardRefresh.h"

namespace tarnwick {
namespace {

namespace fs = std::filesystem;

// Shown when a connect meets a broken file. The status check words the same problem differently,
// so the two texts are not interchangeable.
const std::string malformedWrite =
    "That config file isn't valid, so Tarnwick didn't change it. Fix it or open it, then try again.";

// Sets up an installed app with a working helper inside the test's own home folder, so that
// connecting writes real configuration files there. Single tests then take one piece away or
// replace it.
class AgentConnectionTest : public test::ServicesTest {
 protected:
  // The helper is a link to the built program, placed in the support folder. The bundle sits in an
  // Applications folder because connecting is refused elsewhere. A shell that exits at once with
  // failure keeps the user's real shell out of the test.
  AgentConnectionTest() {
    fs::create_directories(support() / "bin");
    fs::create_symlink(test::binPath("tarnwick-mcp"), support() / "bin" / "tarnwick-mcp");
    installed_ = home() / "Applications" / "Tarnwick.app";
    fs::create_directories(installed_);
    application_.setBundlePath(installed_);
    application_.env()["SHELL"] = "/bin/false";
  }
  std::string command() const { return (support() / "bin" / "tarnwick-mcp").string(); }
  // Reads the rows anew on each call and keeps them in a member, so the returned reference holds
  // only until the next call. An unknown id throws, which fails the test.
  const AgentConnectRowVM& row(const std::string& id) {
    rows_ = model().agentSetup().rows();
    for (const auto& r : rows_) {
      if (r.id == id) return r;
    }
    throw std::runtime_error("no row " + id);
  }
  // Waits for an end of either kind, done or failed, so callers still check which one it was. The
  // count comes first because at() throws for an agent that has no state yet.
  bool settled(const std::string& id) {
    return waitFor([&] {
      return model().agentSetup().states().count(id) && model().agentSetup().states().at(id) != ConnectState::busy();
    });
  }
  // Installs a shell script as the `claude` tool under the test's home. It must be executable to
  // be started, and a second call replaces the first script.
  void claudeTool(const std::string& body) {
    const fs::path tool = home() / ".claude" / "local" / "claude";
    test::writeFile(tool, "#!/bin/sh\n" + body);
    ::chmod(tool.c_str(), 0755);
  }
  // The folder may not exist yet, and iterating a missing folder throws, so that case counts as 0.
  size_t backups() const {
    std::error_code ignored;
    if (!fs::exists(support() / "config-backups", ignored)) return 0;
    return static_cast<size_t>(std::distance(fs::directory_iterator(support() / "config-backups"), {}));
  }

  fs::path installed_;
  std::vector<AgentConnectRowVM> rows_;
};

// Goes from no files at all to one agent in each condition: connected, pointing at another
// command, unreadable and absent. The rows change after a status refresh, and a failed connect
// must leave the broken file as it was.
TEST_F(AgentConnectionTest, RowsFollowTheConfigurationFiles) {
  const auto before = model().agentSetup().rows();
  ASSERT_EQ(before.size(), 4u);
  const std::vector<std::string> notes{"Adds Tarnwick to your user config", "Adds Tarnwick to Cursor\u2019s global MCP config",
                                       "Adds Tarnwick to Codex\u2019s config file",
                                       "Adds Tarnwick to the desktop app\u2019s config"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(before[i].state, ConnectState::idle());
    EXPECT_EQ(before[i].note, notes[i]);
  }
  EXPECT_EQ(model().connectRowsModel()->rowCount(), 4);

  // The desktop app's file is found where XDG_CONFIG_HOME points.
  application_.env()["XDG_CONFIG_HOME"] = (home() / "xdg").string();
  test::writeFile(home() / "xdg/Claude/claude_desktop_config.json",
                  R"({"mcpServers":{"tarnwick":{"command":")" + command() + R"(","args":[]}}})");
  test::writeFile(home() / ".codex" / "config.toml", "[mcp_servers.tarnwick]\ncommand = \"/elsewhere\"\n");
  // This is valid JSON, but a list at the top has no place for a server entry, so it counts as
  // malformed.
  test::writeFile(home() / ".cursor" / "mcp.json", "[1]");
  model().refreshConnectStatuses();
  EXPECT_EQ(row("claude_desktop").note, "Ready on its next session");
  EXPECT_EQ(row("codex").state, ConnectState::repair());
  EXPECT_EQ(row("codex").note, "Points at another command \u2014 Repair to fix");
  EXPECT_EQ(row("cursor").note, "That config file isn\u2019t valid, so Tarnwick left it alone.");
  EXPECT_EQ(row("claude_code").state, ConnectState::idle());

  model().connectAgent("cursor");
  // Busy is set before connectAgent returns; the outcome comes later, once the event loop has run.
  EXPECT_EQ(row("cursor").state, ConnectState::busy());
  ASSERT_TRUE(settled("cursor"));
  EXPECT_EQ(row("cursor").state, ConnectState::failed(malformedWrite));
  EXPECT_EQ(row("cursor").note, malformedWrite);
  EXPECT_EQ(test::readFile(home() / ".cursor" / "mcp.json"), "[1]");

  model().connectAgent("some_custom_agent");
  // An id outside the table is ignored and leaves no state behind, not even a failed one.
  EXPECT_EQ(model().agentSetup().states().count("some_custom_agent"), 0u);
}

// The bundle's location is checked for copying as well as connecting, and both give the same
// sentence. Neither leaves a trace: no pasteboard write and no configuration file.
TEST_F(AgentConnectionTest, OutsideApplicationsNothingIsSetUp) {
  application_.setBundlePath(home() / "Downloads" / "Tarnwick.app");
  const std::string refused = AgentConfigError::transientLocation().what();
  model().copyAgentConfig();
  EXPECT_EQ(model().agentSetup().testMessage(), refused);
  EXPECT_EQ(pasteboard_.writes(), 0);
  model().connectAgent("codex");
  ASSERT_TRUE(settled("codex"));
  EXPECT_EQ(row("codex").note, refused);
  EXPECT_FALSE(fs::exists(home() / ".codex" / "config.toml"));
}

TEST_F(AgentConnectionTest, CopyPutsTheSnippetOnTheClipboard) {
  model().copyAgentConfig();
  EXPECT_EQ(pasteboard_.plainText().toStdString(), model().agentSetup().configWriter()->configSnippet());
  EXPECT_EQ(model().agentSetup().testMessage(), std::nullopt);
}

// Only the link is removed, not the program it points to. Without a helper there is no command to
// write, so connecting stops before any state is set, and waiting for it to settle would time out.
TEST_F(AgentConnectionTest, NoHelperAnywhereIsSaidWhenTesting) {
  fs::remove(support() / "bin" / "tarnwick-mcp");
  model().testConnection();
  EXPECT_EQ(model().agentSetup().testMessage(), "Tarnwick couldn't find its helper.");
  model().connectAgent("codex");
  EXPECT_TRUE(model().agentSetup().states().empty()) << "no configuration writer without a helper";
}

// When the tool registers the server itself, the app must not write the file again. The backup
// count shows this, since the app's own write to an existing file leaves one backup, as the next
// test checks.
TEST_F(AgentConnectionTest, ClaudeToolThatRegistersLeavesTheFileToIt) {
  // The script takes the helper's path from the seventh argument the app passes, so a change in
  // the number or order of arguments before it breaks this test.
  claudeTool("printf '{\"mcpServers\":{\"tarnwick\":{\"type\":\"stdio\",\"command\":\"%s\",\"args\":[]}}}' \"$7\""
             " > \"$HOME/.claude.json\"\n");
  test::writeFile(home() / ".claude.json", "{\"keep\":true}");
  model().connectAgent("claude_code");
  ASSERT_TRUE(settled("claude_code"));
  EXPECT_EQ(row("claude_code").state, ConnectState::done());
  EXPECT_EQ(row("claude_code").note, "Ready on its next session");
  EXPECT_EQ(backups(), 0u) << "the app did not write the file itself";
}

// Two ways for the tool to fail, by exit code and by never ending, lead to the same result: the
// app writes the file itself. In the first case it keeps the user's other keys and makes one
// backup.
TEST_F(AgentConnectionTest, FailingOrHangingClaudeToolFallsBackToTheFile) {
  test::writeFile(home() / ".claude.json", "{\"keep\":true}");
  claudeTool("exit 1\n");
  model().connectAgent("claude_code");
  ASSERT_TRUE(settled("claude_code"));
  EXPECT_EQ(row("claude_code").state, ConnectState::done());
  EXPECT_EQ(backups(), 1u);
  EXPECT_NE(test::readFile(home() / ".claude.json").find("\"keep\""), std::string::npos);

  // Without this the entry written in the first half would still be there, and the last check
  // would pass even if the fallback did nothing.
  fs::remove(home() / ".claude.json");
  // With exec the sleep replaces the shell, so the process the app started is the one that hangs,
  // with no child of its own.
  claudeTool("exec sleep 30\n");
  model().agentSetup().setClaudeAddTimeout(std::chrono::seconds(1));
  const auto start = std::chrono::steady_clock::now();
  model().connectAgent("claude_code");
  ASSERT_TRUE(settled("claude_code"));
  // The limit is 1 second and the sleep 30, so anything under 10 shows that the app stopped
  // waiting, with room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(row("claude_code").state, ConnectState::done());
  EXPECT_EQ(model().agentSetup().configWriter()->status(AgentConfigTargets::target(AgentKind::claudeCode, home())),
            AgentConnection::connected);
}

// The script would leave a marker file as soon as it ran. Its absence shows that the tool is
// started for Claude Code and not for Codex.
TEST_F(AgentConnectionTest, OtherAgentsStartNoChild) {
  claudeTool("touch \"$HOME/claude-ran\"\nexit 1\n");
  model().connectAgent("codex");
  ASSERT_TRUE(settled("codex"));
  EXPECT_EQ(row("codex").state, ConnectState::done());
  EXPECT_FALSE(fs::exists(home() / "claude-ran"));
}

// States are set with Codex before Claude Code, yet the names come back in table order. Cursor is
// left out because busy is not connected.
TEST_F(AgentConnectionTest, ConnectedAgentsAreNamedInTableOrder) {
  EXPECT_TRUE(model().agentSetup().connectedAgentNames().empty());
  model().agentSetup().setState("codex", ConnectState::done());
  model().agentSetup().setState("cursor", ConnectState::busy());
  model().agentSetup().setState("claude_code", ConnectState::done());
  EXPECT_EQ(model().agentSetup().connectedAgentNames(), (std::vector<std::string>{"Claude Code", "Codex"}));
}

TEST_F(AgentConnectionTest, RulesGoIntoTheLoadedProjectsRepository) {
  model().agentSetup().addRules(RulesTarget::claudeCode);  // no board: nothing
  const fs::path repo = home() / "repo";
  fs::create_directories(repo);
  writer_.createProject("App", repo.string(), std::string("AP"), "human");
  // Rules go to the repository of the loaded board, so the project has to be loaded first. The
  // name "agents" then selects AGENTS.md alone.
  ASSERT_TRUE(finish(model().boardRefresh().refresh()));
  model().addAgentRulesNamed("agents");
  EXPECT_NE(test::readFile(repo / "AGENTS.md").find("<!-- tarnwick:start -->"), std::string::npos);
  EXPECT_FALSE(fs::exists(repo / "CLAUDE.md"));
}

// An agent can be deleted while no work is tied to it: the new one has none, whereas Codex has
// added a task. The human and git actors are not listed at all.
TEST_F(AgentConnectionTest, ManagedAgentsListWhoMayBeDeleted) {
  writer_.ensureAgent("aider", "Aider", "AI", "#123456", std::nullopt);
  const Project p = writer_.createProject("App", std::nullopt, std::string("AP"), "human").project;
  writer_.addTasks(p.id, {TaskInput("Work")}, "codex");
  ASSERT_TRUE(finish(model().agentSetup().loadManagedAgents()));
  std::map<std::string, AgentAdminRowVM> rows;
  for (const auto& row : model().agentSetup().managedAgents()) rows[row.id] = row;
  EXPECT_FALSE(rows.count("human"));
  EXPECT_FALSE(rows.count("git"));
  ASSERT_TRUE(rows.count("aider"));
  EXPECT_TRUE(rows["aider"].deletable);
  EXPECT_EQ(rows["aider"].actor.hueHex, "#123456");
  EXPECT_FALSE(rows["codex"].deletable);
}

}  // namespace
}  // namespace tarnwick
