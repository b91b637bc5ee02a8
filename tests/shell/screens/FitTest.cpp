// Every screen, sheet, menu and pane of the shell at the smallest window,
// 1280×800, the default 1360×860 and a large one, over texts made to spill:
// long names, titles and tags without a place to break, emoji and
// right-to-left text. No visible text reaches past the card, row, menu,
// clipped pane or window that holds it, a text cut with an ellipsis is one
// its screen lets be cut, the install-location banner covers no other text,
// and the task page and the inspector's history scroll to their last line.
#include <algorithm>

#include <QMetaObject>
#include <QQmlProperty>
#include <QPair>
#include <QRectF>
#include <QSet>

#include "model/AppModel.h"
#include "shell/screens/TaskScreensFixture.h"
#include "model/AgentSetup.h"
#include "model/BoardTab.h"
#include "data/Enums.h"
#include "model/Navigation.h"
#include "model/TaskActions.h"

namespace tarnwick::test {
namespace {

// Texts that may be cut with an ellipsis, by the object name of the text or
// of the item that holds it: card titles after three lines and the card's
// actor before its counts, names in the sidebar, list rows' titles and
// actors, the overview's names column and milestone names, paths.
const QSet<QString> kMayBeCut{
    "cardTitle",   "cardActorName",   "projectName",    "agentName",     "agentStatusLine",
    "actorName",   "listTitle",       "connectName",    "pathChip",      "paletteTitle",
    "peekTitle",   "planRowTitle",    "trashTitle",     "breadcrumbTitle", "projectTitle",
    "rowTitle",    "rowActor",        "milestoneName",
};

struct Bound {
  QRectF rect;    // scene coordinates
  bool checkX;    // false along an axis the holder scrolls
  bool checkY;
  QString label;
};

class FitTest : public TaskScreensTest {
 protected:
  static constexpr const char* kLongProject =
      "Northwind Logistics Platform — Customer Portal Rewrite and Migration Programme 🚚📦";
  static constexpr const char* kRtlProject = "مشروع تجريبي طويل جدا للتحقق من اتجاه النص";
  static constexpr const char* kAgentName = "Claude Desktop Research Assistant (night shift) 🤖";
  static constexpr const char* kUnbroken =
      "Supercalifragilisticexpialidocious_configuration_loader_without_any_breaks_whatsoever";

  // Two projects with long and right-to-left names, a long-named agent at
  // work on a task, a critical bug, tasks whose titles and tags have no place
  // to break, emoji, a plan and a milestone; the board of the first.
  std::string fill() {
    openDatabase();
    const std::string p = project(kLongProject, "WS");
    project(kRtlProject, "RT");
    writer->ensureAgent("night-agent", kAgentName, "CD", "B5651D", std::nullopt);
    writer->startSession("s1", "night-agent", std::string("claude-desktop"), std::string("1.0"), std::nullopt,
                         std::nullopt, p);
    const WritePlanResult plan = writer->writePlan(
        p, "Plan: migrate every customer-facing page of the portal to the new rendering pipeline 🚀",
        "## Goal\nMove `renderer::legacy` to the new pipeline.\n", std::nullopt, std::nullopt, {}, "night-agent");
    (void)plan;

    TaskInput first(kUnbroken, "A description with `code` and an emoji 🎉 and عربي.", 0);
    first.tags = {"performance-regression-in-the-renderer-pipeline", "🔥hot", "يمين"};
    first.criteria = {"The loader reads every configuration file without blocking the interface thread at all",
                      "عربي criteria"};
    first.milestoneName = "Milestone with a really long name for the second quarter of next year";
    const Task working = writer->addTasks(p, {first}, "human").front();
    TaskUpdate claim;
    claim.status = TaskStatus::inProgress;
    claim.assignee = TriState<std::string>::set("night-agent");
    claim.filesTouched = std::vector<std::string>{"src/very/deeply/nested/folder/structure/loader.cpp"};
    writer->updateTask(working.id, claim, "night-agent");
    workingId = working.id;
    // A history longer than the inspector.
    for (int round = 0; round < 14; ++round) {
      TaskUpdate edit;
      edit.description = round == 13 ? std::string(first.description) : "Draft " + std::to_string(round);
      writer->updateTask(working.id, edit, round % 2 ? "human" : "night-agent");
    }

    BugInput bug("Crash when the window is resized while a sheet is open 💥", BugSeverity::critical);
    bug.files = {"app/qml/Screens/Root/SheetHost.qml"};
    bugId = writer->reportBug(p, bug, "night-agent").id;

    task(p, "تحديث واجهة المستخدم للوحة المهام مع نص طويل جدا");
    task(p, "Write the release notes for the customer portal rewrite, covering every page 📝");
    const std::string done = task(p, "Ship the migration of the billing pages", TaskStatus::done);
    (void)done;
    task(p, "Plan the data migration of every legacy customer account", TaskStatus::backlog);
    return p;
  }

