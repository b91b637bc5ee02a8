// The screens where one thing used to lie over another or a text was cut,
// each staged as a person meets it, at both window sizes: chart read-outs
// against the card's title, the palette over the board, the trash rows
// against the scroll bar, a button's help against the menu it opened, the
// first-run guide with very long agent names, the closed-this-week legend,
// the criteria field's first line and a title with "->" in it. Each checks
// what must hold; with TARNWICK_OVERLAP_PICTURES set to a folder, each also
// leaves <folder>/<item>/<side>-<width>x<height>-<light|dark>.png, where
// <side> is TARNWICK_OVERLAP_SIDE ("after" unless set), to set beside the
// same pictures of an older build.
#include <string>
#include <unistd.h>

#include <QDir>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>

#include "data/Enums.h"
#include "data/Timestamp.h"
#include "journeys/Journey.h"
#include "model/AppModel.h"
#include "model/Trash.h"
#include "model/settings/Preferences.h"
#include "support/app/SeedLibrary.h"
#include "support/app/SettledGrab.h"

namespace tarnwick::test {
namespace {

QRectF inScene(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// The first visible item of the class `kind` below `root`, or null.
QQuickItem* visibleOfKind(QQuickItem* root, const char* kind) {
  for (QQuickItem* child : root->childItems()) {
    if (!child->isVisible()) continue;
    if (child->inherits(kind)) return child;
    if (QQuickItem* found = visibleOfKind(child, kind)) return found;
  }
  return nullptr;
}

// The visible texts and buttons below `root`.
QList<QQuickItem*> drawnPieces(QQuickItem* root) {
  QList<QQuickItem*> out;
  for (QQuickItem* child : root->childItems()) {
    if (!child->isVisible() || child->opacity() == 0) continue;
    if (child->inherits("QQuickText") || child->inherits("QQuickAbstractButton"))
      out << child;
    else
      out << drawnPieces(child);
  }
  return out;
}

// A name as long as agents may give themselves, told apart by `n`.
std::string longAgentName(char n) {
  std::string name = "Research assistant ";
  name += n;
  name += " for the storage layer, the session cache and the release notes of the desktop board";
  while (name.size() < 200) name += " and more";
  return name.substr(0, 200);
}

class OverlapPictures : public JourneyTest, public ::testing::WithParamInterface<QSize> {
 protected:
  OverlapPictures() { library = seedLibrary(*writer, "Quillmark", "QM"); }

  AppModel& open() {
    AppModel& m = begin(GetParam());
    QMetaObject::invokeMethod(&m, "switchProject", Q_ARG(QString, QString::fromStdString(library.projectId)));
    refreshed();
    settled();
    return m;
  }

  // Saves the window as it is now in both appearances under `item`.
  void picture(const QString& item) {
    const QString root = qEnvironmentVariable("TARNWICK_OVERLAP_PICTURES");
    if (root.isEmpty()) return;
    const QString side = qEnvironmentVariable("TARNWICK_OVERLAP_SIDE", QStringLiteral("after"));
    const QString folder = root + "/" + item;
    QDir().mkpath(folder);
    const QString before = app->preferences()->appearance();
    for (const char* scheme : {"light", "dark"}) {
      app->preferences()->setAppearance(scheme);
      settledGrab(window()).save(QStringLiteral("%1/%2-%3x%4-%5.png")
                                     .arg(folder, side)
                                     .arg(GetParam().width())
                                     .arg(GetParam().height())
                                     .arg(QString::fromLatin1(scheme)));
    }
    app->preferences()->setAppearance(before);
    settledGrab(window());
  }

  // Moves the pointer onto `at` in the item's own coordinates.
  void hover(QQuickItem* target, QPointF at) {
    ASSERT_NE(target, nullptr);
    QTest::mouseMove(window(), target->mapToScene(at - QPointF(2, 0)).toPoint());
    QTest::mouseMove(window(), target->mapToScene(at).toPoint());
  }

  QQuickItem* named(const QString& name) const { return visibleItemNamed(window()->contentItem(), name); }

  Library library;
};

TEST_P(OverlapPictures, ChartReadoutsStayInsideThePlotClearOfTheTitle) {
  const std::string today = Timestamp::string(clock.now());
  recordUsage(*database, "m1", library.projectId, library.oneLine[0], today, 1500);
  recordUsage(*database, "m2", library.projectId, library.oneLine[1], today, 2500);
  AppModel& m = open();
  QMetaObject::invokeMethod(&m, "selectTab", Q_ARG(QString, "Overview"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return named("overviewView") != nullptr; }, 10000));
  settled();
  QQuickItem* area = named("burnUpHover");
  QQuickItem* chart = named("burnUpChart");
  ASSERT_NE(area, nullptr);
  ASSERT_NE(chart, nullptr);
  hover(area, QPointF(area->width() - 1, area->height() / 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return named("hoverTooltip") != nullptr; }));
  const QRectF tooltip = inScene(named("hoverTooltip"));
  const QRectF plot = inScene(area);
  EXPECT_GE(tooltip.top(), plot.top() - 0.5) << "the read-out rises over the card's title line";
  EXPECT_LE(tooltip.right(), inScene(chart).right() + 0.5);
  picture("chart-tooltips");
}

TEST_P(OverlapPictures, ThePalettesPanelHidesTheBoardBehindIt) {
  AppModel& m = open();
  m.setProperty("paletteOpen", true);
  m.setProperty("paletteQuery", "the");
  ASSERT_TRUE(QTest::qWaitFor([&] { return named("paletteRow") != nullptr; }, 10000));
  settled();
  QQuickItem* palette = named("commandPalette");
  ASSERT_NE(palette, nullptr);
  // Beside the rows below the highlighted first one, the panel's own
  // colour: nothing of the board reads through.
  const QImage shown = settledGrab(window());
  const QRectF panel = inScene(palette);
  const QRectF firstRow = inScene(named("paletteRow"));
  const int x = int(panel.left() + 8);
  const QRgb fill = shown.pixel(QPoint(x, int(firstRow.bottom() + 4)));
  int differing = 0;
  for (int y = int(firstRow.bottom() + 4); y < int(panel.bottom() - 20); y += 3) differing += shown.pixel(QPoint(x, y)) != fill;
  EXPECT_EQ(differing, 0) << "the panel's left margin is not one colour: the board shows through";
  picture("palette-opaque");
}

TEST_P(OverlapPictures, TrashRowsEndBeforeTheScrollBar) {
  for (int i = 0; i < 14; ++i) {
    TaskInput input(longTitle(100 + i));
    const Task made = writer->addTasks(library.projectId, {input}, "claude_code").front();
    writer->softDeleteTask(made.id, "user");
  }
  AppModel& m = open();
  // As the sidebar's Trash does it: opening also loads the lists.
  m.trash().open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return allNamed("trashRow").size() >= 14; }, 10000))
      << "the trash shows " << allNamed("trashRow").size() << " of fourteen rows";
  settled();
  QQuickItem* sheet = named("trashSheetContent");
  ASSERT_NE(sheet, nullptr);
  QQuickItem* bar = visibleOfKind(sheet, "QQuickScrollBar");
  ASSERT_NE(bar, nullptr) << "fourteen rows do not scroll";
  int checked = 0;
  for (const char* name : {"trashRestore", "trashPurge"})
    for (QQuickItem* button : allNamed(name)) {
      if (!sheet->isAncestorOf(button)) continue;
      ++checked;
      EXPECT_LE(inScene(button).right(), inScene(bar).left() + 0.5)
          << "the scroll bar covers a row's \"" << button->property("title").toString().toStdString() << "\"";
    }
  EXPECT_GE(checked, 28) << "the rows' buttons were not found";
  picture("trash-scrollbar");
}

