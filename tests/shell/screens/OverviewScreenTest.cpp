// The overview tab inside the whole shell: figures from a real database file,
// the range control, the hover read-outs, the cards' edge cases and the rules
// button. Pictures go to <build>/shell-shots/overview-*.png.
#include <fstream>
#include <sstream>

#include <QQuickItem>
#include <QTest>

#include "TaskScreensFixture.h"
#include "core/usage/Pricing.h"
#include "data/TokenUsage.h"
#include "model/AppModel.h"
#include "model/NewProjectOutcome.h"
#include "model/BoardTab.h"
#include "model/OverviewRange.h"
#include "data/Enums.h"
#include "model/Navigation.h"
#include "model/OverviewMetrics.h"

namespace tarnwick::test {
namespace {

// Drives the overview tab through the whole shell window: a test seeds projects, tasks and token
// rows, opens the tab, then reads visible items by object name and moves or clicks the real
// pointer. The seeding comes before openOverview(); a test that changes rows afterwards calls
// reloaded() to request a further load and wait for it. The clock is fixed at noon UTC on 21
// January 2026 before anything is written, so day labels and range figures can be stated exactly.
class OverviewScreenTest : public TaskScreensTest {
 protected:
  OverviewScreenTest() {
    clock.setNow(Timestamp::date("2026-01-21T12:00:00.000Z").value());
    openDatabase();
  }

  // Usage of `tokens` input tokens at `at`.
  void usage(const std::string& projectId, std::optional<std::string> taskId, const std::string& at,
             int64_t tokens, const std::string& phase, const std::string& model = "claude-opus-4-8") {
    TokenUsage row;
    // Keys run m1, m2 and so on, so the rows of one test never share a key. GoogleTest builds a
    // new fixture object for each test, which restarts the count.
    row.messageKey = "m" + std::to_string(++usageRows_);
    row.projectId = projectId;
    row.taskId = std::move(taskId);
    row.agentId = "claude_code";
    row.sessionId = "s1";
    row.model = model;
    row.input = tokens;
    row.at = at;
    row.phase = phase;
    database->write([&](SQLite::Database& db) { row.insert(db); });
  }

  // Runs the text as it stands, with no bound values, so a caller has to put the quotes round its
  // own values.
  void sql(const std::string& statement) {
    database->write([&](SQLite::Database& db) { db.exec(statement); });
  }

  // Every task created on 15 Jan, so the 7-day window runs 15 to 21 Jan.
  void backdateTasks() { sql("UPDATE tasks SET created_at = '2026-01-15T09:00:00.000Z'"); }

  // Waits first for the view to appear and then for the scene to stop moving, so positions worked
  // out afterwards still hold when the pointer gets there. The checks are EXPECT_ because ASSERT_
  // only compiles in a function that returns void.
  AppModel& openOverview() {
    AppModel& m = startOnBoard();
    // Tall enough for every card, so the pointer reaches them all.
    window()->resize(1440, 1300);
    m.navigation().select(BoardTab::overview);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shows("overviewView"); }, 10000));
    EXPECT_TRUE(waitForStillScene(window()));
    return m;
  }

  // Waits for the figures of the next load to be on screen.
  void reloaded(AppModel& m) {
    // Waiting on this load's own future ties the wait to the figures just requested rather than to
    // an earlier load. A failed ASSERT_ leaves only this helper, and the calling test carries on.
    QFuture<void> load = m.overview().load();
    ASSERT_TRUE(QTest::qWaitFor([&] { return load.isFinished(); }, 10000));
    ASSERT_TRUE(waitForStillScene(window()));
  }

  // Texts come back depth first in child order, so an index such as [1] means the second visible
  // item with that name. Hidden items are left out, which makes an empty list mean that nothing is
  // shown.
  QStringList textsNamed(const QString& name) {
    QStringList out;
    collect(window()->contentItem(), name, out);
    return out;
  }
  static void collect(QQuickItem* root, const QString& name, QStringList& out) {
    for (QQuickItem* child : root->childItems()) {
      if (child->objectName() == name && child->isVisible()) out << child->property("text").toString();
      collect(child, name, out);
    }
  }

  // Moves the pointer to `at` inside `target`.
  void hover(QQuickItem* target, QPointF at) {
    ASSERT_NE(target, nullptr);
    // The first move may only enter the area; the second moves within it.
    QTest::mouseMove(window(), target->mapToScene(at - QPointF(2, 0)).toPoint());
    QTest::mouseMove(window(), target->mapToScene(at).toPoint());
    ASSERT_TRUE(waitForStillScene(window()));
  }

  int usageRows_ = 0;
};

