// The settings panes' actions over a real database: the Data pane's import,
// exports and reveals, the managed-agent writes, the login item's write-back
// and the update check.
#include <fstream>

#include <QFile>
#include <QSignalSpy>

#include "model/ModelFixture.h"
#include "model/settings/SettingsPanes.h"
#include "model/settings/SettingsTexts.h"
#include "support/app/FakeFileChooser.h"
#include "support/app/FakeFileManagerReveal.h"
#include "support/app/FakeLoginItem.h"
#include "support/app/FakeUpdater.h"
#include "model/platform/Platform.h"
#include "model/AgentSetup.h"
#include "model/DataTransfer.h"
#include "model/Navigation.h"

namespace tarnwick::test {
namespace {

// Puts fakes in the place of the file chooser, file manager, login item and updater, while the
// database is a real one. Tests set a fake's answer, call the pane and then look at the fake, the
// database or the message line.
class SettingsPanesTest : public ModelTest {
 protected:
  // Has to run before the helpers that use model or panes. The fakes are handed over by address,
  // so a test can still change their answers after this call.
  SettingsPanes& makePanes(bool withDatabase = true) {
    Platform p = platform();
    p.fileChooser = &chooser;
    p.reveal = &reveal;
    p.loginItem = &loginItem;
    p.updater = &updater;
    model = std::make_unique<AppModel>(withDatabase ? database : nullptr, AppModel::defaultYou(), false, std::nullopt,
                                       p);
    panes = std::make_unique<SettingsPanes>();
    panes->setModel(model.get());
    return *panes;
  }
  // Sets the projectId that tasks() filters by, so this has to come before tasks are counted.
  void selectProject() {
    projectId = project("App", "AP");
    model->navigation().setSelectedProjectID(projectId);
    refreshed();
  }
  std::filesystem::path checklist(const std::string& text) {
    // Binary mode keeps the bytes exactly as given, which the broken UTF-8 case needs. The
    // temporary stream closes at the end of the statement, so the file is complete before the
    // chooser offers it.
    const auto file = folder / "TODO.md";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    chooser.openFile = file;
    return file;
  }
  struct Stored {
    std::string title;
    std::string status;
  };
  std::vector<Stored> tasks() {
    return database->read([&](SQLite::Database& db) {
      std::vector<Stored> rows;
      // The query gives no order, so tests count or search the rows instead of relying on their
      // positions.
      SQLite::Statement query(db, "SELECT title, status FROM tasks WHERE project_id = ?");
      query.bind(1, projectId);
      while (query.executeStep()) rows.push_back({query.getColumn(0).getString(), query.getColumn(1).getString()});
      return rows;
    });
  }
  std::map<std::string, AgentAdminRowVM> agents() {
    std::map<std::string, AgentAdminRowVM> rows;
    // A copy of the rows loaded last, keyed by id. Indexing the result with an unknown id yields a
    // default row, so presence is tested with count().
    for (const auto& row : model->agentSetup().managedAgents()) rows[row.id] = row;
    return rows;
  }

  // The step the checklist chooser's answer gave: the fake chooser answers
  // within the call; no answer at all is a failure of its own.
  QVariantMap chosenChecklist(SettingsPanes& data) {
    // Attached before the call, since a spy records only the signals that come after it.
    QSignalSpy chosen(&data, &SettingsPanes::checklistChosen);
    data.chooseChecklist();
    if (chosen.count() != 1) {
      ADD_FAILURE() << "the checklist chooser answered " << chosen.count() << " times";
      return {};
    }
    return chosen[0][0].toMap();
  }