TEST_P(OverlapPictures, AButtonsHelpGivesWayToTheMenuItOpened) {
  open();
  QQuickItem* button = named("projectMenuButton");
  ASSERT_NE(button, nullptr);
  // The offscreen platform asks for no hover effects, so controls leave
  // hover off; on a desktop the pointer's hover shows the help.
  button->setProperty("hoverEnabled", true);
  hover(button, QPointF(button->width() / 2, button->height() / 2));
  // The help's box: its text's parent.
  auto tips = [&] {
    QList<QQuickItem*> out;
    for (QQuickItem* text : allNamed("plainToolTipText"))
      if (text->parentItem() && text->parentItem()->opacity() > 0) out << text->parentItem();
    return out;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return !tips().isEmpty(); })) << "the help never came up";
  QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier,
                    button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return named("settingsItem") != nullptr; }));
  settled();
  // Under the pointer still, the help stays down while its menu is open.
  for (QQuickItem* tip : tips())
    ADD_FAILURE() << "the help shows over the open menu, at " << inScene(tip).x() << "," << inScene(tip).y();
  picture("tooltip-under-menu");
}

TEST_P(OverlapPictures, TheGuideLaysOutWithoutOverlapWithVeryLongAgentNames) {
  const std::string empty = writer->createProject("Empty", std::nullopt, "EM", "claude_code").project.id;
  for (char n : {'A', 'B'}) {
    const std::string agent = std::string("long_agent_") + n;
    writer->ensureAgent(agent, longAgentName(n), std::string(1, n) + "L", "blue", std::nullopt);
    writer->startSession(std::string("session_") + n, agent, "client", "1.0", ::getpid(), std::nullopt, empty);
  }
  AppModel& m = begin(GetParam());
  QMetaObject::invokeMethod(&m, "switchProject", Q_ARG(QString, QString::fromStdString(empty)));
  refreshed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return named("firstRunGuide") != nullptr; }, 10000));
  settled();
  // Every text and button of the three steps stays in its own step, and
  // the steps stay apart.
  std::vector<QRectF> steps;
  for (const char* name : {"guideStep1", "guideStep2", "guideStep3"}) {
    QQuickItem* step = named(name);
    ASSERT_NE(step, nullptr) << name;
    steps.push_back(inScene(step));
    for (QQuickItem* piece : drawnPieces(step))
      EXPECT_TRUE(steps.back().adjusted(-0.5, -0.5, 0.5, 0.5).contains(inScene(piece)))
          << name << ": " << piece->objectName().toStdString() << " \"" << piece->property("text").toString().left(30).toStdString()
          << "\" runs out of its step";
  }
  for (size_t i = 0; i < steps.size(); ++i)
    for (size_t j = i + 1; j < steps.size(); ++j) {
      const QRectF both = steps[i].intersected(steps[j]);
      EXPECT_TRUE(both.width() < 0.5 || both.height() < 0.5) << "steps " << i + 1 << " and " << j + 1 << " overlap";
    }
  // The guide ends above the lanes it sits over.
  QQuickItem* guide = named("firstRunGuide");
  for (QQuickItem* header : allNamed("columnTitle"))
    EXPECT_LE(inScene(guide).bottom(), inScene(header).top() + 0.5) << "the guide runs over the lanes";
  picture("guide-layout");
}

