// A library written by a hostile agent through the real helper: markup in
// every field an agent can write. The whole shell starts on it and every
// screen, menu, tooltip, sheet and the palette show the texts literally:
// a walk over each window's items (delegates and popups included) finds no
// text item that holds the stored markup in a format other than plain text,
// and a local HTTP server named in the texts is never asked for anything.
#include <set>

#include <QGuiApplication>
#include <QDir>
#include <QMenu>
#include <QQmlProperty>
#include <QKeySequence>
#include <QTcpServer>
#include <QTcpSocket>

#include "helper/HelperProcess.h"
#include "shell/screens/TaskScreensFixture.h"
#include "loading/LoadedBoard.h"
#include "model/PaletteSearch.h"
#include "model/TaskActions.h"
#include "loading/BoardFilter.h"
#include "model/BoardTab.h"
#include "model/SettingsTab.h"
#include "model/BoardLists.h"
#include "model/BoardRefresh.h"
#include "model/DemoScenes.h"
#include "model/Navigation.h"
#include "support/app/QuietFor.h"

namespace tarnwick::test {
namespace {

using nlohmann::json;

// Counts every connection made to 127.0.0.1:<port> and closes it unanswered.
class RequestTrap : public QObject {
 public:
  RequestTrap() {
    server_.setMaxPendingConnections(4);
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++requests;
        socket->abort();
        socket->deleteLater();
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }
  int requests = 0;

 private:
  QTcpServer server_;
};

// Text items that show stored markup in a format other than plain text.
class PlainTextAudit {
 public:
  explicit PlainTextAudit(QString marker) : marker_(std::move(marker)) {}

  // Walks every item of every window (child items, QObject children, open
  // and closed popups with their content, the entries of menus).
  void walkAllWindows() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (auto* quick = qobject_cast<QQuickWindow*>(window)) visit(quick->contentItem());
    }
  }

  QStringList offenders;
  QStringList shown;

 private:
  void visit(QObject* object) {
    if (!object || !visited_.insert(object).second) return;
    check(object);
    for (QObject* child : object->children()) visit(child);
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
      for (QQuickItem* child : item->childItems()) visit(child);
    }
    if (object->inherits("QQuickPopup")) {
      for (const char* part : {"contentItem", "background", "header", "footer"}) {
        visit(object->property(part).value<QObject*>());
      }
      if (auto* popupItem = object->property("popupItem").value<QObject*>()) visit(popupItem);
      if (object->inherits("QQuickMenu")) {
        const int count = object->property("count").toInt();
        for (int i = 0; i < count; ++i) {
          QQuickItem* entry = nullptr;
          QMetaObject::invokeMethod(object, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
          visit(entry);
        }
      }
    }
    if (object->inherits("QQuickControl")) visit(object->property("contentItem").value<QObject*>());
  }

  void check(QObject* object) {
    const bool rich = object->inherits("QQuickText") || object->inherits("QQuickTextEdit");
    if (!rich) return;
    const QString text = object->property("text").toString();
    if (!text.contains(marker_)) return;
    shown << text;
    if (object->property("textFormat").toInt() != Qt::PlainText) {
      offenders << QStringLiteral("%1 \"%2\" (format %3) under %4")
                       .arg(QString::fromUtf8(object->metaObject()->className()), object->objectName(),
                            QString::number(object->property("textFormat").toInt()), owners(object))
                       .left(400);
    }
  }

  // The names of the items above `object`, for a readable failure.
  static QString owners(QObject* object) {
    QStringList names;
    for (QQuickItem* item = qobject_cast<QQuickItem*>(object); item && names.size() < 8; item = item->parentItem()) {
      names << (item->objectName().isEmpty() ? QString::fromUtf8(item->metaObject()->className()) : item->objectName());
    }
    return names.join(QStringLiteral(" < "));
  }

  QString marker_;
  std::set<QObject*> visited_;
};

class HostileTextTest : public TaskScreensTest {
 protected:
  // A stored text that is markup through and through, naming `field`.
  std::string hostile(const std::string& field) const {
    const std::string host = "http://127.0.0.1:" + std::to_string(trap.port());
    return "<b>" + field + "</b> <u>u</u> R&D <img src=\"" + host + "/" + field + ".png\"> <a href=\"" + host +
           "/" + field + "\">x</a> &amp;";
  }

  // Calls a tool through the helper; it must succeed.
  json ok(HelperProcess& helper, const std::string& tool, const json& arguments) {
    json result = helper.callTool(tool, arguments);
    EXPECT_EQ(result["isError"], false) << tool << ": " << result.dump().substr(0, 400);
    return json::parse(result["content"][0]["text"].get<std::string>());
  }