  FakeFileChooser chooser;
  FakeFileManagerReveal reveal;
  FakeLoginItem loginItem;
  FakeUpdater updater;
  // Declared after the fakes, so it is destroyed before them.
  std::unique_ptr<SettingsPanes> panes;
  std::string projectId;
};

TEST_F(SettingsPanesTest, ImportsAChecklistAfterAskingWithAPreview) {
  SettingsPanes& data = makePanes();
  selectProject();
  // The created and done numbers are totals over the rows so far, because the cases share one
  // project.
  struct Case {
    std::string text;
    QString kind;
    QString question;
    int previewLines;
    QString result;
    size_t created;
    size_t done;
  };
  std::string seven;
  // Items 1 and 2 are ticked, so this text adds two done tasks and five open ones.
  for (int i = 1; i <= 7; ++i) seven += std::string(i <= 2 ? "- [x] " : "- [ ] ") + "Item " + std::to_string(i) + "\n";
  std::string many;
  for (int i = 1; i <= 51; ++i) many += "- [ ] Bulk " + std::to_string(i) + "\n";
  // The totals run 0, 1, then 1 + 7 = 8 with 2 done. The 51 items are asked about but none is
  // imported, not even a first part, so the last total stays 8.
  const std::vector<Case> cases{
      {"# Notes\nNothing to do.\n", "message", "", 0, "No checklist items found.", 0, 0},
      {"- [ ] Only one\n", "ask", "Import 1 task?", 1, "Imported 1 task.", 1, 0},
      {seven, "ask", "Import 7 tasks?", 5, "Imported 7 tasks.", 8, 2},
      {many, "ask", "Import 51 tasks?", 5, "Imported 0 tasks.", 8, 2},
  };
  for (const Case& c : cases) {
    checklist(c.text);
    const QVariantMap step = chosenChecklist(data);
    EXPECT_EQ(step.value("kind").toString(), c.kind) << c.text;
    // A "message" answer has already set the result line, so there is nothing to confirm and no
    // import to start.
    if (c.kind == "ask") {
      EXPECT_EQ(step.value("question").toString(), c.question);
      // The preview stops at five lines, while the question gives the full number.
      EXPECT_EQ(step.value("preview").toString().split('\n').size(), c.previewLines);
      // Choosing only asks; nothing is written until the step's text is handed back here.
      ASSERT_TRUE(finished(data.importChecklist(step.value("text").toString())));
    }
    EXPECT_EQ(data.dataMessage(), c.result) << c.text;
    const std::vector<Stored> all = tasks();
    EXPECT_EQ(all.size(), c.created) << c.text;
    // count_if returns a signed count, hence the cast.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Stored& t) { return t.status == "done"; }),
              static_cast<long>(c.done));
  }
  const std::vector<Stored> all = tasks();
  // The stored title has lost its list mark and its checkbox.
  EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const Stored& t) { return t.title == "Item 1"; }));
}

TEST_F(SettingsPanesTest, ACancelledChooserOrTextThatIsNotUtf8LeavesTheResultLine) {
  SettingsPanes& data = makePanes();
  selectProject();
  // Puts a known message on the result line first, so that an untouched line can be told from a
  // cleared one.
  checklist("# Nothing\n");
  chosenChecklist(data);
  ASSERT_EQ(data.dataMessage(), "No checklist items found.");
  // The bytes ff and fe never occur in valid UTF-8. The line is otherwise a good checklist item,
  // so only the encoding can turn it away.
  checklist("- [ ] Bad \xff\xfe text\n");
  EXPECT_EQ(chosenChecklist(data).value("kind").toString(), "none");
  // An empty optional is how the fake chooser stands for a cancelled dialog.
  chooser.openFile.reset();
  EXPECT_EQ(chosenChecklist(data).value("kind").toString(), "none");
  EXPECT_EQ(data.dataMessage(), "No checklist items found.");
  EXPECT_TRUE(tasks().empty());
}

TEST_F(SettingsPanesTest, ExportsOnlyWhatThereIsAndReplacesTheFileWhole) {
  SettingsPanes& data = makePanes();
  // No project is selected yet. The export's future must still finish, and neither export may ask
  // where to save.
  ASSERT_TRUE(finished(data.exportJSON()));
  data.exportMarkdown();
  EXPECT_TRUE(chooser.titles.empty()) << "nothing selected: no save chooser";

  selectProject();
  task(projectId, "Ship it");
  refreshed();
  chooser.saveFile = folder / "out.json";
  ASSERT_TRUE(finished(data.exportJSON()));
  // The expected bytes come from a second export of the unchanged board, so the file has to match
  // in full.
  QFuture<std::optional<std::string>> bytes = model->dataTransfer().exportJSON();
  ASSERT_TRUE(waitUntil([&] { return bytes.isFinished(); }));
  EXPECT_EQ(readFile(folder / "out.json"), *bytes.result());
  EXPECT_EQ(chooser.lastSuggestedName, "tarnwick.json");

  chooser.saveFile = folder / "board.md";
  data.exportMarkdown();
  // Read straight after the call: the Markdown export has written its file by the time it returns,
  // unlike the JSON one, which is waited for.
  EXPECT_EQ(readFile(folder / "board.md"), *model->dataTransfer().exportMarkdown());
  EXPECT_EQ(chooser.lastSuggestedName, "tarnwick.md");
}

TEST_F(SettingsPanesTest, RevealsTheSupportFolderOfTheEnvironmentAtTheClick) {
  SettingsPanes& data = makePanes();
  // Changed after the panes were made, so a folder worked out at construction would give the old
  // path.
  auto environment = application.environment();
  environment["TARNWICK_SUPPORT_DIR"] = (folder / "elsewhere").string();
  application.setEnvironment(environment);
  data.revealBackups();
  data.revealDatabase();
  // The backups are shown as a folder and the database is revealed as a file. Comparing whole
  // lists also proves that each click asked exactly once.
  EXPECT_EQ(reveal.shownFolders, std::vector<std::filesystem::path>{folder / "elsewhere" / "backups"});
  EXPECT_EQ(reveal.revealed, std::vector<std::filesystem::path>{folder / "elsewhere" / "tarnwick.sqlite"});
  EXPECT_EQ(data.dataMessage(), "");

  // Nothing could show them: the pane says why.
  reveal.answers = false;
  // The fake now answers false, and the same click that left the line empty before must fill it.
  data.revealBackups();
  EXPECT_EQ(data.dataMessage(), SettingsTexts::noFileManager());
  data.revealDatabase();
  EXPECT_EQ(data.dataMessage(), SettingsTexts::noFileManager());
}