  // The holders along the way down to a text.
  static bool isHolder(QQuickItem* item) {
    static const QSet<QString> names{"laneCard", "projectRow", "whoClosedRow", "agentRow", "banner"};
    return names.contains(item->objectName()) || item->objectName().startsWith("agentRow_") ||
           item->objectName().startsWith("connectRow_") || item->inherits("QQuickPopupItem");
  }

  static double effectiveOpacity(QQuickItem* item) {
    double opacity = 1;
    for (QQuickItem* at = item; at; at = at->parentItem()) opacity *= at->opacity();
    return opacity;
  }

  // Where a text's glyphs are drawn, in scene coordinates.
  static QRectF drawn(QQuickItem* text) {
    const double width = text->width();
    const double height = text->height();
    const double contentWidth = text->property("contentWidth").toDouble();
    const double contentHeight = text->property("contentHeight").toDouble();
    const double left = text->property("leftPadding").toDouble();
    const double right = text->property("rightPadding").toDouble();
    const double top = text->property("topPadding").toDouble();
    const double bottom = text->property("bottomPadding").toDouble();
    const int horizontal = text->property("effectiveHorizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    double x = left;
    if (horizontal & Qt::AlignRight) x = width - right - contentWidth;
    else if (horizontal & Qt::AlignHCenter) x = left + (width - left - right - contentWidth) / 2;
    double y = top;
    if (vertical & Qt::AlignBottom) y = height - bottom - contentHeight;
    else if (vertical & Qt::AlignVCenter) y = top + (height - top - bottom - contentHeight) / 2;
    return text->mapRectToScene(QRectF(x, y, contentWidth, contentHeight));
  }

  // Every fault under `item`, given the bounds its holders set.
  void walk(QQuickItem* item, QList<Bound> bounds, const QString& screen, QStringList& faults) {
    if (!item->isVisible() || effectiveOpacity(item) < 0.01) return;
    const QRectF own = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (item->inherits("QQuickFlickable")) {
      // Along an axis it scrolls, what lies beyond the viewport is merely
      // out of view: no outer bound holds there.
      const bool scrollsX = item->property("contentWidth").toDouble() > item->width() + 1;
      const bool scrollsY = item->property("contentHeight").toDouble() > item->height() + 1;
      for (Bound& bound : bounds) {
        bound.checkX = bound.checkX && !scrollsX;
        bound.checkY = bound.checkY && !scrollsY;
      }
      bounds << Bound{own, !scrollsX, !scrollsY, "flickable " + item->objectName()};
    } else if (item->clip() && item->width() > 0 && item->height() > 0) {
      bounds << Bound{own, true, true, "clipped " + item->objectName() + " " + item->metaObject()->className()};
    } else if (isHolder(item)) {
      bounds << Bound{own, true, true, item->objectName().isEmpty() ? item->metaObject()->className()
                                                                     : item->objectName()};
    }
    if (item->inherits("QQuickText")) check(item, bounds, screen, faults);
    for (QQuickItem* child : item->childItems()) walk(child, bounds, screen, faults);
  }

  void check(QQuickItem* text, const QList<Bound>& bounds, const QString& screen, QStringList& faults) {
    const QString value = text->property("text").toString();
    if (value.trimmed().isEmpty()) return;
    const QRectF glyphs = drawn(text);
    if (glyphs.width() < 1) return;
    const QString who = screen + ": \"" + value.left(60) + "\" (" + text->objectName() + ")";
    for (const Bound& bound : bounds) {
      const double slack = 1.5;
      if (bound.checkX && (glyphs.left() < bound.rect.left() - slack || glyphs.right() > bound.rect.right() + slack))
        faults << who + " spills sideways past " + bound.label;
      if (bound.checkY && (glyphs.top() < bound.rect.top() - slack || glyphs.bottom() > bound.rect.bottom() + slack))
        faults << who + " spills past the top or bottom of " + bound.label;
    }
    if (text->property("truncated").toBool()) {
      bool allowed = kMayBeCut.contains(text->objectName());
      for (QQuickItem* at = text->parentItem(); at && !allowed; at = at->parentItem())
        allowed = kMayBeCut.contains(at->objectName());
      if (!allowed) faults << who + " is cut";
    }
  }

  // Walks a window's whole item tree (popups included).
  QStringList faultsIn(QQuickWindow* in, const QString& screen) {
    EXPECT_TRUE(waitForStillScene(in)) << screen.toStdString();  // transitions and the layouts' polish
    QStringList faults;
    const QRectF whole(0, 0, in->width(), in->height());
    walk(in->contentItem(), {Bound{whole, true, true, "the window"}}, screen, faults);
    faults << overlaps(in->contentItem(), screen);
    return faults;
  }

  // Every shown text below `item`, with where its glyphs are drawn.
  static void textsBelow(QQuickItem* item, QList<QPair<QQuickItem*, QRectF>>& out) {
    if (!item->isVisible() || effectiveOpacity(item) < 0.01) return;
    if (item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty()) {
      const QRectF glyphs = drawn(item);
      if (glyphs.width() >= 1) out << qMakePair(item, glyphs);
    }
    for (QQuickItem* child : item->childItems()) textsBelow(child, out);
  }

  // Inside a card or a row no two texts are drawn over each other (a name
  // running under its count), and a card's severity chip and priority chip
  // never overlap.
  QStringList overlaps(QQuickItem* root, const QString& screen) {
    QStringList found;
    for (const char* holder : {"laneCard", "projectRow", "whoClosedRow"}) {
      for (QQuickItem* at : allNamed(root, holder)) {
        QList<QPair<QQuickItem*, QRectF>> texts;
        textsBelow(at, texts);
        for (int i = 0; i < texts.size(); ++i) {
          for (int j = i + 1; j < texts.size(); ++j) {
            const QRectF a = texts[i].second.adjusted(1, 1, -1, -1);
            if (a.intersects(texts[j].second.adjusted(1, 1, -1, -1)))
              found << screen + ": in " + holder + " \"" + texts[i].first->property("text").toString().left(40) +
                           "\" and \"" + texts[j].first->property("text").toString().left(40) + "\" overlap";
          }
        }
      }
    }
    for (QQuickItem* chip : allNamed(root, "severityChip")) {
      for (QQuickItem* sibling : chip->parentItem()->childItems()) {
        if (sibling->objectName() != "priorityChip" || !sibling->isVisible()) continue;
        const QRectF a = chip->mapRectToScene(QRectF(0, 0, chip->width(), chip->height()));
        const QRectF b = sibling->mapRectToScene(QRectF(0, 0, sibling->width(), sibling->height()));
        if (a.intersects(b)) found << screen + ": a severity chip covers its card's priority chip";
      }
    }
    return found;
  }

  static QList<QQuickItem*> allNamed(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
      if (child->objectName() == name && child->isVisible()) found << child;
      found << allNamed(child, name);
    }
    return found;
  }

