// Journeys over the board: opening a task and going back every way, project
// switches there and back, filters on and off, trash and restore, and agents'
// live inserts, moves and completions of one- and two-line cards.
#include <QQuickItem>

#include "data/Queries.h"
#include "journeys/Journey.h"
#include "support/app/SeedLibrary.h"
#include "model/AppModel.h"
#include "loading/BoardFilter.h"
#include "loading/TaskDetailVM.h"
#include "model/BoardTab.h"
#include "data/Enums.h"
#include "model/BoardLists.h"
#include "model/Navigation.h"
#include "model/TaskActions.h"

namespace tarnwick::test {
namespace {

class BoardJourney : public JourneyTest, public ::testing::WithParamInterface<QSize> {
 protected:
  BoardJourney() {
    first = seedLibrary(*writer, "Quillmark", "QM");
    second = seedLibrary(*writer, "Harrow", "HR");
  }
  Library first;
  Library second;
};

TEST_P(BoardJourney, OpenATaskAndGoBackEveryWay) {
  AppModel& m = begin(GetParam());
  m.switchProject(QString::fromStdString(first.projectId));
  refreshed();
  settled();
  const std::string id = first.twoLine.front();
  auto openByClick = [&] {
    QQuickItem* target = card(id);
    ASSERT_NE(target, nullptr);
    clickItem(target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("taskDetailSlot") && m.navigation().openDetail().has_value(); }));
  };
  auto isBack = [&] {
    return QTest::qWaitFor([&] { return !m.navigation().openDetail().has_value() && shows("boardSlot"); });
  };
  // The first opening selects the card: the trips below start from there.
  openByClick();
  m.navigation().closeTaskDetail();
  ASSERT_TRUE(isBack());

  roundTrip("back button", openByClick, [&] {
    click("backButton");
    ASSERT_TRUE(isBack());
  });
  roundTrip("Escape", openByClick, [&] {
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(isBack());
  });
  roundTrip("Ctrl+[", openByClick, [&] {
    pressKey(Qt::Key_BracketLeft, Qt::ControlModifier);
    ASSERT_TRUE(isBack());
  });
  for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4}) {
    step("open", openByClick);
    step("Ctrl+" + std::to_string(key - Qt::Key_0), [&] {
      pressKey(key, Qt::ControlModifier);
      ASSERT_TRUE(QTest::qWaitFor([&] { return !m.navigation().openDetail().has_value(); }));
    });
    step("back to the board", [&] {
      m.navigation().select(BoardTab::board);
      ASSERT_TRUE(QTest::qWaitFor([&] { return shows("boardSlot") && card(id) != nullptr; }));
    });
  }
  step("open to mark done", openByClick);
  step("Mark done", [&] {
    click("statusButton");
    ASSERT_TRUE(isBack());
  });
  const std::string other = first.oneLine.front();
  step("open to archive", [&] {
    QQuickItem* target = card(other);
    ASSERT_NE(target, nullptr);
    clickItem(target);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.navigation().openDetail().has_value(); }));
  });
  step("Archive", [&] {
    m.actions().archiveOpenTask();
    ASSERT_TRUE(isBack());
  });
  step("open from the list", [&] {
    m.navigation().select(BoardTab::list);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shows("listSlot") && !allNamed("rowTitle").isEmpty(); }));
    ASSERT_TRUE(waitForStillScene(window()));
    QQuickItem* row = allNamed("rowTitle").value(0);
    ASSERT_NE(row, nullptr);
    clickItem(row);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.navigation().openDetail().has_value(); }));
  });
  step("back to the list", [&] {
    pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.navigation().openDetail().has_value() && shows("listSlot"); }));
  });
}

// Disabled: it catches a difference not yet explained. Now and then (at
// 1360×860 and 1920×1080, under load) the window after A → B → A differs from
// the one before in about a hundred pixels: at the toolbar's trailing buttons
// and at the sidebar's project rows. Run it with
// --gtest_also_run_disabled_tests.
TEST_P(BoardJourney, SwitchProjectsThereAndBack) {
  AppModel& m = begin(GetParam());
  m.switchProject(QString::fromStdString(first.projectId));
  refreshed();
  auto on = [&](const std::string& projectId) {
    return [&m, this, projectId] {
      m.switchProject(QString::fromStdString(projectId));
      ASSERT_TRUE(QTest::qWaitFor([&] {
        return m.boardHeader().projectKey.isEmpty() == false &&
               m.navigation().selectedProjectID() == projectId;
      }));
      refreshed();
    };
  };
  roundTrip("switch project", on(second.projectId), on(first.projectId));
  roundTrip("switch project again", on(second.projectId), on(first.projectId));
}

TEST_P(BoardJourney, FiltersOnAndOff) {
  AppModel& m = begin(GetParam());
  m.switchProject(QString::fromStdString(first.projectId));
  refreshed();
  roundTrip(
      "blocked only",
      [&] {
        m.setFilterField("blockedOnly", true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m.boardLists().filter().blockedOnly; }));
      },
      [&] {
        m.clearFilter();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m.boardLists().filter().isActive(); }));
      });
}