TEST_P(OverlapPictures, TheClosedThisWeekLegendEndsInAnEllipsis) {
  for (char n : {'A', 'B', 'C'}) {
    const std::string agent = std::string("closer_") + n;
    writer->ensureAgent(agent, longAgentName(n), std::string(1, n) + "C", "green", std::nullopt);
    TaskInput input(std::string("Closed by ") + n);
    const Task made = writer->addTasks(library.projectId, {input}, "claude_code").front();
    TaskUpdate done;
    done.status = TaskStatus::done;
    writer->updateTask(made.id, done, agent);
  }
  AppModel& m = open();
  m.setProperty("inspectorVisible", true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return named("closedLegend") != nullptr; }, 10000));
  settled();
  QQuickItem* legend = named("closedLegend");
  for (QQuickItem* entry : allNamed("closedLegendEntry")) {
    if (entry->opacity() == 0) continue;
    EXPECT_LE(inScene(entry).right(), inScene(legend).right() + 0.5);
    EXPECT_LE(inScene(entry).right(), window()->width());
  }
  picture("legend-elided");
}

TEST_P(OverlapPictures, TheCriteriaFieldShowsItsFirstLineWhole) {
  AppModel& m = open();
  m.setProperty("createSheet", 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return named("criteriaFieldText") != nullptr; }, 10000));
  settled();
  QQuickItem* editor = named("criteriaFieldText");
  editor->forceActiveFocus(Qt::TabFocusReason);
  typeText("Reads every configuration file\nKeeps the old lock until the cache answers\nLogs each step");
  settled();
  // The first line lies whole inside every clipping view around it.
  QRectF line;
  ASSERT_TRUE(QMetaObject::invokeMethod(editor, "positionToRectangle", Q_RETURN_ARG(QRectF, line), Q_ARG(int, 0)));
  const QRectF first = editor->mapRectToScene(QRectF(0, line.top(), editor->width(), line.height()));
  for (QQuickItem* at = editor->parentItem(); at; at = at->parentItem())
    if (at->clip()) {
      const QRectF view = inScene(at);
      EXPECT_TRUE(first.top() >= view.top() - 0.5 && first.bottom() <= view.bottom() + 0.5)
          << "the first line (" << first.top() << " to " << first.bottom() << ") is cut by "
          << at->metaObject()->className() << " (" << view.top() << " to " << view.bottom() << ")";
    }
  picture("criteria-first-line");
}