  void resize(QSize size) {
    window()->resize(size);
    EXPECT_TRUE(waitForStillScene(window()));
  }

  void openMenu(QObject* menu) {
    ASSERT_NE(menu, nullptr);
    QMetaObject::invokeMethod(menu, "open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }));
  }
  void closeMenu(QObject* menu) {
    QMetaObject::invokeMethod(menu, "close");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }));
  }

  // Checks the open menu or popup `name` at this size.
  void menuFits(const QString& name, const QString& screen, QStringList& faults) {
    QObject* menu = find(name);
    ASSERT_NE(menu, nullptr) << name.toStdString();
    openMenu(menu);
    faults << faultsIn(window(), screen + " menu " + name);
    closeMenu(menu);
  }

  // Scrolls the view named `view` (a ScrollView or a Flickable) to its end
  // and reports when the bottom of `last` does not come to rest at least
  // `padding` above the view's bottom edge.
  QStringList bottomReachable(const QString& view, QQuickItem* last, double padding, const QString& where) {
    QQuickItem* scroll = visual(view);
    if (!scroll || !last) return {where + ": no " + view + " or no last item"};
    QQuickItem* flick = scroll->inherits("QQuickFlickable") ? scroll : qvariant_cast<QQuickItem*>(scroll->property("contentItem"));
    if (!flick) return {where + ": " + view + " has no flickable"};
    const double end = std::max(0.0, flick->property("contentHeight").toDouble() - flick->height()) +
                       flick->property("originY").toDouble();
    flick->setProperty("contentY", end);
    if (!waitForStillScene(window())) return {where + ": " + view + " still moves"};
    const double bottom = last->mapToItem(flick, QPointF(0, last->height())).y();
    if (bottom > flick->height() - padding + 1)
      return {QString("%1: the end of %2 stays %3 px below its view (wants %4 px of padding)")
                  .arg(where, view)
                  .arg(bottom - flick->height(), 0, 'f', 1)
                  .arg(padding)};
    flick->setProperty("contentY", flick->property("originY"));
    return {};
  }