  // Fills the library as an agent would: every field it can write holds markup.
  void writeHostileLibrary() {
    const std::filesystem::path repo = folder / "repo";
    std::filesystem::create_directories(repo);
    HelperProcess helper({{"TARNWICK_SUPPORT_DIR", (folder / "support").string()}}, repo);
    helper.initialize(hostile("client"), false);
    ok(helper, "create_project", {{"name", hostile("project")}, {"key_prefix", "HX"}});
    ok(helper, "write_plan",
       {{"title", hostile("plan")},
        {"body", hostile("planbody") + "\n![img](http://127.0.0.1:" + std::to_string(trap.port()) +
                     "/md.png) **bold** [link](http://127.0.0.1:" + std::to_string(trap.port()) + "/link)"},
        {"status", "active"},
        {"tasks", json::array({{{"title", hostile("plantask")}}})}});
    ok(helper, "add_tasks",
       {{"tasks", json::array({{{"title", hostile("title")},
                                {"description", hostile("description")},
                                {"criteria", {hostile("criterion")}},
                                {"tags", {hostile("tag"), "<img src=\"icon.png\"> ui"}},
                                {"milestone", hostile("milestone")}},
                               {{"title", hostile("backlog")}, {"status", "backlog"}}})}});
    ok(helper, "update_task",
       {{"key", "HX-2"},
        {"status", "in_progress"},
        {"assignee", "me"},
        {"branch", hostile("branch")},
        {"files_touched", {hostile("file")}},
        {"commit", {{"hash", hostile("hash")}, {"subject", hostile("subject")}}}});
    ok(helper, "add_note", {{"key", "HX-2"}, {"body", hostile("note")}});
    ok(helper, "report_bug",
       {{"title", hostile("bug")},
        {"severity", "high"},
        {"actual", hostile("actual")},
        {"expected", hostile("expected")},
        {"repro_steps", hostile("repro")},
        {"environment", hostile("environment")},
        {"error_text", hostile("error")},
        {"files", {hostile("bugfile")}}});
    EXPECT_EQ(helper.waitForExit(), 0);
  }

  // Walks every window; every text item holding stored markup is plain.
  // Returns the texts shown.
  QStringList auditedTexts(const char* where) {
    for (QWindow* shown : QGuiApplication::topLevelWindows()) {
      if (auto* quick = qobject_cast<QQuickWindow*>(shown); quick && quick->isVisible()) {
        EXPECT_TRUE(waitForStillScene(quick)) << where;
      }
    }
    PlainTextAudit audit(QStringLiteral("<img src="));
    audit.walkAllWindows();
    EXPECT_TRUE(audit.offenders.isEmpty()) << where << ":\n" << audit.offenders.join('\n').toStdString();
    return audit.shown;
  }

  void shootSettings(const QString& name) {
    const QString dir = QStringLiteral(TARNWICK_BUILD_DIR "/shell-shots");
    QDir().mkpath(dir);
    app->settingsWindow()->grabWindow().save(dir + "/" + name + ".png");
  }

  QString text(const std::string& field) const { return QString::fromStdString(hostile(field)); }

  RequestTrap trap;
};