TEST_P(OverlapPictures, AnArrowInATitleIsDrawnAsWritten) {
  // In a project of its own, so the card is the first of its lane and in
  // the picture at either size.
  const std::string flow = writer->createProject("Flow", std::nullopt, "FL", "claude_code").project.id;
  const QString written = QStringLiteral("Route a -> b, x => y, a != b, fit the flow");
  TaskInput input(written.toStdString());
  writer->addTasks(flow, {input}, "claude_code");
  AppModel& m = begin(GetParam());
  QMetaObject::invokeMethod(&m, "switchProject", Q_ARG(QString, QString::fromStdString(flow)));
  refreshed();
  ASSERT_TRUE(QTest::qWaitFor([&] { return named("cardTitle") != nullptr; }, 10000));
  settled();
  QQuickItem* title = nullptr;
  for (QQuickItem* each : allNamed("cardTitle"))
    if (each->isVisible() && each->property("text").toString() == written) title = each;
  ASSERT_NE(title, nullptr) << "no card shows the title as written";
  const QRectF shown = inScene(title);
  EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(window()->size())).contains(shown)) << "the card lies outside the window";
  // Shaping is what turns "->" into one arrow glyph.
  EXPECT_TRUE(title->property("font").value<QFont>().styleStrategy() & QFont::PreferNoShaping)
      << "the title is drawn with ligatures";
  picture("ligatures-off");
  // The title alone, enlarged, to see "->" as two characters.
  const QString root = qEnvironmentVariable("TARNWICK_OVERLAP_PICTURES");
  if (!root.isEmpty())
    settledGrab(window())
        .copy(shown.toAlignedRect().adjusted(-6, -6, 6, 6))
        .scaled(shown.toAlignedRect().adjusted(-6, -6, 6, 6).size() * 3, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .save(QStringLiteral("%1/ligatures-off/%2-%3x%4-title.png")
                  .arg(root, qEnvironmentVariable("TARNWICK_OVERLAP_SIDE", QStringLiteral("after")))
                  .arg(GetParam().width())
                  .arg(GetParam().height()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, OverlapPictures, ::testing::Values(QSize(1100, 700), QSize(1920, 1080)),
                         [](const auto& info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
}  // namespace tarnwick::test