  // The window overlay's child that holds `item` (a popup's item, a banner).
  static QQuickItem* overlayChild(QQuickItem* item) {
    for (QQuickItem* at = item; at && at->parentItem(); at = at->parentItem())
      if (at->parentItem()->inherits("QQuickOverlay")) return at;
    return nullptr;
  }

  // Where the open `menu` and the install banner meet, the menu is on top.
  QStringList menuAboveBanner(QObject* menu, const QString& where) {
    QQuickItem* menuItem = overlayChild(qvariant_cast<QQuickItem*>(menu->property("contentItem")));
    QQuickItem* bannerText = visual("bannerText");
    QQuickItem* strip = overlayChild(bannerText);
    if (!menuItem || !strip) return {};
    const QRectF a = menuItem->mapRectToScene(QRectF(0, 0, menuItem->width(), menuItem->height()));
    const QRectF b = bannerText->mapRectToScene(QRectF(0, 0, bannerText->width(), bannerText->height()));
    const QRectF both = a.intersected(b);
    if (both.isEmpty()) return {};
    // The overlay's children paint by z, then in order (childAt goes by order alone).
    QQuickItem* top = nullptr;
    for (QQuickItem* child : menuItem->parentItem()->childItems()) {
      if (!child->isVisible() || !child->contains(child->mapFromScene(both.center()))) continue;
      if (!top || child->z() >= top->z()) top = child;
    }
    if (top != menuItem) return {where + ": the install banner is drawn over the menu"};
    return {};
  }

  std::string workingId;
  std::string bugId;
};

QString report(const QStringList& faults) {
  QStringList unique;
  for (const QString& fault : faults)
    if (!unique.contains(fault)) unique << fault;
  return unique.join('\n');
}