TEST_F(SettingsPanesTest, RenamesHidesAndDeletesAgentsThenReloads) {
  writer->ensureAgent("bot", "Bot", "BO", "#123456", std::nullopt);
  writer->ensureAgent("busy", "Busy", "BU", "#654321", std::nullopt);
  const std::string p = project("App", "AP");
  // Gives "busy" a history, which is what blocks its deletion at the end; "bot" has none.
  writer->addTasks(p, {TaskInput("Work")}, "busy");
  SettingsPanes& agentsPane = makePanes();
  // The rows come from the last load, so the agents added above have to be loaded before they are
  // looked up.
  ASSERT_TRUE(finished(model->agentSetup().loadManagedAgents()));
  ASSERT_FALSE(agents().count("human"));
  ASSERT_FALSE(agents().count("git"));
  std::vector<std::string> order;
  for (const auto& row : model->agentSetup().managedAgents()) order.push_back(row.id);
  // Keeps size() - 2 from wrapping around. Only the last two places are compared, so other agents
  // may stand before them.
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[order.size() - 2], "bot") << "oldest first";
  EXPECT_EQ(order.back(), "busy");

  QSignalSpy reloads(&model->agentSetup(), &AgentSetup::managedAgentsChanged);
  // The arguments are the id, the present name and the new one.
  ASSERT_TRUE(finished(agentsPane.renameAgent("bot", "Bot", "Bot")));
  EXPECT_EQ(reloads.size(), 0) << "an unchanged name writes and reloads nothing";
  // Spaces around the name are trimmed before it is stored. A name of spaces alone, tried next,
  // leaves the old one in place.
  ASSERT_TRUE(finished(agentsPane.renameAgent("bot", "Bot", "  Robo  ")));
  EXPECT_EQ(agents()["bot"].displayName, "Robo");
  ASSERT_TRUE(finished(agentsPane.renameAgent("bot", "Robo", "   ")));
  EXPECT_EQ(agents()["bot"].displayName, "Robo");

  // The flag is the opposite of the result: false ends with the agent hidden, and true with it
  // shown.
  ASSERT_TRUE(finished(agentsPane.setAgentHidden("bot", false)));
  EXPECT_TRUE(agents()["bot"].hidden);
  ASSERT_TRUE(finished(agentsPane.setAgentHidden("bot", true)));
  EXPECT_FALSE(agents()["bot"].hidden);

  EXPECT_FALSE(agents()["busy"].deletable);
  // The future finishes even when the deletion is refused, so the rows themselves have to be
  // checked.
  ASSERT_TRUE(finished(agentsPane.deleteAgent("busy")));
  EXPECT_TRUE(agents().count("busy")) << "an agent with history stays";
  ASSERT_TRUE(finished(agentsPane.deleteAgent("bot")));
  EXPECT_FALSE(agents().count("bot"));
}

TEST_F(SettingsPanesTest, AFailedLoginItemChangeShowsWhatTheSystemReports) {
  SettingsPanes& general = makePanes();
  EXPECT_FALSE(general.launchAtLogin());
  // The return value is the state after the attempt, not whether it succeeded: asking for off
  // while the change fails gives true below.
  EXPECT_TRUE(general.setLaunchAtLogin(true));
  EXPECT_TRUE(general.launchAtLogin());
  loginItem.failAlways = true;
  EXPECT_TRUE(general.setLaunchAtLogin(false)) << "unregistering failed: still on";
  loginItem.failAlways = false;
  // Waiting for the person's approval is neither a failure nor on, so the switch must read as off.
  loginItem.setStatus(LoginItemStatus::requiresApproval);
  EXPECT_FALSE(general.launchAtLogin()) << "only enabled counts as on";
}

TEST_F(SettingsPanesTest, ChecksForUpdatesOnlyWhileTheUpdaterCan) {
  SettingsPanes& general = makePanes();
  QSignalSpy changes(&general, &SettingsPanes::canCheckForUpdatesChanged);
  general.checkForUpdates();
  EXPECT_EQ(updater.checks, 1);
  updater.setCanCheck(false);
  // The updater's own change has to be passed on as the pane's signal.
  EXPECT_EQ(changes.size(), 1);
  EXPECT_FALSE(general.canCheckForUpdates());
  // The call is allowed but must not reach the updater, so the number of checks stays at 1.
  general.checkForUpdates();
  EXPECT_EQ(updater.checks, 1);
}

}  // namespace
}  // namespace tarnwick::test