TEST_F(HostileTextTest, EveryScreenShowsMarkupFromAgentsAsPlainTextAndFetchesNothing) {
  writeHostileLibrary();
  openDatabase();
  withTray = true;
  AppModel& model = startOnBoard();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.boardRefresh().loaded().has_value(); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return texts(window()->contentItem()).contains(text("title")); }));
  EXPECT_TRUE(auditedTexts("board").contains(text("project")));
  shootBoth("hostile-board");

  // The filter menu with its Tag and Milestone entries (the style's own
  // label once crashed on an image tag here).
  click("filterButton");
  QObject* menu = find("filterMenu");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("filterSubmenu_tag") && find("filterSubmenu_milestone"); }));
  for (const char* name : {"filterSubmenu_tag", "filterSubmenu_milestone"}) {
    QObject* submenu = find(name);
    QMetaObject::invokeMethod(submenu, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return submenu->property("opened").toBool(); })) << name;
  }
  const QStringList menus = auditedTexts("filter menu");
  EXPECT_TRUE(menus.contains(text("tag")));
  EXPECT_TRUE(menus.contains("<img src=\"icon.png\"> ui"));
  EXPECT_TRUE(menus.contains(text("milestone")));
  shootBoth("hostile-filter-menu");
  // The "&" of "R&D" makes no key of the entry: Alt+D (and Alt+A for the
  // "&amp;") with the menus open leave the filter as it was.
  for (const char* name : {"filterSubmenu_tag", "filterSubmenu_milestone"}) {
    QObject* submenu = find(name);
    QQuickItem* entry = nullptr;
    for (int i = 0; i < submenu->property("count").toInt() && !entry; ++i) {
      QQuickItem* candidate = nullptr;
      QMetaObject::invokeMethod(submenu, "itemAt", Q_RETURN_ARG(QQuickItem*, candidate), Q_ARG(int, i));
      QQuickItem* label = candidate ? below(candidate, "menuItemText") : nullptr;
      if (label && label->property("text").toString().contains("R&D")) entry = candidate;
    }
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_TRUE(QKeySequence::mnemonic(entry->property("text").toString()).isEmpty())
        << name << ": " << entry->property("text").toString().toStdString();
  }
  QTest::keyClick(window(), Qt::Key_D, Qt::AltModifier);
  QTest::keyClick(window(), Qt::Key_A, Qt::AltModifier);
  EXPECT_TRUE(quietFor(100, [&] {
    return model.boardLists().filter().tag.has_value() || model.boardLists().filter().milestone.has_value();
  })) << "Alt and a letter of \"R&D\" chose it";
  for (const char* name : {"filterSubmenu_milestone", "filterSubmenu_tag"}) QMetaObject::invokeMethod(find(name), "close");
  QMetaObject::invokeMethod(menu, "close");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }));

  model.navigation().toggleBacklog();
  ASSERT_TRUE(QTest::qWaitFor([&] { return visual("backlogPopover") != nullptr; }));
  EXPECT_TRUE(auditedTexts("backlog").contains(text("backlog")));
  model.navigation().toggleBacklog();

  model.navigation().select(BoardTab::list);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visual("listScreen") != nullptr || texts(window()->contentItem()).contains(text("title")); }));
  auditedTexts("list");
  model.navigation().select(BoardTab::bugs);
  ASSERT_TRUE(QTest::qWaitFor([&] { return texts(window()->contentItem()).contains(text("bug")); }));
  auditedTexts("bugs");
  shootBoth("hostile-bugs");
  model.navigation().select(BoardTab::plans);
  ASSERT_TRUE(QTest::qWaitFor([&] { return visual("planDetailPage") != nullptr && visual("textPiece") != nullptr; }));
  EXPECT_TRUE(auditedTexts("plans").contains(text("plan")));
  shootBoth("hostile-plans");
  model.navigation().select(BoardTab::overview);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("overviewView"); }, 10000));
  auditedTexts("overview");
  shootBoth("hostile-overview");

  // The task page and its properties, with the commit's hover help shown.
  model.navigation().select(BoardTab::board);
  const std::string taskId = [&] {
    for (const auto& column : model.boardRefresh().loaded()->board.columns)
      for (const auto& card : column.cards)
        if (card.key == "HX-2") return card.id;
    return std::string();
  }();
  ASSERT_FALSE(taskId.empty());
  model.openTask(QString::fromStdString(taskId));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("propertiesList") && visual("propertyRow_Commit") != nullptr; }));
  QQuickItem* commit = below(visual("propertyRow_Commit"), "propertyValue");
  ASSERT_NE(commit, nullptr);
  QObject* tip = nullptr;
  for (QObject* child : commit->findChildren<QObject*>()) {
    if (child->objectName() == "propertyToolTip") tip = child;
  }
  ASSERT_NE(tip, nullptr);
  const QPoint over = commit->mapToScene(QPointF(10, commit->height() / 2)).toPoint();
  QTest::mouseMove(window(), over - QPoint(0, 40));
  QTest::mouseMove(window(), over);
  // Hover delivery offscreen depends on the pointer's history: when the
  // hover did not open it, the help is shown as the hover would show it.
  if (!QTest::qWaitFor([&] { return tip->property("opened").toBool(); }, 3000)) tip->setProperty("visible", true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return tip->property("opened").toBool(); }));
  EXPECT_EQ(tip->property("text").toString(), text("hash"));
  const QStringList detail = auditedTexts("task detail");
  // (A file chip shows the path's last part; the walk still sees it.)
  for (const char* field : {"title", "criterion", "note", "branch", "milestone", "hash"}) {
    EXPECT_TRUE(std::any_of(detail.begin(), detail.end(), [&](const QString& t) { return t.contains(text(field)); }))
        << field;
  }
  shootBoth("hostile-detail");

  model.setPaletteOpen(true);
  model.setPaletteQuery(QStringLiteral("img"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !model.palette().results().empty(); }));
  auditedTexts("palette");
  shootBoth("hostile-palette");
  model.setPaletteOpen(false);

  model.demo().setSettingsTab(SettingsTab::agents);
  app->setSettingsOpen(true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(app->settingsWindow()));
  auditedTexts("settings");
  shootSettings("hostile-settings-agents");
  app->setSettingsOpen(false);

  // The tray's rows: "&" is no mnemonic and a tab starts no shortcut column.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tray.shownMenu && tray.shownMenu->actions().size() > 3; }));
  bool trayRow = false;
  for (QAction* action : tray.shownMenu->actions()) {
    if (!action->text().contains("HX-2")) continue;
    trayRow = true;
    EXPECT_TRUE(action->text().contains("R&&D")) << action->text().toStdString();
    EXPECT_FALSE(action->text().contains('\t'));
  }
  EXPECT_TRUE(trayRow);

  EXPECT_TRUE(quietFor(500, [&] { return trap.requests != 0; }))
      << "a stored text made the app fetch from the address it names";
}

}  // namespace
}  // namespace tarnwick::test