TEST_F(OverviewScreenTest, TheRangeStartsAtSevenDaysAndAllTimeDropsTheDeltaNote) {
  const std::string p = project("Tarn", "TW");
  task(p, "Ship", TaskStatus::done);
  backdateTasks();
  AppModel& m = openOverview();
  QQuickItem* range = visual("overviewRange");
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->property("selectedIndex").toInt(), 0);
  EXPECT_EQ(m.overview().range(), OverviewRange::week);
  // With a bounded range the second card's note holds real text. Under all time it becomes a
  // single space, and the strip must keep the height measured here.
  EXPECT_NE(textsNamed("kpiNote")[1], " ");
  const qreal height = visual("kpiStrip")->height();

  clickItem(below(range, "segment2"));
  // The range and the note are awaited together, since the model's range can change before the new
  // figures are drawn.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return m.overview().range() == OverviewRange::all && textsNamed("kpiNote")[1] == " "; }));
  EXPECT_EQ(range->property("selectedIndex").toInt(), 2);
  EXPECT_EQ(textsNamed("kpiLabel")[1], "Completed");
  EXPECT_EQ(visual("kpiStrip")->height(), height);
}

TEST_F(OverviewScreenTest, HoveringADayShowsItsReadoutUntilThePointerLeaves) {
  const std::string p = project("Tarn", "TW");
  const std::string t = task(p, "Ship", TaskStatus::inProgress);
  backdateTasks();
  usage(p, t, "2026-01-21T10:00:00.000Z", 1500, "in_progress");
  openOverview();

  QQuickItem* area = visual("tokensHover");
  ASSERT_NE(area, nullptr);
  // Seven days share the width equally, so 6.5 / 7 is the middle of the last column. In an area
  // 700 wide that is x = 650, inside 21 January's 600 to 700.
  hover(area, QPointF(area->width() * 6.5 / 7, area->height() / 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visual("hoverTooltip") != nullptr; }));
  EXPECT_EQ(textsNamed("tooltipLine"), (QStringList{"21 Jan", "On task 1.5k", "Unattributed 0"}));
  EXPECT_NE(visual("hoverRule"), nullptr);

  hover(area, QPointF(area->width() / 2, area->height() + 60));
  EXPECT_TRUE(QTest::qWaitFor([&] { return visual("hoverTooltip") == nullptr && visual("hoverRule") == nullptr; }));

  // The burn-up's last day sits at the trailing edge: its tooltip stays in.
  QQuickItem* burn = visual("burnUpHover");
  ASSERT_NE(burn, nullptr);
  hover(burn, QPointF(burn->width() - 1, burn->height() / 2));
  ASSERT_TRUE(QTest::qWaitFor([&] { return visual("hoverTooltip") != nullptr; }));
  // The only task was created inside the window and is still in progress, hence one created and
  // none done.
  EXPECT_EQ(textsNamed("tooltipLine"), (QStringList{"21 Jan", "Created 1", "Done 0"}));
  QQuickItem* tooltip = visual("hoverTooltip");
  QQuickItem* chart = visual("burnUpChart");
  // The tooltip's rectangle is mapped into the chart's coordinates so that it can be compared with
  // the chart's width and with plotArea.
  const QRectF inChart = tooltip->mapRectToItem(chart, QRectF(0, 0, tooltip->width(), tooltip->height()));
  EXPECT_GE(inChart.left(), 0);
  EXPECT_LE(inChart.right(), chart->width());
  // Inside the plot, so clear of the card's title and subtitle above it.
  const QRectF plot = chart->property("plotArea").toRectF();
  EXPECT_GE(inChart.top(), plot.top());
  EXPECT_LE(inChart.bottom(), plot.bottom());
  shootBoth("overview-hover");
}