TEST_F(FitTest, EveryScreenHoldsItsTextsAtTheSmallestAndALargeWindow) {
  const std::string p = fill();
  application.setBundlePath(folder / "Downloads" / "Tarnwick.app");
  AppModel& model = startOnBoard();
  model.switchProject(QString::fromStdString(p));
  refreshed();
  model.actions().setPriority(bugId, 1);  // an undo entry for the Edit menu
  refreshed();

  for (const QSize size : {QSize(1100, 700), QSize(1280, 800), QSize(1360, 860), QSize(1920, 1080)}) {
    SCOPED_TRACE(size.width());
    const QString at = QString("%1x%2").arg(size.width()).arg(size.height());
    resize(size);
    QStringList faults;

    model.navigation().select(BoardTab::board);
    if (!model.inspectorVisible()) model.toggleInspector();
    faults << faultsIn(window(), at + " board");
    shoot("fit-board-" + at);

    // The banner takes its own place: no other text under it.
    QQuickItem* banner = visual("bannerText");
    ASSERT_NE(banner, nullptr);
    const QRectF bannerRect = banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height()));
    for (QQuickItem* other : allNamed(window()->contentItem(), "statsStrip")) {
      EXPECT_FALSE(bannerRect.intersects(other->mapRectToScene(QRectF(0, 0, other->width(), other->height()))))
          << "the install banner covers the stats strip";
    }

    for (const BoardTab tab : {BoardTab::list, BoardTab::bugs, BoardTab::plans, BoardTab::overview}) {
      model.navigation().select(tab);
      faults << faultsIn(window(), at + " " + QString::fromUtf8(BoardTabs::rawValue(tab).data()));
    }
    model.navigation().select(BoardTab::plans);
    faults << faultsIn(window(), at + " plans");
    shoot("fit-overview-" + at);

    model.navigation().select(BoardTab::board);
    model.openTask(QString::fromStdString(workingId));
    ASSERT_TRUE(QTest::qWaitFor([&] { return visual("detailTitle") != nullptr; }));
    faults << faultsIn(window(), at + " task detail");
    shoot("fit-detail-" + at);
    // The page and the inspector's history scroll to their last line, with
    // their bottom padding.
    (void)QTest::qWaitFor([&] { return allNamed(window()->contentItem(), "historyRow").size() >= 10; });
    ASSERT_FALSE(allNamed(window()->contentItem(), "historyRow").isEmpty());
    QQuickItem* lastRow = nullptr;
    for (QQuickItem* row : allNamed(window()->contentItem(), "historyRow"))
      if (!lastRow || row->mapToScene(QPointF()).y() > lastRow->mapToScene(QPointF()).y()) lastRow = row;
    faults << bottomReachable("propertiesScroll", lastRow, 20, at + " inspector history");
    faults << bottomReachable("detailScroll", visual("detailContent"), 28, at + " task page");
    model.navigation().closeTaskDetail();
    ASSERT_TRUE(waitForStillScene(window()));

    for (const int kind : {0, 1}) {
      model.setProperty("createSheet", kind);
      ASSERT_TRUE(QTest::qWaitFor([&] { return shows("newTaskSheetContent"); }));
      faults << faultsIn(window(), at + (kind ? " bug sheet" : " task sheet"));
      for (const char* picker : {"priorityPicker", "typePicker", "severityPicker", "destinationPicker"}) {
        QQuickItem* control = visual(picker);
        if (!control) continue;
        QObject* popup = qvariant_cast<QObject*>(control->property("popup"));
        openMenu(popup);
        faults << faultsIn(window(), at + " " + picker);
        if (QString(picker) == "typePicker") shoot("fit-picker-" + QString::number(kind) + "-" + at);
        closeMenu(popup);
      }
      shoot("fit-sheet-" + QString::number(kind) + "-" + at);
      model.setProperty("createSheet", -1);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !shows("newTaskSheetContent"); }));
    }

    model.setConnectOpen(true);
    model.agentSetup().setTestMessage(std::string(
        "Tarnwick is running from outside your Applications folder, so it didn't set up your agents. "
        "Move Tarnwick to Applications, open it from there, then try again."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("connectSheetContent"); }));
    ASSERT_TRUE(waitForStillScene(window()));
    faults << faultsIn(window(), at + " connect sheet");
    menuFits("rulesMenu", at + " connect sheet", faults);
    shoot("fit-connect-" + at);
    model.setConnectOpen(false);

    for (const char* name : {"menu:Tarnwick", "menu:File", "menu:Edit", "menu:View", "menu:Help", "projectMenu",
                             "moreActionsMenu"}) {
      if (QObject* menu = find(name)) {
        openMenu(menu);
        faults << faultsIn(window(), at + " " + name);
        faults << menuAboveBanner(menu, at + " " + name);
        if (QString(name) == "menu:Edit") shoot("fit-edit-menu-" + at);
        closeMenu(menu);
      }
    }

    EXPECT_TRUE(faults.isEmpty()) << report(faults).toStdString();
  }
}

TEST_F(FitTest, EverySettingsPaneHoldsItsTexts) {
  fill();
  AppModel& model = startOnBoard();
  model.agentSetup().setTestMessage(std::string(
      "The helper answered, but its protocol version 2099-01-01 is newer than this application understands; "
      "update Tarnwick and try again."));
  app->setSettingsOpen(true);
  QQuickWindow* settings = app->settingsWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
  QStringList faults;
  for (const char* tab : {"general", "shortcuts", "agents", "usage", "notifications", "data", "about"}) {
    QQuickItem* button = visibleItemNamed(settings->contentItem(), QString("settingsTab_") + tab);
    ASSERT_NE(button, nullptr) << tab;
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(settings, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    faults << faultsIn(settings, QString("settings ") + tab);
    const QString dir = QStringLiteral(TARNWICK_BUILD_DIR "/shell-shots");
    for (const char* scheme : {"light", "dark"}) {
      app->preferences()->setAppearance(scheme);
      EXPECT_TRUE(waitForStillScene(settings));
      settings->grabWindow().save(dir + "/fit-settings-" + tab + "-" + scheme + ".png");
    }
    if (QString(tab) == "agents") {
      QQuickItem* rules = visibleItemNamed(settings->contentItem(), "addRulesButton");
      ASSERT_NE(rules, nullptr);
      const QPointF at = rules->mapToScene(QPointF(rules->width() / 2, rules->height() / 2));
      QTest::mouseClick(settings, Qt::LeftButton, Qt::NoModifier, at.toPoint());
      faults << faultsIn(settings, "settings agents rules menu");
      QTest::keyClick(settings, Qt::Key_Escape);
    }
  }
  EXPECT_TRUE(faults.isEmpty()) << report(faults).toStdString();
}

}  // namespace
}  // namespace tarnwick::test