TEST_P(BoardJourney, TrashAndRestore) {
  AppModel& m = begin(GetParam());
  m.switchProject(QString::fromStdString(first.projectId));
  refreshed();
  const std::string id = first.twoLine.front();
  // The activity inspector rightly keeps the deletion and the restore: the
  // round trip is the board's.
  m.setInspectorVisible(false);
  settled();
  roundTrip(
      "trash and restore a two-line card",
      [&] {
        m.actions().deleteTask(id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return card(id) == nullptr; }));
      },
      [&] {
        m.restoreTrashTask(QString::fromStdString(id));
        ASSERT_TRUE(QTest::qWaitFor([&] { return card(id) != nullptr; }));
      });
}

TEST_P(BoardJourney, AgentsInsertMoveAndCompleteCards) {
  AppModel& m = begin(GetParam());
  m.switchProject(QString::fromStdString(first.projectId));
  refreshed();
  std::string inserted;
  step("an agent adds a two-line card", [&] {
    inserted = writer->addTasks(first.projectId, {TaskInput(longTitle(7))}, "claude_code").front().id;
    agentsWrote();
    ASSERT_TRUE(QTest::qWaitFor([&] { return card(inserted) != nullptr; }));
  });
  step("an agent adds a one-line card", [&] {
    writer->addTasks(first.projectId, {TaskInput("Tidy the log")}, "claude_code");
    agentsWrote();
  });
  step("an agent starts the two-line card", [&] {
    TaskUpdate update;
    update.status = TaskStatus::inProgress;
    writer->updateTask(inserted, update, "claude_code");
    agentsWrote();
  });
  step("an agent completes it", [&] {
    TaskUpdate update;
    update.status = TaskStatus::done;
    writer->updateTask(inserted, update, "claude_code");
    agentsWrote();
  });
  step("an agent renames a one-line card to two lines", [&] {
    TaskUpdate update;
    update.title = longTitle(3);
    writer->updateTask(first.oneLine.back(), update, "claude_code");
    agentsWrote();
  });
  step("an agent moves a card back to the start", [&] {
    TaskUpdate update;
    update.status = TaskStatus::todo;
    writer->updateTask(first.twoLine.back(), update, "claude_code");
    agentsWrote();
  });
  // The second write lands while the lane still makes room for the first:
  // cards change height while their neighbours are on the way.
  step("agents retitle cards while another card moves in", [&] {
    writer->addTasks(first.projectId, {TaskInput("Pin the toolchain")}, "claude_code");
    agentsWrote();
    // Not a wait for a state: a moment into the lane's motion, so the next
    // writes land in the middle of it.
    QTest::qWait(60);
    TaskUpdate shorter;
    shorter.title = "Share the cache";
    writer->updateTask(first.twoLine.front(), shorter, "claude_code");
    TaskUpdate longer;
    longer.title = longTitle(8);
    writer->updateTask(first.oneLine.front(), longer, "claude_code");
    agentsWrote();
  });
  (void)m;
}

// A project name longer than the room before the tab control is cut with an
// ellipsis there, at every window size, and comes back whole with a short one.
TEST_P(BoardJourney, ALongProjectNameStopsBeforeTheTabs) {
  const Library third =
      seedLibrary(*writer, "Quarterly reconciliation of the shared ledger service, its nightly exports and the archive of every "
                   "settled account", "LG");
  AppModel& m = begin(GetParam());
  auto nameAndTabs = [&] {
    QQuickItem* name = visibleItemNamed(window()->contentItem(), "projectTitleName");
    QQuickItem* tabs = visibleItemNamed(window()->contentItem(), "tabControl");
    EXPECT_NE(name, nullptr);
    EXPECT_NE(tabs, nullptr);
    return std::pair{name, tabs};
  };
  auto on = [&](const std::string& projectId) {
    return [&m, this, projectId] {
      m.switchProject(QString::fromStdString(projectId));
      ASSERT_TRUE(QTest::qWaitFor([&] { return m.navigation().selectedProjectID() == projectId; }));
      refreshed();
    };
  };
  on(first.projectId)();
  roundTrip("a long project name", on(third.projectId), on(first.projectId));
  step("the long name again", on(third.projectId));
  auto [name, tabs] = nameAndTabs();
  ASSERT_TRUE(name && tabs);
  const QRectF nameRect = name->mapRectToScene(QRectF(0, 0, name->width(), name->height()));
  const QRectF tabsRect = tabs->mapRectToScene(QRectF(0, 0, tabs->width(), tabs->height()));
  EXPECT_LE(nameRect.right(), tabsRect.left() - 16 + 0.5);
  EXPECT_TRUE(name->property("truncated").toBool()) << "the name fits whole at this size?";
  step("a short name", on(first.projectId));
  std::tie(name, tabs) = nameAndTabs();
  ASSERT_TRUE(name && tabs);
  EXPECT_FALSE(name->property("truncated").toBool());
  EXPECT_EQ(name->property("text").toString(), "Quillmark");
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardJourney, ::testing::ValuesIn(JourneyTest::sizes()),
                         [](const auto& info) {
                           return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
}  // namespace tarnwick::test