TEST_F(OverviewScreenTest, UnknownActorsCostColumnAndRulesButton) {
  // The shipped price list, wherever this program runs from (it counts only
  // before the process's first priced read).
  Pricing::overrideResourcePath(std::filesystem::path(TARNWICK_SOURCE_DIR) / "kit/core/usage/Pricing.json");
  // The project needs a folder that exists on disk, because the rules button writes CLAUDE.md into
  // it.
  const std::filesystem::path repo = folder / "repo";
  std::filesystem::create_directories(repo);
  const std::string p = writer->createProject("Tarn", repo.string(), "TW", "human").project.id;
  const std::string shipped = task(p, "Ship", TaskStatus::done);
  const std::string other = task(p, "Polish", TaskStatus::inProgress);
  backdateTasks();
  // No agent called zed is created here, so the card has to fall back on the bare name: initials
  // ZE from its first two letters, and a grey shape.
  sql("UPDATE tasks SET updated_by = 'zed', started_at = '2026-01-19T08:00:00.000Z', "
      "completed_at = '2026-01-20T10:00:00.000Z' WHERE id = '" + shipped + "'");
  // The three rows cover three cases: a model without a price, a priced model, and usage that
  // belongs to no task.
  usage(p, shipped, "2026-01-20T09:00:00.000Z", 4000, "in_progress", "no-such-model");
  usage(p, other, "2026-01-21T09:00:00.000Z", 3000, "in_progress");
  usage(p, std::nullopt, "2026-01-21T09:30:00.000Z", 700, "untracked");
  AppModel& m = openOverview();

  EXPECT_EQ(textsNamed("actorName"), QStringList{"zed"});
  QQuickItem* row = visual("whoClosedRow");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(below(row, "initials")->property("text").toString(), "ZE");
  EXPECT_EQ(below(row, "shape")->property("color").value<QColor>(), QColor("#4A505C"));

  EXPECT_EQ(textsNamed("expensiveKey"), (QStringList{"TW-1", "TW-2"}));
  const QStringList costs = textsNamed("expensiveCost");
  ASSERT_EQ(costs.size(), 2);
  // TW-1 comes first with 4000 tokens against 3000, although its model has no price and its cost
  // is only a dash. TW-2 has a price and shows an estimate.
  EXPECT_EQ(costs[0], "\u2014");
  EXPECT_TRUE(costs[1].startsWith("~$"));
  shootBoth("overview-filled");

  // Once no row has a priced model, the cost column goes away altogether instead of filling with
  // dashes.
  sql("UPDATE token_usage SET model = 'no-such-model'");
  reloaded(m);
  EXPECT_TRUE(textsNamed("expensiveCost").isEmpty());

  EXPECT_EQ(textsNamed("untrackedLine"), QStringList{"Untracked 700"});
  clickItem(visual("addRulesButton"));
  // The file is read without a wait, so the click must have written it by the time clickItem
  // returns.
  std::ifstream rules(repo / "CLAUDE.md");
  std::stringstream body;
  body << rules.rdbuf();
  EXPECT_NE(body.str().find("<!-- tarnwick:start -->"), std::string::npos);
  EXPECT_NE(body.str().find("<!-- tarnwick:end -->"), std::string::npos);
}

TEST_F(OverviewScreenTest, AnEmptyProjectShowsItsHints) {
  project("Tarn", "TW");
  openOverview();
  const QStringList hints = textsNamed("emptyHint");
  EXPECT_TRUE(hints.contains("No tasks closed yet"));
  EXPECT_TRUE(hints.contains("No token usage yet"));
  EXPECT_TRUE(hints.contains("No milestones yet \u2014 group tasks under a milestone to track progress."));
  // With no untracked usage the whole block is absent, not shown with a zero.
  EXPECT_EQ(visual("untrackedBlock"), nullptr);
  shootBoth("overview-empty");
  window()->grabWindow().save(QStringLiteral(TARNWICK_BUILD_DIR "/shell-shots/overview-empty.png"));
}

}  // namespace
}  // namespace tarnwick::test
