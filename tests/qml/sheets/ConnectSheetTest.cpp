// The connect-agents sheet inside its sheet host: real configuration files
// under the temp home, the real helper, a real rules file.
#include <QTest>

#include "SheetScene.h"
#include "core/agentsetup/RulesFile.h"
#include "model/NewProjectOutcome.h"
#include "model/AgentSetup.h"

namespace tarnwick::test {
namespace {

namespace fs = std::filesystem;

// Wired as the root view wires it.
const QString kConnectPage = hostedSheet("connectOpen", R"(ConnectSheet {
    objectName: "connectSheetContent"
    rows: page.model.connectRows
    highlightedID: page.model.connectHighlightID
    testMessage: page.model.connectTestMessage
    onConnectAgent: id => page.model.connectAgent(id)
    onCopyConfig: page.model.copyAgentConfig()
    onAddRules: target => page.model.addAgentRulesNamed(target)
    onTest: page.model.testConnection()
    onDone: page.model.connectOpen = false
})");

class ConnectSheetTest : public SheetTest {
 protected:
  // The helper where an installed application links it; the application
  // itself in ~/Applications, so setting agents up is allowed.
  ConnectSheetTest() {
    fs::create_directories(support() / "bin");
    fs::create_symlink(binPath("tarnwick-mcp"), support() / "bin" / "tarnwick-mcp");
    board.application.setHomeDirectory(home());
    board.application.setBundlePath(home() / "Applications" / "Tarnwick.app");
    board.application.env()["SHELL"] = "/bin/false";
    board.application.env()["HOME"] = home().string();
  }

  void open() {
    board.model->setConnectOpen(true);
    board.model->refreshConnectStatuses();
    ASSERT_TRUE(waitFor([&] { return find("connectSheetContent") != nullptr; }));
    board.components.scene.settle();
  }
  QQuickItem* row(const QString& id) { return find("connectRow_" + id); }
  QString message() { return find("connectTestMessage") ? find("connectTestMessage")->property("text").toString() : ""; }
};

TEST_F(ConnectSheetTest, ListsTheAgentsAndConnectsCopiesAndAddsRules) {
  const fs::path repo = root() / "repo";
  fs::create_directories(repo);
  board.writer->createProject("Norvel", repo.string(), "NRV", "human");
  AppModel& model = board.load();
  ASSERT_TRUE(model.agentSetup().configWriter());
  ASSERT_TRUE(host(kConnectPage));
  open();

  const QStringList shown = texts("connectSheetContent");
  for (const char* text : {"Connect your agents", "Claude Code", "Cursor", "Codex", "Claude Desktop",
                           "Any other MCP client", "Paste the server config into its settings",
                           "Add Tarnwick rules to this project", "Add rules"})
    EXPECT_TRUE(shown.contains(text)) << text;
  // The rows in the model's order, below a divider each, then the other
  // client; nothing is highlighted and the footer holds only its buttons.
  qreal lastY = find("agentRows")->mapToScene(QPointF(0, 0)).y();
  for (const char* id : {"claude_code", "cursor", "codex", "claude_desktop"}) {
    ASSERT_NE(row(id), nullptr) << id;
    const qreal y = row(id)->mapToScene(QPointF(0, 0)).y();
    EXPECT_NEAR(y, lastY + 1, 0.5) << id;
    lastY = y + row(id)->height();
    EXPECT_FALSE(row(id)->property("highlighted").toBool()) << id;
  }
  EXPECT_GT(find("otherClientRow")->mapToScene(QPointF(0, 0)).y(), lastY + 1);
  EXPECT_EQ(find("connectTestMessage"), nullptr);
  EXPECT_EQ(find("connectSheetContent")->width(), 560);

  // Connect on Cursor writes its file under the home and the row says so.
  click(findItem(row("cursor"), "connectButton"));
  ASSERT_TRUE(waitFor([&] { return findItem(row("cursor"), "connectDone") != nullptr; }));
  EXPECT_TRUE(fs::exists(home() / ".cursor" / "mcp.json"));
  EXPECT_TRUE(texts("connectRow_cursor").contains("Connected"));

  click("copyConfigButton");
  const QString snippet = board.pasteboard.plainText();
  EXPECT_EQ(snippet.toStdString(), model.agentSetup().configWriter()->configSnippet());
  EXPECT_TRUE(snippet.contains("\n  \"")) << snippet.toStdString();

  click("addRulesButton");
  ASSERT_TRUE(waitFor([&] { return find("rulesAgents") != nullptr; }));
  EXPECT_NE(find("rulesClaudeCode"), nullptr);
  EXPECT_EQ(find("rulesClaudeCode")->property("text").toString(), QString::fromUtf8("CLAUDE.md \u2014 Claude Code"));
  EXPECT_EQ(find("rulesAgents")->property("text").toString(), QString::fromUtf8("AGENTS.md \u2014 Codex, others"));
  click("rulesAgents");
  ASSERT_TRUE(waitFor([&] { return fs::exists(repo / "AGENTS.md"); }));
  const std::string rules = readFile(repo / "AGENTS.md");
  EXPECT_NE(rules.find(RulesFile::startMarker), std::string::npos);
  EXPECT_NE(rules.find(RulesFile::endMarker), std::string::npos);
  EXPECT_FALSE(fs::exists(repo / "CLAUDE.md"));
}

TEST_F(ConnectSheetTest, TestsTheHelperShowsLongMessagesWholeAndHighlightsOneRow) {
  board.project("Norvel", "NRV");
  AppModel& model = board.load();
  ASSERT_TRUE(host(kConnectPage));
  open();

  // The helper may answer while the click is still being delivered, so the
  // passing "Testing…" is checked among the messages the model went through,
  // and the sheet is checked once it shows the answer.
  QStringList said;
  QObject listening;
  QObject::connect(&model, &AppModel::connectTestMessageChanged, &listening,
                   [&] { said << model.connectTestMessageText(); });
  click("testConnectionButton");
  const QString connected = QString::fromUtf8("Connected \u2014 11 tools ready.");
  ASSERT_TRUE(waitFor([&] { return message() == connected; })) << said.join(" | ").toStdString();
  EXPECT_EQ(said, QStringList({QString::fromUtf8("Testing\u2026"), connected}));

  model.agentSetup().setTestMessage(std::string(
      "The helper started but did not answer in time. It may be waiting on a slow disk or on another program "
      "that holds the database, or something on this machine stops it from running at all; try again in a "
      "moment, or restart Tarnwick, then test the connection once more."));
  board.components.scene.settle();
  QQuickItem* line = find("connectTestMessage");
  ASSERT_NE(line, nullptr);
  // Read whole (a set-up error names what to do in its last sentence).
  EXPECT_GT(line->property("lineCount").toInt(), 2);
  EXPECT_FALSE(line->property("truncated").toBool());

  // Only the row whose id matches is highlighted.
  const std::vector<std::pair<std::optional<std::string>, const char*>> cases{
      {"codex", "codex"}, {"nobody", nullptr}, {std::nullopt, nullptr}};
  for (const auto& [highlight, expected] : cases) {
    model.agentSetup().setHighlightID(highlight);
    board.components.scene.settle();
    for (const char* id : {"claude_code", "cursor", "codex", "claude_desktop"}) {
      EXPECT_EQ(row(id)->property("highlighted").toBool(), expected && std::string(expected) == id)
          << highlight.value_or("none") << " " << id;
    }
  }
  model.agentSetup().setHighlightID(std::string("codex"));
  model.agentSetup().setTestMessage(std::nullopt);
  shoot("connect-sheet");

  click("connectDoneButton");
  EXPECT_FALSE(model.connectOpen());
}

}  // namespace
}  // namespace tarnwick::test
